/*
 * Loads the settings of one bar's change mark into Sz: the cell's Duration gives the bar number,
 * the number picks the entry of ChangeMarkTable, and an entry in use is copied over. When 0 is
 * returned, Sz is as it was.
 */
#include "model/change_mark_values.h"

#include <cmath>

#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"

int32_t PrintCompileFlag = 0;

int32_t ApplyChangeMarkValues(int32_t column, int32_t row, int32_t line, int32_t mode) {
  if (!Cells.Contains(column, row, line)) return 0;
  if (column == FirstColumn && row == kBarRow && line == 0 && Cells.Read(column, row, line).Duration != 0)
    Cells(column, row, line).Duration = 0;
  const ScoreCell& cell = Cells.Read(column, row, line);
  // A bar number outside the table (more bars than entries, or a damaged
  // cell) names no change mark.
  double number = std::nearbyint(static_cast<double>(cell.Duration));
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(number >= 0 && number <= 5000)) return 0;
  const ChangeMark& m = ChangeMarkTable.Read(static_cast<int32_t>(number));
  if (m.Used != 1) return 0;

  Sz(kMetreNumerator) = static_cast<Single>(m.MetreNum);
  Sz(kMetreDenominator) = static_cast<Single>(m.MetreDen);
  Sz(kTempo) = static_cast<Single>(m.Tempo);
  Sz(kBaseOctave) = static_cast<Single>(m.BaseOctave);

  int32_t top = 20;
  if (mode == 3) {
    int32_t perSystem = vb::CLng(Sz(kVoices));
    top = perSystem > 0 ? line % perSystem : 0;
  }
  for (int32_t k = 0; k <= top; ++k) {
    size_t i = static_cast<size_t>(k);
    Sz(kInstrumentBase + k) = static_cast<Single>(m.Instrument[i]);
    Sz(kBeatStrengthBase + k) = static_cast<Single>(m.BeatStrength[i]);
    if (PrintCompileFlag != 1) Sz(kDrumFlagBase + k) = static_cast<Single>(m.DrumFlag[i]);
    Sz(kPlayStyleBase + k) = static_cast<Single>(m.PlayStyle[i]);
    Sz(kVoiceVolumeBase + k) = static_cast<Single>(m.Volume[i]);
  }
  return 1;
}
