// A surface for the arc tests that records what is drawn on it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/image_surface.h"
#include "platform/surface.h"

// Each recorded call appends one entry to its own vector in call order, so a test can tell the
// first stroke from the second by index. The order between different kinds of operation is not
// kept. Points, music characters, pixel text and bitmap copies are dropped.
class ArcTestSurface : public Surface {
 public:
  struct LineOp {
    double x1, y1, x2, y2;
  };
  struct CircleOp {
    double x, y, radius, start, end, aspect;
  };
  struct BezierOp {
    std::array<double, 4> xs, ys;
    int width;
  };
  struct PrintOp {
    std::string text;
    double x, y, size;
    std::string font;
  };

  explicit ArcTestSurface(double twipsPerPixel = 15, bool printer = false)
      : tpp_(twipsPerPixel), printer_(printer) {}

  double TwipsPerPixelX() const override { return tpp_; }
  double TwipsPerPixelY() const override { return tpp_; }
  bool IsPrinter() const override { return printer_; }
  void Cls() override { Clear(); }
  void Print(const std::string& text) override {
    // The position and font are read before the advance, so the entry holds where the text starts.
    prints.push_back({text, CurrentX, CurrentY, FontSize, FontName});
    CurrentX += 100;
  }
  // The width ignores the text and equals the advance in Print: a text centred on x starts at x -
  // 50.
  double TextWidth(const std::string&) override { return 100; }
  double TextHeight(const std::string&) override { return 180; }
  void Line(double x1, double y1, double x2, double y2, uint32_t, bool, bool) override {
    lines.push_back({x1, y1, x2, y2});
  }
  void Circle(double x, double y, double radius, uint32_t, double start, double end,
              double aspect) override {
    circles.push_back({x, y, radius, start, end, aspect});
  }
  void PSet(double, double, uint32_t) override {}
  void PolyBezier(const double* xs, const double* ys, int count) override {
    BezierOp op{};
    // One cubic curve has four points. Further points are ignored, and with fewer the rest stay
    // zero because op is value-initialised.
    for (int i = 0; i < 4 && i < count; ++i) {
      op.xs[i] = xs[i];
      op.ys[i] = ys[i];
    }
    // The pen is a property of the surface that can change between strokes, so its width is copied
    // with each curve.
    op.width = DrawWidth;
    beziers.push_back(op);
  }
  void DrawMusicChar(const std::string&, int, double, double, double) override {}
  void TextOutPixels(int, int, const std::string&) override {}
  double CharWidthPixels(int) override { return 0; }
  void AndCopy(const ImageSurface&, int, int, int, int, int, int) override {}

  void Clear() {
    lines.clear();
    circles.clear();
    beziers.clear();
    prints.clear();
  }

  std::vector<LineOp> lines;
  std::vector<CircleOp> circles;
  std::vector<BezierOp> beziers;
  std::vector<PrintOp> prints;

 private:
  double tpp_;
  bool printer_;
};
