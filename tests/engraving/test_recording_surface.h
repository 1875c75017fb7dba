// A surface for the drawing tests: records every operation with the pen and
// font in force, and measures text with fixed, simple metrics.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "platform/image_surface.h"
#include "platform/surface.h"

struct DrawOp {
  enum Kind { kCls, kPrint, kLine, kCircle, kPSet, kBezier, kChar } kind = kCls;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string text;  // printed text
  std::string font;
  double size = 0;
  bool bold = false;
  int code = 0;      // music character
  int width = 0;     // pen width
  uint32_t color = 0;
  bool box = false;
  int fillStyle = 1;
};

class TestRecordingSurface : public Surface {
 public:
  explicit TestRecordingSurface(bool printer = false, double twipsPerPixel = 15)
      : printer_(printer), tpp_(twipsPerPixel) {}

  std::vector<DrawOp> ops;
  // Called before an operation is recorded; a test may throw from it.
  std::function<void(const DrawOp&)> before;

  double TwipsPerPixelX() const override { return tpp_; }
  double TwipsPerPixelY() const override { return tpp_; }
  bool IsPrinter() const override { return printer_; }

  void Cls() override { Add(Make(DrawOp::kCls)); }
  void Print(const std::string& text) override {
    DrawOp op = Make(DrawOp::kPrint);
    op.x1 = CurrentX;
    op.y1 = CurrentY;
    op.text = text;
    Add(op);
    CurrentX += TextWidth(text);
  }
  // Every character is 10 twips per point wide and 20 twips per point high.
  double TextWidth(const std::string& text) override { return Chars(text) * FontSize * 10; }
  double TextHeight(const std::string&) override { return FontSize * 20; }
  void Line(double x1, double y1, double x2, double y2, uint32_t color, bool box, bool) override {
    DrawOp op = Make(DrawOp::kLine);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2, op.color = color, op.box = box;
    Add(op);
  }
  void Circle(double x, double y, double r, uint32_t color, double, double, double) override {
    DrawOp op = Make(DrawOp::kCircle);
    op.x1 = x, op.y1 = y, op.x2 = r, op.color = color;
    Add(op);
  }
  void PSet(double x, double y, uint32_t color) override {
    DrawOp op = Make(DrawOp::kPSet);
    op.x1 = x, op.y1 = y, op.color = color;
    Add(op);
  }
  void PolyBezier(const double*, const double*, int) override { Add(Make(DrawOp::kBezier)); }
  void DrawMusicChar(const std::string& font, int code, double size, double x, double y) override {
    DrawOp op = Make(DrawOp::kChar);
    op.font = font, op.code = code, op.size = size, op.x1 = x, op.y1 = y;
    Add(op);
  }

  // Device-pixel text and atlas copies are recorded as music characters: a
  // text's first byte is its code; an atlas copy is the glyph whose rectangle
  // starts at the source corner, at 20 points scaled by Zoom.
  void TextOutPixels(int px, int py, const std::string& text) override {
    DrawOp op = Make(DrawOp::kChar);
    op.font = FontName, op.size = FontSize, op.x1 = px * tpp_, op.y1 = py * tpp_;
    op.code = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    Add(op);
  }
  double CharWidthPixels(int) override { return FontSize * 10 / tpp_; }
  void AndCopy(const ImageSurface&, int srcX, int srcY, int, int, int dstX, int dstY) override {
    DrawOp op = Make(DrawOp::kChar);
    op.font = "Tvfontw1", op.size = 20 * Zoom, op.x1 = dstX * tpp_, op.y1 = dstY * tpp_;
    for (int g = 0; g <= 300; ++g)
      if (GlyphRects(g).width > 0 && GlyphRects(g).x == srcX && GlyphRects(g).y == srcY) {
        op.code = g;
        break;
      }
    Add(op);
  }

  std::vector<DrawOp> Of(DrawOp::Kind k) const {
    std::vector<DrawOp> out;
    for (const auto& op : ops)
      if (op.kind == k) out.push_back(op);
    return out;
  }
  std::vector<DrawOp> Chars(int code) const {
    std::vector<DrawOp> out;
    for (const auto& op : ops)
      if (op.kind == DrawOp::kChar && op.code == code) out.push_back(op);
    return out;
  }
  std::vector<DrawOp> Prints(const std::string& text) const {
    std::vector<DrawOp> out;
    for (const auto& op : ops)
      if (op.kind == DrawOp::kPrint && op.text == text) out.push_back(op);
    return out;
  }
  // Vertical lines at x (within half a twip).
  std::vector<DrawOp> VerticalLinesAt(double x) const {
    std::vector<DrawOp> out;
    for (const auto& op : ops)
      if (op.kind == DrawOp::kLine && !op.box && op.x1 == op.x2 && op.x1 > x - 0.5 && op.x1 < x + 0.5)
        out.push_back(op);
    return out;
  }

 private:
  static int Chars(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }
  DrawOp Make(DrawOp::Kind k) const {
    DrawOp op;
    op.kind = k;
    op.font = FontName;
    op.size = FontSize;
    op.bold = FontBold;
    op.width = DrawWidth;
    op.color = ForeColor;
    op.fillStyle = FillStyle;
    return op;
  }
  void Add(const DrawOp& op) {
    if (before) before(op);
    ops.push_back(op);
  }
  bool printer_;
  double tpp_;
};
