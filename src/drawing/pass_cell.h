// The state of the page pass that every drawing reads and sets: the cell the
// pass is at, the glyph to draw next with its shifts, and the glyph output
// that draws it on the pass surface (drawing/pass_surface.h); and the pass's
// error handler, which keeps one failed drawing from stopping the pass.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/surface.h"

// The glyph to draw next, and the shifts the next glyph is drawn with (in
// pixels of 15 twips, positive = left / up; for the short line 81: twips to
// the right and rows down). Both shifts are 0 again after every glyph.
extern int32_t CurrentGlyph;
extern double GlyphShiftX, GlyphShiftY;

// The entry cursor's sprite: offsets of the glyph and its place in the atlas.
struct CursorSpriteRecord {
  int32_t OffsetX = 0, OffsetY = 0, SourceX = 0, SourceY = 0;
};
extern CursorSpriteRecord CursorSprite;

// The cell the pass is at: column, row, grid line, display position, part
// and the cell's point in twips. The cell drawings read it directly.
struct RedrawCellState {
  int32_t Column = 0, Row = 0, Line = 0, Shown = 0, Part = 0;
  int32_t X = 0, Y = 0;
};
extern RedrawCellState Pass;
// The two angles and two radii the pass hands to the curves it draws.
extern float PassArcA1, PassArcR1, PassArcA2, PassArcR2;

// The share of its own width at which the next digit glyph, or the next
// short stroke (glyph 81, a digit's width), is drawn (see DigitWidthShare
// and DigitDashes); the glyph output puts it back to 1 after every glyph.
extern double DigitScaleX;

// Draws CurrentGlyph at the current cell's point (Pass.X, Pass.Y), honouring
// the shifts, then sets both shifts to 0.
void DrawCurrentGlyph();
// Draws CurrentGlyph at the point (x, y) in twips: the cell engravers' way in.
void DrawGlyphAt(int32_t x, int32_t y);

// Prints one character of a music font on s at its current position in its
// current font and size, and moves the position past it.
void PrintMusicChar(Surface& s, int32_t code);

// Raised by the drawing layer when a text or music font cannot be had.
class FontUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The pass's error handler: a font failure tells the user which font is
// missing and falls back to the default note font. Any other fault of a cell
// drawing is a drawing fault: the pass goes on with the next cell, and the
// fault is counted, written to the debug log (category "tonvale.drawing")
// with its text and handed to DrawingFaultProbe, so that it shows.
void HandleRedrawError(const std::exception& e);

// Drawing faults since the program started (a missing font is none).
int64_t DrawingFaultCount();
// Called with the text of each drawing fault as it is counted (tests).
extern std::function<void(const std::string& what)> DrawingFaultProbe;
