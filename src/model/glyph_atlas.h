// The hidden picture into which every glyph is drawn once, and its rectangles.
#pragma once

#include <cstdint>

// Rebuilds GlyphAtlas and GlyphRects; the argument is not read.
void BuildGlyphAtlas(int32_t& unused);

class Surface;
// True when the surface is the printer.
bool IsPrinterTarget(Surface& s);
// While printing on the printer, its dots per inch / 300 when that is at
// least 1; 1 in every other case.
double PrinterScale();
