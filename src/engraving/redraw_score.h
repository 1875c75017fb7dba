// The page renderer: one pass turns the score grid into the drawn page, on
// the pass surface (engraving/pass_surface.h): the main window or, while a
// page is printed or previewed, that page.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/surface.h"
#include "platform/vb_array.h"

// Repaints the whole visible page (column 0) or columns column - 1 ..
// column + 1 of every shown line over the existing picture. Only the fourth
// argument is read.
void RedrawScore(int32_t a, int32_t b, int32_t d, int32_t column);
// The whole visible page: RedrawScore with column 0.
inline void RedrawWholePage() { RedrawScore(0, 0, 0, 0); }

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

// The lyric verses of the line being drawn (a text splits into at most
// twelve verses; the first ten are drawn).
extern VbArray<std::string, 0, 11> LyricVerses;

// The cell the pass is at: column, row, grid line, display position, part
// and the cell's point in twips. The cell drawings read it directly.
struct RedrawCellState {
  int32_t Column = 0, Row = 0, Line = 0, Shown = 0, Part = 0;
  int32_t X = 0, Y = 0;
};
extern RedrawCellState Pass;
// The two angles and two radii the pass hands to the curves it draws.
extern float PassArcA1, PassArcR1, PassArcA2, PassArcR2;

// The preparation of the current cell before its drawing: the digit glyph
// and the cursor sprite's offsets of digits and code 20, and the palette
// symbols.
struct ScoreCell;
void PrepareCell(const ScoreCell& cell);

// Gives the line the two cells every drawn line opens with where they are
// missing: the line-start cell (code 19 in row 5 of FirstColumn) and the
// system-start bar (code 252 in row 45 of FirstColumn - 1), each counted in
// its column.
void GiveLineItsStarts(int32_t line);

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
