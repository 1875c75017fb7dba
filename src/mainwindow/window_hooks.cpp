/*
 * Connects the hook table WindowHooks to the main window, so that code calling a hook needs no
 * knowledge of the controls behind it. InstallWindowHooks fills the table, and a hook reaches the
 * functions here only after it has run. Most of the small functions write the shared state in
 * Controls and then call Changed to announce it; other hooks lead straight to layout, redraw and
 * dialog functions.
 */
#include "mainwindow/window_hooks.h"

#include <QTimer>
#include <stdexcept>
#include <string>

#include "dialogs/page_setup_restore.h"
#include "dialogs/page_setup_state.h"
#include "dialogs/dialog_windows.h"
#include "dialogs/line_dialogs.h"
#include "dialogs/playback_settings_state.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/init_form.h"
#include "mainwindow/main_window_texts.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/palette_sets.h"
#include "mainwindow/playback_commands.h"
#include "mainwindow/status_bar.h"
#include "mainwindow/window_background.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_layout.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "notation/beam_state.h"

void SwitchMidiKeyInputOff() {
  // Through the entry's own command (button "a84"), once the failing call
  // has returned.
  QTimer::singleShot(0, [] {
    // The mode is tested when the timer fires, not when it is set: if the mode has gone off in
    // between, the command is not run.
    if (Sz(kMidiKeyInput) == 1) RunCommand("a84");
  });
}

void ShowUndoEnabled(bool on) {
  // The toolbar button and the menu item stand for the same command, so both change together.
  Controls.Button("a53").Enabled = on;
  Controls.MenuEnabled["undofh"] = on;
  Controls.Changed();
}

void ShowRedoEnabled(bool on) {
  Controls.Button("a54").Enabled = on;
  Controls.MenuEnabled["redofh"] = on;
  Controls.Changed();
}

void SetScrollRange(int max, bool toTop) {
  // The value is written directly, not through SetVScroll1Value, so the scroll handler does not
  // run and nothing is redrawn here.
  if (toTop) Controls.ScrollValue = 0;
  Controls.ScrollMax = max;
  // With the value at 40 and a new maximum of 24, the value drops to 24, and a first shown line
  // beyond 24 follows it. A negative maximum is stored but leaves the value alone.
  if (Controls.ScrollMax >= 0 && Controls.ScrollValue > Controls.ScrollMax) {
    Controls.ScrollValue = Controls.ScrollMax;
    // A score that became shorter pulls the first shown line back with the
    // scroll bar, so the page never stays on lines past its end.
    if (Sz(kFirstShown) > Controls.ScrollValue) {
      Sz(kFirstShown) = static_cast<Single>(Controls.ScrollValue);
      UpdateStatusPanels();
    }
  }
  Controls.Changed();
}

void ShowButtonPressed(const std::string& key, bool pressed) {
  Controls.Button(key).Pressed = pressed;
  Controls.Changed();
}

void ShowButtonEnabled(const std::string& key, bool enabled) {
  Controls.Button(key).Enabled = enabled;
  Controls.Changed();
}

void ShowMenuItem(const std::string& name, bool shown) {
  Controls.MenuVisible[name] = shown;
  Controls.Changed();
}

void SetStatusPanel(int panel, const std::string& text) {
  // The test for a negative panel comes first, since the cast to size_t would turn -1 into a huge
  // number. A panel out of range is ignored.
  if (panel < 0 || static_cast<size_t>(panel) >= Controls.StatusPanels.size()) return;
  Controls.StatusPanels[static_cast<size_t>(panel)] = text;
  Controls.Changed();
}

void OpenPlaybackSettingsForVoices() {
  RedrawWholePage();
  OpenDlg::ShowForUser();
}

void ShowRecentFiles() {
  // The menu items count from 0 and the recent files from 1: "KSLQM(0)" shows RecentFiles(1) and
  // "KSLQM(4)" shows RecentFiles(5).
  for (int k = 0; k <= 4; ++k)
    MainWindowTexts.MenuCaptions["KSLQM(" + std::to_string(k) + ")"] = RecentFiles(k + 1);
  Controls.Changed();
}

void InstallWindowHooks() {
  WindowHooks.UndoAvailable = ShowUndoEnabled;
  WindowHooks.RedoAvailable = ShowRedoEnabled;
  // Unlike ScrollRange, this goes through the change handler, so a differing value also moves the
  // page.
  WindowHooks.ScrollTo = SetVScroll1Value;
  WindowHooks.ScrollRange = SetScrollRange;
  WindowHooks.ScrollMaximum = [] { return Controls.ScrollMax; };
  WindowHooks.CellsRestored = [] { RedrawWholePage(); };
  WindowHooks.LayoutCleared = [] {
    SeZiWindow::清除老版面();
    ResetBeamSlopeState();
    SeZiWindow::Form_Load();
  };
  WindowHooks.PlaybackSettingsCleared = [] { OpenDlg::SetHScroll1(0); };
  WindowHooks.PageSettingsLoaded = 保留初始化;
  WindowHooks.BarsPerLineSet = CheckBarsPerLineItems;
  WindowHooks.VoicesChanged = XXSZ_Click;
  WindowHooks.VoiceCountSet = OpenPlaybackSettingsForVoices;
  WindowHooks.LinesPlaced = PlaceLineControls;
  // The success flag is dropped: a picture that cannot be read leaves the old background in place,
  // and the caller is not told.
  WindowHooks.PictureChanged = [](const std::string& path) { SetWindowPicture(path); };
  WindowHooks.LyricBoxesDue = PlaceLineTextBoxes;
  WindowHooks.StavesDrawn = KeepPlayCursorOnPage;
  WindowHooks.PageDrawn = UpdateStatusPanels;
  WindowHooks.ButtonPressed = ShowButtonPressed;
  WindowHooks.ButtonEnabled = ShowButtonEnabled;
  WindowHooks.MenuItemShown = ShowMenuItem;
  WindowHooks.PointPicked = UnlockMainUi;
  WindowHooks.MidiInputFailed = SwitchMidiKeyInputOff;
  WindowHooks.KeyboardClosed = [] { Form1.Timer1Enabled = true; };
  WindowHooks.InnerHeight = [] { return Form1.ScaleHeight; };
  WindowHooks.StatusText = SetStatusPanel;
  WindowHooks.RecentFilesChanged = ShowRecentFiles;
  WindowHooks.PlayCursorMoved = MovePlayCursor;
  WindowHooks.PlayCursorsShown = ShowPlayCursors;
  WindowHooks.PlayCursorsReset = PlaceCursorLines;
  WindowHooks.PlayStartLine = StartLineBoxText;
  WindowHooks.GraceNotesDue = ShowGraceDialog;
  WindowHooks.TextDue = ShowTextInputDialog;
  WindowHooks.TextPrefill = Form10::Prefill;
  WindowHooks.VoltaLabel = 设置跳转::跳转rt;
  // The font is fetched at each call, not once at installation.
  WindowHooks.PaletteSymbolStored = [](int32_t code) { return UseExtendedFont().计算输入偏移(code); };
  WindowHooks.PrintEnded = [] {
    // A window too small for its controls keeps the layout it had.
    try {
      // Only std::invalid_argument is caught; another exception would pass on to the hook's
      // caller.
      LayoutMainWindow();
    } catch (const std::invalid_argument&) {
    }
  };
}
