// The state of the main window's controls as the score logic reads and sets
// it, kept in plain objects so that logic and tests run without a window.
// The Qt window mirrors this state onto its widgets.
#pragma once

#include <array>
#include <map>
#include <string>

// Button styles: a default button pops up again after a click, a check
// button stays down while its value is 1.
constexpr int kButtonDefault = 0;
constexpr int kButtonCheck = 1;

// One toolbar button, keyed "a" followed by its signed number ("a7", "a-25").
struct ToolbarButtonState {
  bool Pressed = false;
  bool Enabled = true;
  bool Visible = true;
  std::string ToolTip;
  int Picture = 0;  // index into the image list of the button's toolbar
  int Style = kButtonDefault;
};

struct MainControlState {
  std::map<std::string, ToolbarButtonState> Buttons;
  std::array<std::string, 8> StatusPanels;  // status bar panels 0..7
  int ScrollValue = 0, ScrollMax = 0;       // vertical scroll bar
  int SpeedValue = 0;                       // speed slider
  std::string Caption;                      // window title
  // Menu items by their control name: checked / enabled / visible.
  std::map<std::string, bool> MenuChecked, MenuEnabled, MenuVisible;
  int Revision = 0;                         // bumped on every change the window must mirror

  ToolbarButtonState& Button(const std::string& key) { return Buttons[key]; }
  void Changed() { ++Revision; }
};

extern MainControlState Controls;
