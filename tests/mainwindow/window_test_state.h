// Puts the main window's state back to a fresh start for each test, through
// the program's own routines, with the program's command table.
#pragma once

#include <string>
#include <vector>

#include "mainwindow/command_table.h"
#include "mainwindow/control_state.h"
#include "mainwindow/main_window_texts.h"
#include "mainwindow/menu_state.h"
#include "model/message_texts.h"
#include "model/option_defaults.h"
#include "mainwindow/window_controls.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/user_paths.h"

inline void ResetMainWindowState() {
  Controls = MainControlState{};
  MainWindowTexts = MainWindowTextTable{};
  SetMessageTexts();
  Sz.Fill(0);
  StrSz.Fill("");
  LineTexts.Fill("");
  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, 32);
  Sz(62) = 15;
  Sz(451) = 1;
  Sz(299) = 100;
  for (auto& style : LineStyleTable) style = LineStyle{};
  LineSpacing = BaseLineSpacing;
  BuildLineMap();
  ComputeLineHeights();
  预定1();
  InitMainWindowControls();
  InitMenuState();
  SetMainWindowTexts();
  Initform();
  ScreenLineCount = 6;
  Zoom = 1.0f;
  SetCommandWatch(nullptr);
  InstallCommandTable();
  TimeGetTime = [] { return 0u; };
  TickTime = 0;
  MarqueeStepTime = 0;
  JianpuInputMode = 0;
  ShowOpenDialog = [](const std::string&, const std::string&, std::string&) { return false; };
}

// The routes a call reaches, recorded through the command watch (nothing
// runs while it is set): "name arg index" each, "!" after the name when the
// route has no command.
struct RouteLog {
  std::vector<std::string> routes;
  RouteLog() {
    SetCommandWatch([this](const std::string& name, const std::string& arg, int index, bool found) {
      routes.push_back(name + (found ? "" : "!") + " " + arg + " " + std::to_string(index));
    });
  }
  ~RouteLog() { SetCommandWatch(nullptr); }
};
