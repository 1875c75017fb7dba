// One press of the symbol-set switch "a86" in the window that the start
// routine builds: the drawing run of the 222 palette pictures from the music
// glyph table and the update of the palette toolbars' buttons.
#include <benchmark/benchmark.h>

#include "app/editor_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/palette_sets.h"
#include "mainwindow/toolbar_command.h"
#include "unattended_benchmarks.h"

namespace {

// The editor is started once, before the benchmarks run.
void BM_SymbolSetSwitch(benchmark::State& state) {
  MainWindow* window = EditorWindow();
  if (!window) {
    state.SkipWithError("no main window");
    return;
  }
  for (auto _ : state) {
    ToolbarCommand("a86", 1);
    window->Refresh();
  }
}
BENCHMARK(BM_SymbolSetSwitch)->Unit(benchmark::kMillisecond);

// The drawing run alone, without the toolbars.
void BM_PaletteDrawingRun(benchmark::State& state) {
  for (auto _ : state) UseExtendedFont().工具栏图标对应("西");
}
BENCHMARK(BM_PaletteDrawingRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksUnattended(argc, argv); }
