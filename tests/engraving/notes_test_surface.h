// A recording surface for the engraving tests: it keeps every line, music
// glyph, text and circle drawn on it, in twips.
#pragma once

#include <string>
#include <vector>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "platform/image_surface.h"
#include "platform/surface.h"

// Each drawing call appends to the list of its kind, so order is kept within a list but not
// between lists. Font, size, position and line width are taken from the surface's state at the
// moment of the call.
class NotesTestSurface : public Surface {
 public:
  struct LineOp {
    double x1, y1, x2, y2;
    uint32_t color;
    int width;
  };
  struct GlyphOp {
    std::string font;
    int code;
    double x, y, size;
  };
  struct TextOp {
    std::string text, font;
    double x, y, size;
  };
  struct CircleOp {
    double x, y, radius;
  };

  // The scale matters only to the calls that work in device pixels; the others record their twips
  // unchanged.
  explicit NotesTestSurface(bool printer = false, double twipsPerPixel = 15)
      : printer_(printer), tpp_(twipsPerPixel) {}

  // Every character measures kCharWidth wide and kCharHeight high.
  static constexpr double kCharWidth = 150;
  static constexpr double kCharHeight = 240;

  std::vector<LineOp> lines;
  std::vector<GlyphOp> glyphs;
  std::vector<TextOp> texts;
  std::vector<CircleOp> circles;

  void Clear() {
    lines.clear();
    glyphs.clear();
    texts.clear();
    circles.clear();
  }
  // Matches by code alone, whatever the font, and returns copies in drawing order.
  std::vector<GlyphOp> GlyphsOf(int code) const {
    std::vector<GlyphOp> out;
    for (const auto& g : glyphs)
      if (g.code == code) out.push_back(g);
    return out;
  }

  double TwipsPerPixelX() const override { return tpp_; }
  double TwipsPerPixelY() const override { return tpp_; }
  bool IsPrinter() const override { return printer_; }
  void Cls() override { Clear(); }
  void Print(const std::string& text) override {
    texts.push_back({text, FontName, CurrentX, CurrentY, FontSize});
    // Moves the pen as printing does, so a second text follows the first: two bytes advance it by
    // 300 twips.
    CurrentX += TextWidth(text);
  }
  // Counts bytes, so a multibyte character is as wide as its number of bytes.
  double TextWidth(const std::string& text) override { return kCharWidth * static_cast<double>(text.size()); }
  double TextHeight(const std::string&) override { return kCharHeight; }
  void Line(double x1, double y1, double x2, double y2, uint32_t color, bool, bool) override {
    lines.push_back({x1, y1, x2, y2, color, DrawWidth});
  }
  void Circle(double x, double y, double radius, uint32_t, double, double, double) override {
    circles.push_back({x, y, radius});
  }
  // Points and curves leave no record, so a test cannot see them here.
  void PSet(double, double, uint32_t) override {}
  void PolyBezier(const double*, const double*, int) override {}
  // Device-pixel text and atlas copies are kept as glyphs: a text's first
  // byte is its code; an atlas copy is the glyph whose rectangle starts at the
  // source corner.
  void TextOutPixels(int px, int py, const std::string& text) override {
    // The cast keeps codes above 127, such as 141, from turning negative where char is signed.
    glyphs.push_back({FontName, text.empty() ? 0 : static_cast<unsigned char>(text[0]), px * TwipsPerPixelX(),
                      py * TwipsPerPixelY(), FontSize});
  }
  double CharWidthPixels(int) override { return kCharWidth / TwipsPerPixelX(); }
  void AndCopy(const ImageSurface&, int srcX, int srcY, int, int, int dstX, int dstY) override {
    int code = 0;
    // The source corner must be unique to a glyph, as the first match wins. In the EngravingTest
    // atlas, glyph 141 starts at (141 % 20) * 80 = 80 and (141 / 20) * 80 = 560. A corner that
    // matches no rectangle is recorded as code 0.
    for (int g = 0; g <= 300; ++g)
      if (GlyphRects(g).width > 0 && GlyphRects(g).x == srcX && GlyphRects(g).y == srcY) {
        code = g;
        break;
      }
    // A copy carries neither font nor size, so both are filled in here, the size from the current
    // Zoom.
    glyphs.push_back({"Tvfontw1", code, dstX * TwipsPerPixelX(), dstY * TwipsPerPixelY(), 20.0 * Zoom});
  }
  void DrawMusicChar(const std::string& font, int code, double size, double x, double y) override {
    glyphs.push_back({font, code, x, y, size});
  }

 private:
  bool printer_;
  double tpp_;
};
