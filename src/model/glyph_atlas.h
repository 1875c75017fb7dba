// The glyph atlas and the glyph metrics.
#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"
#include "platform/vb_array.h"

struct GlyphRect {
  int32_t x = 0, y = 0, width = 0, height = 0;  // atlas pixels
};
extern VbArray<GlyphRect, 0, 300> GlyphRects;

// Copies glyph g of the atlas to dest with its top-left at pixel (px, py),
// combining by AND.
void BitBltGlyph(Surface& dest, int32_t px, int32_t py, int32_t g);
void DrawGlyph(Surface& target, double x, double y, int32_t code);
bool IsPrinterTarget(Surface* s);
double GlyphWidthPixels(Surface& dc, int32_t code);
double GlyphHeight(const std::string& font, double size, int32_t code);
double GlyphWidthTwips(const std::string& font, double size, int32_t code);
double GlyphWidthScaled(const std::string& font, double size, int32_t code, double factor);
double PrinterScale();
