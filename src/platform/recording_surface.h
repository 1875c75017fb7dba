// A surface for tests: it draws nothing and records every operation with its
// positions in twips (and device pixels where the operation works in them),
// the colour, pen and font in force. Text is measured as a real surface of
// the same resolution would measure it.
#pragma once

#include <string>
#include <vector>

#include "platform/ink_tag.h"
#include "platform/surface.h"

struct SurfaceOp {
  std::string kind;  // "Cls", "Print", "TextOut", "Line", "Box", "FillBox", "Circle", "PSet",
                     // "PolyBezier", "MusicChar", "AndCopy"
  double x = 0, y = 0;    // twips (first point, text cell's top-left, centre)
  double x2 = 0, y2 = 0;  // twips (second point)
  std::string text;       // printed text
  std::string font;       // font in force (or the music font drawn)
  double size = 0;        // font size in points
  bool bold = false, italic = false;
  double scaleX = 1;      // TextScaleX in force
  uint32_t color = 0;
  int drawWidth = 1, drawStyle = 0, fillStyle = 1;
  int code = 0;                      // music character code
  double radius = 0, start = 0, end = 0, aspect = 1;
  std::vector<double> xs, ys;        // PolyBezier points, twips
  int srcX = 0, srcY = 0, width = 0, height = 0;  // AndCopy source rectangle, pixels
  int px = 0, py = 0;                // device pixels (TextOut, AndCopy destination)
  InkTag ink;                        // what the item belongs to (InkOwner as it was drawn)
};

class RecordingSurface : public Surface {
 public:
  explicit RecordingSurface(double twipsPerPixel = 15.0, bool printer = false, int printQuality = 0)
      : tpp_(twipsPerPixel), printer_(printer), quality_(printQuality) {}

  std::vector<SurfaceOp> ops;
  // The operations of one kind, in order.
  std::vector<SurfaceOp> OpsOfKind(const std::string& kind) const;

  double TwipsPerPixelX() const override { return tpp_; }
  double TwipsPerPixelY() const override { return tpp_; }
  bool IsPrinter() const override { return printer_; }
  int PrintQuality() const override { return quality_; }

  void Cls() override;
  void Print(const std::string& text) override;
  double TextWidth(const std::string& text) override;
  double TextHeight(const std::string& text) override;
  void Line(double x1, double y1, double x2, double y2, uint32_t color, bool box = false,
            bool fill = false) override;
  void Circle(double x, double y, double radius, uint32_t color, double start = 0, double end = 0,
              double aspect = 1.0) override;
  void PSet(double x, double y, uint32_t color) override;
  void PolyBezier(const double* xs, const double* ys, int count) override;
  void DrawMusicChar(const std::string& font, int code, double size, double x, double y) override;
  void TextOutPixels(int px, int py, const std::string& text) override;
  double CharWidthPixels(int code) override;
  void AndCopy(const ImageSurface& source, int srcX, int srcY, int width, int height, int dstX,
               int dstY) override;

 private:
  SurfaceOp Base(const char* kind) const;
  double tpp_;
  bool printer_;
  int quality_;
};
