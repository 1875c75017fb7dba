// The glyph output step of the renderer: a cell sets CurrentGlyph (and, where
// it needs them, the two shifts) and draws the glyph on its point.
#pragma once

#include <cstdint>

extern int32_t CurrentGlyph;
// Shifts of the next glyph, in screen pixels (positive x moves left, positive
// y moves up); for the short line 81 x is in twips and y in rows, downward.
extern double GlyphShiftX, GlyphShiftY;

// Draws CurrentGlyph centred on the cell's point (x, y) in twips, honouring
// the shifts, then sets both shifts back to 0.
void DrawCurrentGlyph(int32_t x, int32_t y);
