// The values a change mark sets where its bar starts: metre, tempo, octave
// offset and every voice's program, beat strengths, drum flag, playing style
// and volume, copied from ChangeMarkTable into Sz. The page pass, the
// compilers and the player all read them through here.
#pragma once

#include <cstdint>

// 1 while the print run compiles a page: the change marks then leave the
// drum flags Sz(kDrumFlagBase + k) as they are.
extern int32_t PrintCompileFlag;

// Copies the change mark of the bar whose number stands in the cell's
// Duration (the cell at FirstColumn, row kBarRow, line 0 always names bar 0) into
// Sz when the entry is in use, and returns 1; else returns 0. Mode 3 copies
// the voices 0 .. line Mod Sz(kVoices), every other mode all voices. Nothing is
// sent: the player's mode 0, which also sends the programs, is
// ApplyChangeMark of playback/change_marks.h.
int32_t ApplyChangeMarkValues(int32_t column, int32_t row, int32_t line, int32_t mode);
