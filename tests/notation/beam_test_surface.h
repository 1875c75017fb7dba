// A drawing surface for the beam tests that records every line in twips.
#pragma once

#include <string>
#include <vector>

#include "platform/surface.h"

class ImageSurface;

// One recorded call of Line, in the twips the caller passed; width is a pen width, not a length.
struct RecordedLine {
  double x1, y1, x2, y2;
  uint32_t color;
  int width;
};

class BeamTestSurface : public Surface {
 public:
  std::vector<RecordedLine> lines;
  // Read on each measuring call, so a test can change it between two drawings. TextWidth
  // multiplies it by 15 twips per pixel: at the default 10, a string of size 2 measures 10 * 15 *
  // 2 = 300.
  double headWidthPixels = 10;

  double TwipsPerPixelX() const override { return 15; }
  double TwipsPerPixelY() const override { return 15; }
  void Cls() override { lines.clear(); }
  void Print(const std::string&) override {}
  double TextWidth(const std::string& text) override { return headWidthPixels * 15 * static_cast<double>(text.size()); }
  double TextHeight(const std::string&) override { return 240; }
  void Line(double x1, double y1, double x2, double y2, uint32_t color, bool, bool) override {
    // DrawWidth is copied at the time of the call, so a later change leaves earlier records alone.
    // The two bool arguments are dropped, and lines differing only in them are recorded alike.
    lines.push_back({x1, y1, x2, y2, color, DrawWidth});
  }
  void Circle(double, double, double, uint32_t, double, double, double) override {}
  void PSet(double, double, uint32_t) override {}
  void PolyBezier(const double*, const double*, int) override {}
  void DrawMusicChar(const std::string&, int, double, double, double) override {}
  // Device-pixel calls of richer surface layers; the beams never use them.
  void TextOutPixels(int, int, const std::string&) override {}
  double CharWidthPixels(int) override { return headWidthPixels; }
  void AndCopy(const ImageSurface&, int, int, int, int, int, int) override {}
};
