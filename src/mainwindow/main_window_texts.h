// Run-time texts of the main window. The window does not set its own texts:
// SetMainWindowTexts writes them, once per load and before the window is
// first shown, into plain data that the Qt window applies to its widgets.
// Only texts are written here; visibility, enabled states, check marks,
// shortcuts and pictures are left alone. A control not named keeps the text
// of the window's design.
//
// Where the texts go:
//   window caption             -> Controls.Caption
//   status panels 1..6 (text)  -> Controls.StatusPanels[1..6]
//   Toolbar1 tooltips ("a7")   -> Controls.Button(key).ToolTip
//   everything else            -> MainWindowTexts below
#pragma once

#include <map>
#include <string>

#include "platform/vb_array.h"

struct MainWindowTextTable {
  // Tooltips of the status panels, numbered from 1 (only 5 and 6 carry one).
  VbArray<std::string, 1, 6> PanelToolTips;
  // Captions of the tabs of TabStrip1, numbered from 1.
  VbArray<std::string, 1, 3> TabCaptions;
  // Tooltips of the cursor toolbar Toolbar2, by button key (Chinese words).
  std::map<std::string, std::string> CursorToolTips;
  // Menu captions by control name; members of a control array are named
  // with their index in brackets, as "KSLQM(0)".
  std::map<std::string, std::string> MenuCaptions;
};

extern MainWindowTextTable MainWindowTexts;

// The main window's text routine; called by the window's load right after
// its first resize.
void SetMainWindowTexts();
