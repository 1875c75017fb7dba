// The entry cursor of key, computer-keyboard and MIDI-keyboard entry.
#pragma once

#include <cstdint>

extern int32_t CursorColumn;
extern int32_t CursorLine;  // a display position
