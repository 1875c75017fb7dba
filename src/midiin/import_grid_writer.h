// Writing the kept tracks of an import into the grid, one part per track:
// notes as staff notes on the rows of their keys (an octave sign where a key
// lies beyond the staff's rows), chords in one column, rests on the middle
// line, a column of its own for every bar line, ties labelled as arcs and
// beamed groups marked. Every note, rest and bar line gets a column of its
// own, and each column's count in row kCountRow is the number of its occupied cells.
#pragma once

#include <cstdint>

#include "model/score_grid.h"  // the row names
#include "platform/vb_array.h"

// Running column position of each part.
extern VbArray<int32_t, 0, 15> PartColumnPos;
// Column and line of the cell being written.
extern int32_t ImportCellColumn, ImportCellLine;
// 23 normally; lowered by 6 (to 17, 11, 5) by each note of no length, whose
// chord the next note or rest with a length completes.
extern int32_t ChordRowMark;
// Column and line of the last note with a length.
extern int32_t PrevNoteColumn, PrevNoteLine;
// The arc ID of the tie last started on each row.
extern VbArray<int32_t, kTopPitchRow, kBottomPitchRow> OpenTieIds;
// Set when a part reached the last line a score may have; writing stopped
// there.
extern bool ImportCutShort;

// Clears the state above.
void ClearImportWriting();
// Writes parts 0..last; shows a message when the score's last line cut the
// import short.
void WriteTracksToGrid(int last);
// Writes the note or the rest at CurrentNode for part t.
void WriteImportedNote(int t);
void WriteImportedRest(int t);
// Writes a bar line of the kind (4, or 251 for the final one) at the running
// column position p of part t and checks the bar it closes.
void WriteImportBarLine(int64_t p, int t, int kind = 4);
