#include "dialogs/playback_settings_state.h"

#include "model/score_grid.h"
#include "model/score_tables.h"

namespace OpenDlg {

bool Loaded = false;
int HScroll1 = 0;

namespace {

void Load() {
  Loaded = true;
  HScroll1 = 0;
  HScroll1_Change();
}

}  // namespace

void SetHScroll1(int value) {
  if (!Loaded) Load();
  if (HScroll1 == value) return;
  HScroll1 = value;
  HScroll1_Change();
}

void HScroll1_Change() {
  const ChangeMark& m = ChangeMarkTable(HScroll1);
  if (m.Used != 1) return;
  Sz(412) = static_cast<Single>(m.MetreNum);
  Sz(413) = static_cast<Single>(m.MetreDen);
  Sz(299) = static_cast<Single>(m.Tempo);
  Sz(380) = static_cast<Single>(m.BaseOctave);
  for (size_t k = 0; k <= 20; ++k) {
    const int i = static_cast<int>(k);
    Sz(320 + i) = static_cast<Single>(m.BeatStrength[k]);
    Sz(360 + i) = static_cast<Single>(m.Instrument[k]);
    Sz(700 + i) = static_cast<Single>(m.DrumFlag[k]);
    Sz(740 + i) = static_cast<Single>(m.PlayStyle[k]);
    Sz(940 + i) = static_cast<Single>(m.Volume[k]);
    for (int row = -3; row <= 44; ++row) DrumMap(i, row) = m.Drum[static_cast<size_t>(row + 3)][k];
  }
}

}  // namespace OpenDlg
