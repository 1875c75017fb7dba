// The chord-column engraver: one voice's staff notes in one column, drawn as
// one chord with heads or rests, seconds moved aside, ledger lines, stems,
// the flags of unbeamed notes and the slash of small notes.
#pragma once

#include <cstdint>

struct ScoreCell;

// Rows of the voice's notes and rests in the column (rows grow downward);
// the *Head* rows count the notes only. 0 when none was found.
struct ColumnNoteRangeType {
  int32_t TopRow = 0, BottomRow = 0, TopHeadRow = 0, BottomHeadRow = 0;
};
extern ColumnNoteRangeType ColumnNoteRange;

struct DrawnCell {
  int32_t column = 0, row = 0, line = 0;
};
// Column, row and line of the last call of DrawCellOnce.
extern DrawnCell LastDrawnCell;

// Draws the chord of the cell's voice in its column (called for every staff
// note the renderer visits).
void DrawCellOnce(int32_t position, int32_t column, int32_t row, int32_t line);
// What DrawCellOnce leaves besides its drawing, for a cell a partial redraw
// does not draw: the stems CollectColumnNotes forces and LastDrawnCell.
void KeepCellOnceState(int32_t column, int32_t row, int32_t line);
// Fills ColumnNoteRange for the voice, forces the stems of voices 1, 2 and 3
// and returns the number of the voice's notes and rests in the column.
int32_t CollectColumnNotes(int32_t column, int32_t line, int32_t voice);
// As CollectColumnNotes, and sets the stems of the voice's unbeamed notes by
// the balance of their distances above and below the middle line.
int32_t ChooseStemDirection(int32_t column, int32_t line, int32_t voice);
// The chord of the voice at note size `size` on the pass surface: the main
// window, or the page while printing.
void DrawNoteColumn(int32_t position, int32_t column, int32_t row, int32_t line, int32_t voice, double size);

// How far right of its column a whole rest alone in its bar stands: in the
// middle of its bar, between the bar line before it (or, in a line's first
// bar, the end of the clef, key and metre) and the bar line after it; 0 for
// any other note or rest.
double BarRestShift(int32_t column, int32_t row, int32_t line, int32_t position);
