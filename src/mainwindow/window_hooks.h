// The windows' side of the score routines' hooks (model/window_hooks.h), and
// the window routines that only those hooks call.
#pragma once

#include <string>

// Installs every hook of WindowHooks; InitDefaults runs it first thing.
void InstallWindowHooks();

// The undo command (button "a53", menu item "undofh") and the redo command
// (button "a54", menu item "redofh") enabled or not.
void ShowUndoEnabled(bool on);
void ShowRedoEnabled(bool on);
// The scroll bar's maximum, set without its change handler; with toTop the
// value becomes 0 first; a value beyond a maximum of 0 or more is pulled back
// to it.
void SetScrollRange(int max, bool toTop);
// The toolbar button with that key shows pressed or not.
void ShowButtonPressed(const std::string& key, bool pressed);
// Status bar panel 0..7 shows the text (another panel number changes nothing).
void SetStatusPanel(int panel, const std::string& text);
// The five recent-file menu items show RecentFiles 1..5.
void ShowRecentFiles();
// The playback settings for the voices just set: the bar slider at bar 0;
// the page shows the new voices.
void OpenPlaybackSettingsForVoices();
// MIDI input failed: MIDI-keyboard entry is switched off by its command.
void SwitchMidiKeyInputOff();
