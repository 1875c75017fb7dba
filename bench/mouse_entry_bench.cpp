// One staff-note click on a full page of four-voice systems: the input
// dispatcher with its undo step, the bar check with the regrouping of the
// bar, the preview, and the redraw (three columns, as during keyboard play,
// or the whole page, as after a click), on the window's picture surface with
// the real glyph atlas.
#include <benchmark/benchmark.h>

#include "editing/input_dispatcher.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "four_voice_page.h"
#include "platform/surfaces.h"
#include "model/message_texts.h"
#include "mainwindow/window_controls.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "drawing/pass_cell.h"

namespace {

// 24 lines of four voices, every bar full of quarter notes and chords.
void SetUpPage() {
  StartFourVoicePage(100, 1);
  for (int line = 0; line <= 23; ++line) {
    for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
      const int k = c - FirstNoteColumn;
      if (k % 9 == 8) {
        Cells(c, 45, line).符号类别 = 4;
        Cells(c, 46, line).符号类别 = 1;
        continue;
      }
      if (k % 2 == 1) continue;
      for (int row : {19 + k % 5, 23 + k % 3}) {
        ScoreCell& note = Cells(c, row, line);
        note.符号类别 = 5;
        note.音符头 = 1;
        note.增减时线 = 12;
      }
      Cells(c, 46, line).符号类别 = 2;
    }
  }
  FinishFourVoicePage();
  Form1.ScaleHeight = 1800 * 15;
  NoteHeadDigit = 1;
  CurrentTool = 5;
  NoteValueCode = 12;
  CurrentGlyph = 120;
  RedrawScore(0, 0, 0, 0);
}

// A click on a note of the second voice of the first system.
void Click(benchmark::State& state, Single keyboardPlay) {
  SetUpPage();
  Sz(kKeyboardPlayMode) = keyboardPlay;
  const int line = 1, column = FirstNoteColumn + 10;
  EntryX = static_cast<int32_t>(XFromColumn(column, line));
  EntryY = static_cast<int32_t>(YFromRowLine(21, LineMapInverse(line)));
  for (auto _ : state) PlaceSymbolAtCursor(0);
  if (Cells(column, 21, line).符号类别 != 5) state.SkipWithError("the click entered no note");
}

void BM_StaffNoteClickThreeColumnRedraw(benchmark::State& state) { Click(state, 1); }
BENCHMARK(BM_StaffNoteClickThreeColumnRedraw)->Unit(benchmark::kMillisecond);

void BM_StaffNoteClickWholePageRedraw(benchmark::State& state) { Click(state, 0); }
BENCHMARK(BM_StaffNoteClickWholePageRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
