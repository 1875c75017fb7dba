// Test main: a Qt application on the offscreen platform, settings and user
// files kept in Qt's test locations, message boxes answered by a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "scripted_dialogs.h"
#include "scripted_prompter.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tonvale");
  InstallScriptedPrompter();
  InstallScriptedDialogs();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
