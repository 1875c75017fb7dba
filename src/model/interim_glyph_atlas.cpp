// Interim glyph atlas routines (replaced by the glyph module on merge).
#include "model/glyph_atlas.h"

#include <cmath>

#include "engraving/surfaces.h"
#include "model/layout_values.h"

VbArray<GlyphRect, 0, 300> GlyphRects;

void BitBltGlyph(Surface& dest, int32_t px, int32_t py, int32_t g) {
  dest.DrawMusicChar("Tvfontw1", g, 20 * Zoom, px * 15.0, py * 15.0);
}

void DrawGlyph(Surface& target, double x, double y, int32_t code) {
  if (target.IsPrinter()) {
    x = std::round(x / target.TwipsPerPixelX()) * target.TwipsPerPixelX();
    y = std::round(y / target.TwipsPerPixelY()) * target.TwipsPerPixelY();
  } else {
    x = std::round(x / 15) * 15;
    y = std::round(y / 15) * 15;
  }
  target.DrawMusicChar(target.FontName, code, target.FontSize, x, y);
}

bool IsPrinterTarget(Surface* s) { return s != nullptr && s->IsPrinter(); }

double GlyphWidthPixels(Surface& dc, int32_t code) {
  return dc.TextWidth(std::string(1, static_cast<char>(code & 0x7f))) / dc.TwipsPerPixelX();
}

double GlyphHeight(const std::string& font, double size, int32_t code) {
  if (OutputTarget == nullptr) return 0;
  OutputTarget->FontName = font;
  OutputTarget->FontSize = size;
  return OutputTarget->TextHeight(std::string(1, static_cast<char>(code & 0x7f)));
}

double GlyphWidthTwips(const std::string&, double, int32_t code) {
  if (OutputTarget == nullptr) return 0;
  double tpp = OutputTarget->IsPrinter() ? OutputTarget->TwipsPerPixelX() : 15;
  return GlyphWidthPixels(*OutputTarget, code) * tpp;
}

double GlyphWidthScaled(const std::string& font, double size, int32_t code, double factor) {
  if (OutputTarget == nullptr) return 0;
  return factor * GlyphWidthTwips(font, size, code) / OutputTarget->TwipsPerPixelX();
}

double PrinterScale() { return 1; }
