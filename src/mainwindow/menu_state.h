// The menu tree of the main window as designed, the one place every menu
// command and control event is routed through, and what happens when the
// top menus open (voice-count check marks, conversion items, debug captions),
// the background picture command and the restoring of the option defaults.
// Menu state lives in Controls (MenuChecked / MenuEnabled / MenuVisible, by
// control name); captions in MainWindowTexts.MenuCaptions.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One item of the designed menu tree. Members of a control array are named
// with their index in brackets ("KSLQM(0)", "crsc1(3)").
struct MenuItemDesign {
  std::string Name;
  std::string Parent;         // empty for a top-level menu
  std::string DesignCaption;  // "-" for a separator
  bool Hidden = false;
  bool Disabled = false;
  bool Checked = false;       // carries a check mark in the design
  std::string Shortcut;       // as "Ctrl+N"; empty for none
};

// Every menu item in menu order, parents before their children.
const std::vector<MenuItemDesign>& MainMenuTree();
// The design's caption of an item, replaced by the run-time caption of
// MainWindowTexts when it names one.
std::string MenuCaption(const std::string& name);
// Puts the designed visibility, enabled state and check mark of every item
// into Controls.
void InitMenuState();

// Routing of commands: the one command table. Every event of the main window
// that runs a command reaches it by a route name, and the program's start
// routine fills the table once (InstallCommandTable, command_table.h):
//   menu item            its control name without the index ("KSLQM"), index
//   top menu opening     its control name ("XXSZ")
//   Toolbar1 button      its key ("a7", "a-3", "a101"), the Toolbar1 member
//   Toolbar2 button      "光标控制", key
//   Toolbar4 button      "SelectNoteHead", key
//   line button          "行设置Dialog.Show", -, line in page 0..6
//   tab strip            "SeZiWindow.Unload", "SeZiWindow.ShowModal",
//                        "精密打印", "dyyp"
//   main window unload   "OpenDlg.Unload", "printshow.Unload",
//                        "SeZiWindow.Unload"
//   keyboard input modes "FORMDZQ.Load" and "FORMDZQ.Unload" (the on-screen
//                        keyboard loaded hidden), "NEWmidiin.Load" and
//                        "NEWmidiin.Unload" (the MIDI input opened, closed)
//   live entry keys      "FORMDZQ.KeyDown", "FORMDZQ.KeyUp": the shift mask
//                        as text, the key code (platform/key_codes.h)
// A handler takes the key or text argument of the event and the index
// (array member, toolbar member; -1 for none). An event whose route has no
// handler does nothing.
using CommandHandler = std::function<void(const std::string& arg, int index)>;
void SetCommandHandler(const std::string& name, CommandHandler handler);
// Empties the table.
void ClearCommandHandlers();
bool HasCommandHandler(const std::string& name);
// Runs the handler of name; false when none is set. While a command watch is
// set, the route is reported to it instead and nothing runs (the window's
// acceptance check walks every control this way).
bool RunCommand(const std::string& name, const std::string& arg = "", int index = -1);
using CommandWatch = std::function<void(const std::string& name, const std::string& arg, int index, bool found)>;
void SetCommandWatch(CommandWatch watch);
// A menu item's Click (name as in the tree, index for a control array).
void RunMenuCommand(const std::string& name, int index = -1);
// A top-level menu's Click, fired as it drops down.
void OpenMenu(const std::string& name);

// The open dialog of CmDialog1: returns false when cancelled.
using OpenDialogRoutine =
    std::function<bool(const std::string& title, const std::string& filter, std::string& path)>;
extern OpenDialogRoutine ShowOpenDialog;

// The voice-setup item of "随心设置" for n voices (1..16) and the conversion
// item of "耐心转换" to n voices (2..16); empty for other counts.
std::string VoiceSetupItem(int n);
std::string ConversionItem(int n);

// Handlers of the menus opening.
void XXSZ_Click();
void false设置();
void nxzh_Click();
void M4_Click();
void xtxx_Click();
// "改变背景主题": choose, or with Cancel remove, the background picture.
void m32_Click();
// "恢复预定": the option defaults, their check marks, a whole-page redraw.
void HFZD_Click();

// Check marks of the option menus from the stored values; then the
// background picture and colour.
void Initform();  // (defined with the settings files' form set-up, init_form.cpp)
