// The playback buttons of the command toolbar and the lock of the main
// window that brackets its modal modes.
//
//   "a3"  play, or stop while playing      PlayStopCommand
//   "a4"  follow the music on and off      FollowCommand
//   "a5"  pause, or resume while paused    PauseResumeCommand
//   "a6"  run back to a bookmark           RunBackCommand
//
// Playback states (PlayActive Sz(kPlayActive), PauseState Sz(kPauseState),
// PlayState Sz(kPlayState)):
//   Idle      0  0/1/5  0   play: Playing
//   Playing   1  0      2   stop: Stopping; pause: Pausing; end: Ended
//   Stopping  0  1      0   the run leaves (PauseState 5): Idle
//   Pausing   1  1      0   the run leaves (PauseState 5): Paused
//   Paused    1  5      0   resume: Playing; stop: Idle; run back: Paused
//   Ended     0  0      1   the button faces come back, PlayState 0: Idle
// The play and resume commands start the run and return; what they do once
// the run has left (the idle faces after the end of the music, the redraw
// of a run with cursor lines) runs when it leaves.
#pragma once

#include <cstdint>
#include <string>

void PlayStopCommand();
void FollowCommand();
void PauseResumeCommand();
void RunBackCommand();

// Disables the file and playback buttons, the top menus, every command and
// tool button and the note-head buttons, and closes an open palette
// category; UnlockMainUi gives them back.
void LockMainUi();
void UnlockMainUi();

// True for the menu items that lay the page out anew (page set-up, preview,
// printing) while the score plays or is paused: they are refused then.
bool RefusedWhilePlaying(const std::string& item);

// -1 when the lock closed no palette category, else the category k (0..4)
// of the button "a" followed by 100 - k.
extern int32_t LockedPaletteCategory;

// The window side of the player's hooks: the cursor line k stretches to x,
// the cursor lines show or hide, the start-line box's text.
// The page has been drawn anew while the score plays or is paused: the
// cursor lines go back to the player's place (to the bookmark about to be
// resumed from, when there is one).
void KeepPlayCursorOnPage();
void MovePlayCursor(int k, int x);
void ShowPlayCursors(bool shown);
std::string StartLineBoxText();
