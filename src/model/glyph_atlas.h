// The hidden picture into which every glyph is drawn once, its rectangles,
// and the small routines that measure and draw single characters.
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

class Surface;

// Rectangle of one glyph inside the atlas, in atlas pixels.
struct GlyphRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
extern VbArray<GlyphRect, 0, 300> GlyphRects;

// Rebuilds GlyphAtlas and GlyphRects; the argument is not read.
void BuildGlyphAtlas(int32_t& unused);
// Draws the one-byte character `code` in the target's current font with its
// cell's top left at (x, y) twips.
void DrawGlyph(Surface* target, double x, double y, int code);
// Width of the character in device pixels in the surface's current font.
double GlyphWidthPixels(Surface* dc, int code);
// Width of the character in OutputTarget's current font, in twips.
double GlyphWidthTwips(const char* font, double size, int code);
// Sets OutputTarget's font and size and returns the character's height there.
double GlyphHeight(const char* font, double size, int code);
// True when the surface is the printer.
bool IsPrinterTarget(Surface* s);
// Printer line-width factor (print quality / 300 while printing to a fine printer).
double PrinterScale();
