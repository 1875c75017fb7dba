// The toolbar commands that switch the main window's ways of taking input
// and the palette categories: computer-keyboard input (code 20),
// MIDI-keyboard input (84), line-settings mode (58), lyric input (59 and
// -10) and the palette categories (96..100). Computer-keyboard, MIDI-keyboard
// and lyric input lock the window while they are on, leaving only their own
// buttons usable.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kComputerKeyInput = 1172;     // 1 while computer-keyboard input is on
inline constexpr int kPaletteCategoryOpen = 1238;  // + k, k = 0..4 for "a100".."a96"

// ScoreWidth and FirstLineIndent as they were when lyric input was turned on.
extern std::array<int32_t, 2> LyricLayoutSave;

// Each returns true when the dispatch ends with a whole-page redraw.
bool ComputerKeyInputCommand();
bool MidiKeyInputCommand();
bool LineSettingsCommand();
bool LyricInputCommand();
// The palette category of the button "a" followed by code (96..100).
void PaletteCategoryCommand(int32_t code);

// The palette toolbars (Toolbar1 members) of the category of code, and those
// of them shown when it opens.
const std::array<int, 3>& PaletteCategoryMembers(int32_t code);
