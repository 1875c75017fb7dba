// Drawing of slurs, ties, tuplet arcs and the spans of older scores between
// two grid positions of one shown line: a cubic Bezier curve bent by the four
// curve numbers of an arc label, or an elliptical arc or a straight bracket.
//
// The curve numbers: a1 is the angle (radians, clockwise on the page) of the
// first control arm against the chord, r1 its length as a fraction of the
// chord; a2 and r2 the same for the second arm against the reversed chord.
#pragma once

#include <array>
#include <cstdint>

// One point of the curve in pixels.
struct BezierPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The four points of the curve last computed: P0, P1, P2, P3.
extern std::array<BezierPoint, 4> BezierPoints;

// Stores the pixel coordinates of one of the four curve points.
void SetPoint(int point, int32_t x, int32_t y);

// Draws one arc from (x1, y1) to (x2, y2), columns and rows, on the line
// shown at the display position. Shapes 0 (elliptical arc), 3 (bracket with
// two hooks), 4 (bracket open to the right) and 5 (plain line) take the
// circle and bracket path, every other shape the curve path. The moves made
// to the end columns are written back into x1 and x2. The circle and bracket
// path sets out to 0 and returns the arc's height above the start row in
// rows; the curve path returns 0.
float DrawArc(float& x1, float y1, float& x2, float y2, int displayPosition, int shape, int32_t& out,
              float a1 = 0, float r1 = 0, float a2 = 0, float r2 = 0);
// The same, its ink named as the item drawn last: the second stroke of a
// hairpin, which is one item with its first.
float DrawArcOfTheSameItem(float& x1, float y1, float& x2, float y2, int displayPosition, int shape, int32_t& out,
                           float a1 = 0, float r1 = 0, float a2 = 0, float r2 = 0);

// The curve path; 1 when it drew, 0 when the two ends share a pixel column.
int DrawBezierArc(float& x1, float y1, float& x2, float y2, int displayPosition, float a1, float r1,
                  float a2, float r2);

// What the curve path draws, without drawing it: BezierPoints set to the
// curve's four points; false (and nothing set) when the two ends share a
// pixel column. The ends' x are those of grid line xLine (by default the
// line shown at displayPosition), their y those of displayPosition.
bool PlaceBezierArc(float& x1, float y1, float& x2, float y2, int displayPosition, float a1, float r1, float a2,
                    float r2, int xLine = -1);

// Strokes the four points of BezierPoints as a curve on the window, or on
// the output while printing (thicker in the middle than at its ends).
void StrokeCurve();

// A tie from x1 to x2 (twips), its ends at height y (twips): a flat curve
// whose middle stands `height` twips above its ends (or below them).
void DrawTieCurve(double x1, double x2, double y, double height, bool above);
