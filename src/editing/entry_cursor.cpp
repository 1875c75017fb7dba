// The entry cursor's place; keyboard and MIDI-keyboard entry move it.
#include "editing/entry_cursor.h"

#include "model/score_grid.h"

int32_t CursorColumn = 0;
int32_t CursorLine = 0;

int32_t FirstEntryColumn() { return FirstNoteColumn + 1; }
