// Whole-page and three-column redraws of a page of four-part systems with
// bar lines, repeat signs, clefs and key signatures, on the window's picture
// surface with the real glyph atlas.
#include <benchmark/benchmark.h>

#include "engraving/redraw_score.h"
#include "four_voice_page.h"
#include "platform/surfaces.h"
#include "model/message_texts.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_tables.h"

namespace {

void SetUpPage() {
  StartFourVoicePage(0, 3);
  for (int line = 0; line <= 23; ++line) {
    for (int c = FirstNoteColumn + 8; c < ColumnsPerRow; c += 9) {
      Cells(c, 45, line).符号类别 = c % 2 ? 4 : 242;
      Cells(c, 46, line).符号类别 = 1;
    }
    LineTexts(line) = "一二三四 five six";
  }
  FinishFourVoicePage();
}

void BM_WholePageRedraw(benchmark::State& state) {
  SetUpPage();
  for (auto _ : state) RedrawScore(0, 0, 0, 0);
}
BENCHMARK(BM_WholePageRedraw)->Unit(benchmark::kMillisecond);

void BM_ThreeColumnRedraw(benchmark::State& state) {
  SetUpPage();
  for (auto _ : state) RedrawScore(0, 0, 0, 20);
}
BENCHMARK(BM_ThreeColumnRedraw);

}  // namespace
