/*
 * Sets up the home folder, application and automatic answers before any benchmark runs, and closes
 * the window while the application still exists.
 */
#include "unattended_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include "app/editor_window.h"
#include "platform/modal_dialog.h"
#include "unattended_start.h"

int RunBenchmarksUnattended(int argc, char** argv, const UnattendedRun& run) {
  QTemporaryDir home;
  UseHomeFolder(home);
  QApplication app(argc, argv);
  AnswerEveryQuestion();
  if (run.setUp) run.setUp();
  if (run.startEditor) {
    InstallModalRunner([](QDialog&) {});
    StartEditor("");
    // Handles the events already queued by the start, so they don't fall into the first
    // measurement.
    QCoreApplication::processEvents();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (run.startEditor) CloseEditor();
  return 0;
}
