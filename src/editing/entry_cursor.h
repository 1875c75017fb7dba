// The entry cursor of key, computer-keyboard and MIDI-keyboard entry.
#pragma once

#include <cstdint>

extern int32_t CursorColumn;
extern int32_t CursorLine;  // a display position

// The column of a line's first note: the columns before it hold the line's
// clef and key and, on the first line, the metre. No entry at the cursor
// writes there.
int32_t FirstEntryColumn();
