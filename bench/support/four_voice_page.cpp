/*
 * Builds the score the drawing benchmarks work on, held in the shared tables Sz, Cells,
 * ChangeMarkTable and LineTexts. The start routine wipes and sizes them, the fill reads the tempo
 * and last line back from Sz, and the finish lays out the result, so the three run in that order.
 */
#include "four_voice_page.h"

#include <algorithm>
#include <string>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/image_surface.h"
#include "platform/surfaces.h"

void StartFourVoicePage(float tempo, int16_t keySign, int lastLine) {
  // Comes first, as it would wipe the values set below.
  Sz.Fill(0);
  // The line count stays at 40 up to lastLine 23 (23 + 17), then grows with it: 100 gives 117.
  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, std::max(40, lastLine + 17));
  ChangeMarkTable(0).Used = 1;
  Sz(451) = 4;
  Sz(62) = static_cast<Single>(lastLine);
  Sz(299) = tempo;
  Sz(412) = Sz(413) = 4;
  Sz(1229) = 1;
  Sz(1148) = Sz(1149) = 3;
  Sz(1150) = Sz(1151) = 2;
  Sz(1190) = 1;
  TextStyles.Entry[2] = {"宋体", 10, 0};
  TextStyles.Entry[3] = {"黑体", 15, 0};
  for (int line = 0; line <= lastLine; ++line) {
    ScoreCell& start = Cells(FirstColumn, 5, line);
    start.符号类别 = 19;
    start.音符头 = line % 4 < 2 ? 0 : 2;
    start.升降记号 = keySign;
    Cells(FirstColumn, 46, line).符号类别 = 1;
  }
}

namespace {

// The row of the note in column c: rows 12..34, past the staff (rows 19..27)
// onto ledger lines above and below.
int MelodyRow(int c, int line) {
  // The remainder runs 0..45 and folds at 23: 22 and 23 both give row 34, 45 and 0 both give row
  // 12.
  const int step = (c * 5 + line * 3) % 46;
  return 12 + (step < 23 ? step : 45 - step);
}

}  // namespace

void FillWithBeamedEighths() {
  ChangeMark& start = ChangeMarkTable(0);
  start.MetreNum = start.MetreDen = 4;
  start.Tempo = static_cast<int>(Sz(299));
  const int lastLine = static_cast<int>(Sz(62));
  for (int line = 0; line <= lastLine; ++line) {
    std::string lyric;
    for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
      // Place in a bar of nine columns: 0..3 and 4..7 are the beamed groups, 8 the bar line.
      const int k = (c - FirstNoteColumn) % 9;
      ScoreCell& count = Cells(c, 46, line);
      if (k == 8) {
        Cells(c, 45, line).符号类别 = 4;
        count.符号类别 = 1;
        lyric += "  ";
        continue;
      }
      const int row = MelodyRow(c, line);
      ScoreCell& note = Cells(c, row, line);
      note.符号类别 = 5;
      note.音符头 = 1;
      note.增减时线 = 24;
      note.共组合标 = static_cast<uint8_t>(k % 4 == 0 ? 1 : k % 4 == 3 ? 3 : 2);
      // The group's stems go by its first note.
      note.共颠倒标 = MelodyRow(c - k % 4, line) < 23 ? 1 : 0;
      count.符号类别 = 1;
      lyric += (line + c) % 3 == 0 ? "la" : "啊";
    }
    LineTexts(line) = lyric;
  }
}

void FinishFourVoicePage() {
  // Made once and never deleted, since MainSurface and OutputTarget still point at it after the
  // return.
  static ImageSurface* window = new ImageSurface(1280, 1800);
  SetMessageTexts();
  BuildLineMap();
  ComputeLineHeights();
  BuildGlyphAtlas(0);
  MainSurface = window;
  OutputTarget = window;
}
