// Test main: a Qt application on the offscreen platform, settings and user
// files kept in Qt's test locations, message boxes answered by a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include "app/editor_window.h"

#include "child_routine.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"

namespace {

// The test program started again as the program itself (the start tests do
// that): the editor's own routine, from its first step, ended as soon as its
// start lets events run.
constexpr char kRunAsProgram[] = "TONVALE_TEST_RUN_AS_PROGRAM";
void EndAtTheFirstEvents() { QTimer::singleShot(0, [] { std::_Exit(0); }); }

}  // namespace

int main(int argc, char** argv) {
  // Started again by a test for work of its own: before Qt and its threads.
  if (const std::optional<int> status = RunChildRoutineIfAsked()) return *status;
  if (qEnvironmentVariableIsSet(kRunAsProgram)) {
    qAddPreRoutine(EndAtTheFirstEvents);
    return RunEditorProgram(argc, argv);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tonvale");
  InstallScriptedPrompter();
  InstallScriptedDialogs();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
