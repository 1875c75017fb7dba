// The cells that carry the notes themselves and the marks that sit on them:
// numbered-notation digits with their stacked octave dots and duration
// marks, staff notes, bar lines written into the grid, free dots and
// accidentals, old clef marks, the line-start clef cell and arc marks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface.h"

// What the renderer knows of the cell it is drawing.
struct CellContext {
  int32_t column = 0, row = 0, line = 0;  // the cell in Cells
  int32_t position = 0;                   // display position of the line drawn
  int32_t x = 0, y = 0;                   // the cell's point in twips
  int32_t part = 0;                       // line mod voices per system
  int32_t barMode = 0;                    // the renderer's bar-drawing mode
  int32_t workPosition = 0;               // the renderer's work position
};

// The sign of the cell's accidental, 120 twips left of its point.
void DrawCellAccidental(CellContext& cell);
// Numbered-notation digit (codes -1, 1, 2, 3); the renderer has chosen
// CurrentGlyph from the degree before.
void DrawDigitCell(CellContext& cell);
// Octave dots of a stacked digit (codes 58..63), in the row above the digit.
void DrawStackedOctaveDots(CellContext& cell);
// Underlines and extension dashes under a stacked digit (codes 64..69).
void DrawStackedDurationMarks(CellContext& cell);
// Staff note (code 5): chord column, arcs, accidental, dots and beam.
void DrawStaffNoteCell(CellContext& cell);
// Free dots, accidentals and old clef marks (codes 7..10, 12..15).
void DrawFreeSign(CellContext& cell);
// Code 20: the glyph CurrentGlyph holds, on the point.
void DrawCode20Cell(CellContext& cell);
// Arc start and end marks (codes 30, 31).
void DrawArcMarkCell(CellContext& cell);

// Runs the drawing of the cell's code when it is one of the codes above, or
// a bar line (code 4) or the line-start cell (code 19), which go to the page
// pass's own drawings; returns false for any other code.
bool DrawStaffOrDigitCell(CellContext& cell);
