// Upkeep of the grid's line structure: trimming unused line blocks, removing
// a part from every system, writing the line-start cells, and converting the
// arc cells of old score files. None of these routines draws.
#pragma once

#include <cstdint>

// The last line index, Sz(kLastLineIndex) as a whole number.
int32_t LastLineIndex();
// Drops the 16-line blocks after the last block that holds symbols, sets the
// scroll bar's maximum and shrinks the grid to match.
void TrimScoreLines();
// Removes the part of the line the line-settings dialog was opened from out
// of every system; the remaining lines (with their lyrics, styles and part
// settings) move up and the lines freed at the end are emptied.
void DeletePartFromSystems();
// Gives every line's line-start cell the clef of its part and the key.
void SetupLineStarts(int16_t key);
// Writes the saved line-start values back into every line, each line taking
// its part's clef, and sets the column's count.
void RestoreLineStarts(int16_t code, int16_t key, int16_t count);
// Turns the arc codes of old score files (16/17 tuplets, 30/31 slurs, 32/33
// ties) into arc marks 30/31 with their labels, pairing them in visiting
// order.
void ConvertOldArcMarks();
