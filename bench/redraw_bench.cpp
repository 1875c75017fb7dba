// Whole-page and three-column redraws of a page of four-part systems with
// bar lines, repeat signs, clefs and key signatures, on the window's picture
// surface with the real glyph atlas.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "engraving/redraw_score.h"
#include "platform/surfaces.h"
#include "model/message_texts.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_tables.h"

namespace {

ImageSurface* window = nullptr;

void SetUpPage() {
  Sz.Fill(0);
  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, 40);
  ChangeMarkTable(0).Used = 1;
  Sz(451) = 4;
  Sz(62) = 23;
  Sz(412) = Sz(413) = 4;
  Sz(1229) = 1;
  Sz(1148) = Sz(1149) = 3;
  Sz(1150) = Sz(1151) = 2;
  Sz(1190) = 1;
  TextStyles.Entry[2] = {"宋体", 10, 0};
  TextStyles.Entry[3] = {"黑体", 15, 0};
  for (int line = 0; line <= 23; ++line) {
    ScoreCell& start = Cells(FirstColumn, 5, line);
    start.符号类别 = 19;
    start.音符头 = line % 4 < 2 ? 0 : 2;
    start.升降记号 = 3;
    Cells(FirstColumn, 46, line).符号类别 = 1;
    for (int c = FirstNoteColumn + 8; c < ColumnsPerRow; c += 9) {
      Cells(c, 45, line).符号类别 = c % 2 ? 4 : 242;
      Cells(c, 46, line).符号类别 = 1;
    }
    LineTexts(line) = "一二三四 five six";
  }
  SetMessageTexts();
  BuildLineMap();
  ComputeLineHeights();
  if (window == nullptr) window = new ImageSurface(1280, 1800);
  BuildGlyphAtlas(0);
  MainSurface = window;
  OutputTarget = window;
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
