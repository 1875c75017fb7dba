// Opening a score of the older "rez#2.5" format: it is read on its old
// layout, moved to the current one, saved in the current format under a new
// name beside the old file (which is never changed) and read back.
#pragma once

#include <string>

// Moves the score in the grid from the 81-column layout to the current
// 57-column one: the arc cells become labelled marks, the whole score is
// copied, the grid made anew and the copy pasted from line 0, and every
// line start takes line 0's start values with its part's clef.
void ConvertOldLayout();

// True when the score read on the old layout fits the lines the conversion
// gives it.
bool OldScoreFitsConversion();

// Reads the older file at path over the empty score made just before,
// converts it, saves it as ConvertedScorePath(path) (asking first when that
// file exists) and reads that back; path then names the converted file, and
// the hand-check message is shown. A file that cannot be read, a damaged
// file, a score longer than the conversion holds, a declined overwrite or a
// failed save answer false with a message (a file that cannot be opened
// without one), and nothing is written.
bool LoadOldScoreFile(std::string& path);
