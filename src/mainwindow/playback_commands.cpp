/*
 * Runs the playback buttons: play and stop, pause and resume, page following and running back to a
 * bookmark. The commands steer the player through flags in Sz, where kPlayActive stays 1 through a
 * pause, while kPlayState and kPauseState tell the phases of a run apart. Starting or resuming
 * compiles the score, locks the editing controls and then calls PlayScore, whose end callback
 * gives the controls back. LockMainUi has to come before UnlockMainUi, because it saves the button
 * states and the palette category that the unlock restores.
 */
#include "mainwindow/playback_commands.h"

#include <cmath>
#include <string>

#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/input_modes.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_layout.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "playback/midi_output.h"
#include "playback/performance_walk.h"
#include "playback/play_cursor.h"
#include "playback/player.h"
#include "playback/score_compiler.h"

// The palette category that LockMainUi toggled shut, as its k of 0..4, or -1 if none was open.
// UnlockMainUi toggles it again.
int32_t LockedPaletteCategory = -1;

namespace {

// A one-shot flag: a pause sets it just before UnlockMainUi, which reads it and resets it to 0.
constexpr int kKeepMenusLocked = 1029;
constexpr int kKeptButtonStateBase = 1034;  // + i: enabled states of the paste, undo and redo buttons while locked
constexpr int kPlayPicture = 3;
constexpr int kStopPicture = 73;

// The top menus in the order the lock visits them.
constexpr const char* kTopMenus[] = {"m1", "m3", "M4", "XXSZ", "xtxx", "nxzh", "AXBZ"};
// The paste, undo and redo buttons whose states the lock keeps.
constexpr const char* kKeptButtons[] = {"a49", "a50", "a53", "a54"};

void SetStatus(const std::string& text) {
  Controls.StatusPanels[1] = "系统信息：" + text;
  Controls.Changed();
}

void Enable(const std::string& key, bool enabled) {
  Controls.Button(key).Enabled = enabled;
  Controls.Changed();
}

void SetToolTip(const std::string& key, const std::string& tip) {
  Controls.Button(key).ToolTip = tip;
  Controls.Changed();
}

void SetPicture(const std::string& key, int picture) {
  Controls.Button(key).Picture = picture;
  Controls.Changed();
}

// Timer1 runs while the program is idle or paused and is off during a run.
void SetTimer1(bool enabled) {
  Form1.Timer1Enabled = enabled;
  Form1.Changed();
}

void EnableMenu(const std::string& name, bool enabled) {
  Controls.MenuEnabled[name] = enabled;
  Controls.Changed();
}

// The idle faces of the playback buttons.
void IdleButtons() {
  SetPicture("a3", kPlayPicture);
  SetToolTip("a3", "演奏乐曲");
  SetToolTip("a5", "暂停演奏");
  SetTimer1(true);
  Enable("a4", true);
  Enable("a5", false);
  Enable("a6", false);
}

// The faces of a run under way.
void RunningButtons() {
  // The lock disables a-19..a87, which includes a3 and a5, so the stop and pause buttons can be
  // enabled only after it.
  Sz(kPlayState) = 2;
  LockMainUi();
  SetStatus("正在演奏");
  Enable("a3", true);
  Enable("a5", true);
  SetPicture("a3", kStopPicture);
  SetToolTip("a3", "停止演奏");
  SetTimer1(false);
}

// When the music has run to its end, the buttons come back.
void AfterRunEnded() {
  // Only state 1 passes. State 2, set when a run starts, and state 0, set by UnlockMainUi, return
  // at once, so a call in either leaves the controls alone.
  if (Sz(kPlayState) != 1) return;
  UnlockMainUi();
  IdleButtons();
  Sz(kPlayState) = 0;
}

// The palette category toggle "a" followed by 100 - k, from the palette
// toolbar Toolbar1(2).
void TogglePaletteCategory(int k) {
  // k counts down from a100: k = 0 gives "a100" and k = 4 gives "a96".
  const std::string key = "a" + std::to_string(100 - k);
  RunCommand(key, key, 2);
}

}  // namespace

// Holds during a pause too, since pausing leaves kPlayActive at 1.
bool RefusedWhilePlaying(const std::string& item) {
  if (Sz(kPlayActive) != 1) return false;
  for (const char* name : {"dysz", "dyyp", "精密打印", "wndy", "scEPS"})
    if (item == name) return true;
  return false;
}

void LockMainUi() {
  for (const char* key : {"a1", "a2", "a3", "a4"}) Enable(key, false);
  for (const char* menu : kTopMenus) EnableMenu(menu, false);
  // Must precede the loop below, which disables these four buttons as well; saved later, each
  // would read as disabled. Locking twice without an unlock between would lose the states the same
  // way.
  for (int i = 0; i < 4; ++i) Sz(kKeptButtonStateBase + i) = Controls.Button(kKeptButtons[i]).Enabled ? -1.0f : 0.0f;
  for (int n = -19; n <= 87; ++n) Enable("a" + std::to_string(n), false);
  LockedPaletteCategory = -1;
  for (int k = 0; k <= 4; ++k) {
    // If several categories are open, all are toggled but only the one with the highest k is
    // remembered.
    if (Sz(kPaletteCategoryOpen + k) != 1) continue;
    TogglePaletteCategory(k);
    LockedPaletteCategory = k;
  }
  for (ToolbarButtonState& head : Form1.Toolbar4Buttons) head.Enabled = false;
  Form1.Changed();
}

void UnlockMainUi() {
  Sz(kPlayState) = 0;
  SetStatus("欢迎使用。");
  Enable("a1", true);
  Enable("a2", true);
  EnableMenu("M4", true);
  // After a pause the flag is 1, so of the top menus only M4, enabled above, comes back, and the
  // page is not redrawn.
  if (Sz(kKeepMenusLocked) != 1) {
    for (const char* menu : kTopMenus) EnableMenu(menu, true);
    RedrawWholePage();
  }
  Sz(kKeepMenusLocked) = 0;
  for (int n = -19; n <= 87; ++n) Enable("a" + std::to_string(n), true);
  for (ToolbarButtonState& head : Form1.Toolbar4Buttons) head.Enabled = true;
  Form1.Changed();
  if (LockedPaletteCategory != -1) TogglePaletteCategory(LockedPaletteCategory);
  // Comes after the loop that enables a-19..a87, which would otherwise overwrite the kept states.
  // A stored -1 means enabled, 0 disabled.
  for (int i = 0; i < 4; ++i) Enable(kKeptButtons[i], Sz(kKeptButtonStateBase + i) != 0);
}

// One button serves both ways: kPlayActive at 1, playing or paused, makes the click a stop,
// otherwise it starts a run from the beginning.
void PlayStopCommand() {
  PlaceCursorLines();
  Sz(kPlayMarkCount) = 0;

  if (Sz(kPlayActive) == 1) {
    // Stop: the run leaves at once and the page goes back to its start.
    Sz(kPlayActive) = 0;
    Sz(kPauseState) = 1;
    ShowPlayCursors(false);
    UnlockMainUi();
    Sz(kFirstShown) = 0;
    SetVScroll1Value(0);
    IdleButtons();
    // The flags are written before the wake-up, so the player finds the stop already set.
    WakePlayer();
    return;
  }

  // Read once and captured by the end callback, so a run finishes in the mode it started in even
  // if FollowCommand switches the option meanwhile. The cursor lines are shown only when the page
  // does not follow.
  const bool pageFollows = Sz(kFollowPlayback) != 0;
  if (!pageFollows) {
    Sz(kFirstShown) = 0;
    Controls.ScrollValue = 0;
    Controls.Changed();
  }
  RedrawWholePage();
  Sz(kPauseState) = 0;
  Sz(kPlayChordCount) = 0;
  Sz(kPlayMarkSlot) = 0;
  ShowPlayCursors(!pageFollows);
  CompileScore();
  Sz(kPlayActive) = 1;
  RunningButtons();
  Sz(kPlayRunFlag) = 1;
  PlayScore([pageFollows] {
    Sz(kPlayRunFlag) = 0;
    if (!pageFollows) RedrawWholePage();
    AfterRunEnded();
  });
}

void FollowCommand() {
  Sz(kFollowPlayback) = std::fabs(Sz(kFollowPlayback) - 1);
  const bool follows = Sz(kFollowPlayback) == 1;
  if (follows) {
    // Switching on while nothing plays leaves a5 and a6 as they are; switching off disables both
    // in either case.
    if (Sz(kPlayActive) == 1) {
      Enable("a5", true);
      Enable("a6", true);
    }
  } else {
    Enable("a5", false);
    Enable("a6", false);
  }
  Controls.Button("a4").Pressed = follows;
  Controls.Changed();
}

// The MIDI output is closed and reopened first, whether or not a run is active. kPauseState then
// decides: 5 resumes, 0 with kPlayState at 2 pauses, and other values change nothing before the
// final AfterRunEnded.
void PauseResumeCommand() {
  CloseMidiOut();
  OpenMidiOut();
  if (Sz(kPlayActive) == 1) {
    if (Sz(kPauseState) == 5) {
      // Resume: edits made while paused are compiled; the repeats, voltas
      // and jumps already taken stay taken.
      Sz(kPauseState) = 2;
      RunningButtons();
      Enable("a6", false);
      // The walk state is taken before compiling and put back after it, so that CompileScore
      // cannot reset it for the resumed run.
      const KeptWalkState walk = SaveWalkState();
      CompileScore();
      RestoreWalkState(walk);
      SetToolTip("a5", "暂停演奏");
      SetTimer1(false);
      Sz(kPlayRunFlag) = 0;
      PlayScore(AfterRunEnded);
      return;
    }
    if (Sz(kPauseState) == 0 && Sz(kPlayState) == 2) {
      Sz(kPauseState) = 1;
      // Has to be set before UnlockMainUi, which tests and clears it; otherwise a pause would free
      // all the top menus.
      Sz(kKeepMenusLocked) = 1;
      UnlockMainUi();
      Enable("a6", true);
      // Follows the unlock, which has just enabled a20 with the rest.
      Enable("a20", false);
      SetStatus("演奏暂停");
      SetTimer1(true);
      SetToolTip("a5", "继续演奏");
      WakePlayer();
    }
  }
  AfterRunEnded();
}

void RunBackCommand() {
  // Only while paused, and only once a bookmark has been written.
  if (Sz(kPlayActive) != 1 || Sz(kPauseState) != 5 || !HasPlayMark()) return;
  // While this is 1, KeepPlayCursorOnPage restores the bookmark instead of moving the cursor
  // lines.
  Sz(kPlayMarkRestore) = 1;
  PlaceCursorLines();
  RestorePlayMark();
  // The slot alternates between 0 and 1 after the restore, so the next press takes the other
  // bookmark. With a single bookmark it stays put.
  if (Sz(kPlayMarkCount) != 1) Sz(kPlayMarkSlot) = std::fabs(Sz(kPlayMarkSlot) - 1);
}

void KeepPlayCursorOnPage() {
  if (Sz(kPlayActive) != 1) return;
  if (Sz(kPlayMarkRestore) == 1) {
    // RunBackCommand has already moved on to the other slot, so this steps back to the one it
    // restored and then forward again: slot 0 becomes 1, bookmark 1 is restored, and the slot
    // returns to 0.
    if (Sz(kPlayMarkCount) != 1) Sz(kPlayMarkSlot) = std::fabs(Sz(kPlayMarkSlot) - 1);
    RestorePlayMark();
    if (Sz(kPlayMarkCount) != 1) Sz(kPlayMarkSlot) = std::fabs(Sz(kPlayMarkSlot) - 1);
  } else {
    MoveCursorLines();
  }
}

void MovePlayCursor(int k, int x) {
  // Line1 is indexed unchecked below, so a k outside 0..6 is dropped here.
  if (k < 0 || k > 6) return;
  Form1.Line1[static_cast<size_t>(k)].X2 = x;
  Form1.CursorLinesMoved();
}

void ShowPlayCursors(bool shown) {
  for (CursorLineState& line : Form1.Line1) line.Visible = shown;
  Form1.Changed();
}

std::string StartLineBoxText() { return Form1.Text1[7].Text; }
