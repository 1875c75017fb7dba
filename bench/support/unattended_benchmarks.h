// The start of the benchmarks that work in the editor's own window: a Qt
// application in a home folder of its own, where no question may stop a
// measured run.
#pragma once

#include <functional>

// How the benchmarks of a program are run.
struct UnattendedRun {
  // Runs after the application is up and before the window starts: what the
  // benchmarks put in place of the window's dialogs.
  std::function<void()> setUp;
  // The window that the start routine builds stands open around the
  // benchmarks (its new-score wizard closes at once) and closes after them;
  // without it each benchmark starts the window it needs.
  bool startEditor = true;
};

// Runs the benchmarks the program registered, as `run` asks. Returns the
// program's exit code.
int RunBenchmarksUnattended(int argc, char** argv, const UnattendedRun& run = {});
