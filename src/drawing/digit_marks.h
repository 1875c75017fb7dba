// Where the digits of numbered notation and their marks stand: the rows of
// the digits, the share of its width a crowded digit is drawn at, the
// octave dots, underlines, dashes and augmentation dots, and the ink all of
// them put down (which the staff lines keep clear of).
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/mark_clearance.h"
#include "platform/surface.h"

// True for the rows that hold the digits of numbered notation (23 and every
// sixth row from it).
bool IsDigitRow(int32_t row);
// The heights of the underlines below a digit's centre, in DigitHalfHeight,
// where no staff line is near them.
inline constexpr double kUnderlineLevels[3] = {0.9, 1.1, 1.3};
// How far below the centre of a digit in `row` (twips) its n-th underline
// (0..2) lies, for the eighth, sixteenth and thirty-second. The underlines
// stand 0.2 DigitHalfHeight apart from 0.9 DigitHalfHeight down; on a shown
// staff where they would come near a staff line, the three places lie in
// the staff space below the first line under the digit's ink, a quarter of
// the space apart and from its lines, so that every underline reads clear
// of the lines.
double UnderlineOffset(int n, int32_t row);
// The distance (twips) of a digit's n-th dash (1..3) right of it.
double DashOffset(int n);
// Where the dashes of the digit in (column, row, line) stand on the shown
// position (the mark in the row under the digit says how many): the left
// and right end of each, in twips. Each stands DashOffset(n) right of the
// digit as long as the last one ends clear of the next bar line and of the
// line's end; where it would not, they share the room between the digit and
// that bar or end evenly, each shorter, a clear gap apart. With `end`, also
// where the room ends: the first bar line the dashes would reach, or the
// line's end (far off for dashes spaced to the left). The digits of a
// column stand `digitShift` right of its x (see DigitShiftX).
struct DashSpan {
  double left, right;
};
std::vector<DashSpan> DigitDashes(int32_t column, int32_t row, int32_t line, int32_t position,
                                  ChordShiftOf digitShift, double* end = nullptr);
// The places of the augmentation dots right of a digit (pixels), and how far
// above its centre they sit on a digit of an odd row.
inline constexpr double kDigitDotShift[2] = {-8, -15};

// The octave dots of the mark in (column, row, line), row being the row
// above its digit: each dot's distance from the digit's centre in twips,
// negative above it.
std::vector<double> OctaveDotOffsets(int32_t column, int32_t row, int32_t line);
// How far from its digit's centre (twips) the ink of those dots reaches on
// their side, above or below (0 for a cell of another kind): what stands
// beside a digit keeps clear of its dots by this.
double OctaveDotsReach(int32_t column, int32_t row, int32_t line);

// The share of their own width at which the digits are drawn: a digit whose
// nearest neighbour in its row stands closer than a digit's width and a clear
// gap is narrowed so that the gap stays (DigitGap twips: a pixel and its
// rounding on the window, half a millimetre on paper). DigitWidthShare gives
// the share of the digit in (column, row, line) on the shown position; the
// digit's drawing hands it to the glyph output in DigitScaleX
// (drawing/pass_cell.h).
inline constexpr double DigitGap = 30;
// The narrowest share of its width a digit is drawn at.
inline constexpr double kNarrowestDigitShare = 0.3;
// The digits of a column stand `digitShift` right of its x.
double DigitWidthShare(int32_t column, int32_t row, int32_t line, int32_t position, ChordShiftOf digitShift);

// The ink that the digits of the shown position's line put down with their
// marks (octave dots, underlines and time lines, dashes, augmentation dots),
// as boxes in twips around each, the digits of each column `digitShift`
// right of its x. The staff lines are kept clear of them.
std::vector<TwipsRect> DigitMarkBoxes(int32_t line, int32_t position, ChordShiftOf digitShift);

