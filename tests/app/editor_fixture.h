// The editor as main starts it: the same start routine, the same window and
// command table, with a fresh per-user folder, scripted boxes and dialogs.
#pragma once

#include <gtest/gtest.h>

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
  }
  // Starts the editor with commandLine; the window it built.
  MainWindow& Start(const std::string& commandLine = "") {
    StartEditor(commandLine);
    MainWindow* w = EditorWindow();
    if (!w) ADD_FAILURE() << "no main window";
    return *w;
  }
};
