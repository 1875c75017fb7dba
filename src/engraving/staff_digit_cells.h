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

// True for the rows that hold the digits of numbered notation (23 and every
// sixth row from it).
bool IsDigitRow(int32_t row);
// The glyph of an accidental (1 sharp, 2 double sharp, 3 natural, -1 flat,
// -2 double flat), or 0 for none.
int AccidentalGlyph(int sign);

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

// The share of their own width at which the digits are drawn: a digit whose
// nearest neighbour in its row stands closer than a digit's width and a clear
// gap is narrowed so that the gap stays (DigitGap twips: a pixel and its
// rounding on the window, half a millimetre on paper). DigitWidthShare gives
// the share of the digit in (column, row, line) on the shown position; the
// digit's drawing hands it to the glyph output in DigitScaleX, which the
// output puts back to 1.
inline constexpr double DigitGap = 30;
double DigitWidthShare(int32_t column, int32_t row, int32_t line, int32_t position);
extern double DigitScaleX;

// The ink that the digits of the shown position's line put down with their
// marks (octave dots, underlines and time lines, dashes, augmentation dots),
// as boxes in twips around each. The staff lines are kept clear of them.
std::vector<TwipsRect> DigitMarkBoxes(int32_t line, int32_t position);

// Runs the drawing of the cell's code when it is one of the codes above, or
// a bar line (code 4) or the line-start cell (code 19), which go to the page
// pass's own drawings; returns false for any other code.
bool DrawStaffOrDigitCell(CellContext& cell);
