// The editor as main starts it: the same start routine, the same window and
// command table, with a fresh per-user folder, scripted boxes and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>

#include "app/editor_window.h"
#include "app_test_state.h"
#include "mainwindow/main_window.h"
#include "mainwindow/menu_state.h"

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAppState(); }
  void TearDown() override {
    SetCommandWatch(nullptr);
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
  // A test in which the program ended has asked the application to quit;
  // outside its message loop that request would end every later modal loop
  // (menus, dialogs) at once. The message loop, run once, takes it back.
  static void ClearQuitRequest() {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
  // Starts the editor with commandLine; the window it built.
  MainWindow& Start(const std::string& commandLine = "") {
    StartEditor(commandLine);
    MainWindow* w = EditorWindow();
    if (!w) ADD_FAILURE() << "no main window";
    return *w;
  }
};
