// Interim: the glyph atlas and the character metrics land with the glyph layer.
#include <string>

#include "engraving/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "platform/vb.h"

VbArray<GlyphRect, 0, 300> GlyphRects;

void BuildGlyphAtlas(int32_t&) {}

void DrawGlyph(Surface* target, double x, double y, int code) {
  if (target == nullptr) return;
  double tpp = target->IsPrinter() ? target->TwipsPerPixelX() : 15.0;
  double tppY = target->IsPrinter() ? target->TwipsPerPixelY() : 15.0;
  target->DrawMusicChar(target->FontName, code, target->FontSize, vb::RoundHalfEven(x / tpp) * tpp,
                        vb::RoundHalfEven(y / tppY) * tppY);
}

double GlyphWidthPixels(Surface* dc, int code) {
  if (dc == nullptr) return 0;
  return dc->TextWidth(std::string(1, static_cast<char>(code))) / dc->TwipsPerPixelX();
}

double GlyphWidthTwips(const char*, double, int code) {
  if (OutputTarget == nullptr) return 0;
  double tpp = OutputTarget->IsPrinter() ? OutputTarget->TwipsPerPixelX() : 15.0;
  return GlyphWidthPixels(OutputTarget, code) * tpp;
}

double GlyphHeight(const char* font, double size, int code) {
  if (OutputTarget == nullptr) return 0;
  OutputTarget->FontName = font;
  OutputTarget->FontSize = size;
  return OutputTarget->TextHeight(std::string(1, static_cast<char>(code)));
}

bool IsPrinterTarget(Surface* s) { return s != nullptr && s->IsPrinter(); }

double PrinterScale() { return 1.0; }
