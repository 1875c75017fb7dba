// One press of the symbol-set switch "a86" in the window that the start
// routine builds: the drawing run of the 222 palette pictures from the music
// glyph table and the update of the palette toolbars' buttons.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "app/editor_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/palette_sets.h"
#include "mainwindow/toolbar_command.h"
#include "platform/file_type_registration.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"

namespace {

void BM_SymbolSetSwitch(benchmark::State& state) {
  StartEditor("");
  MainWindow* window = EditorWindow();
  if (!window) {
    state.SkipWithError("no main window");
    return;
  }
  QCoreApplication::processEvents();
  for (auto _ : state) {
    ToolbarCommand("a86", 1);
    window->Refresh();
  }
  CloseEditor();
}
BENCHMARK(BM_SymbolSetSwitch)->Unit(benchmark::kMillisecond);

// The drawing run alone, without the toolbars.
void BM_PaletteDrawingRun(benchmark::State& state) {
  for (auto _ : state) UseExtendedFont().工具栏图标对应("西");
}
BENCHMARK(BM_PaletteDrawingRun)->Unit(benchmark::kMillisecond);

// Answers every box of the start-up: no question may stop the measured run.
class AnsweringPrompter : public Prompter {
 public:
  int Show(const std::string&, int style, const std::string&) override { return (style & 7) == 4 ? kYes : kOk; }
  bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  QDir().mkpath(QFileInfo(QString::fromStdString(ScoreFileTypeMarkerPath())).path());
  QFile(QString::fromStdString(ScoreFileTypeMarkerPath())).open(QIODevice::WriteOnly);
  InstallPrompter(std::make_shared<AnsweringPrompter>());
  // The new-score wizard closes at once.
  InstallModalRunner([](QDialog&) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
