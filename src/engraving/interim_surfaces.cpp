// Interim surfaces until the picture surfaces are in place: they keep the
// pen position and measure nothing.
#include "engraving/surfaces.h"

namespace {

class BlankSurface : public Surface {
 public:
  double TwipsPerPixelX() const override { return 15; }
  double TwipsPerPixelY() const override { return 15; }
  void Cls() override { CurrentX = CurrentY = 0; }
  void Print(const std::string&) override {}
  double TextWidth(const std::string&) override { return 0; }
  double TextHeight(const std::string&) override { return 0; }
  void Line(double, double, double, double, uint32_t, bool, bool) override {}
  void Circle(double, double, double, uint32_t, double, double, double) override {}
  void PSet(double, double, uint32_t) override {}
  void PolyBezier(const double*, const double*, int) override {}
  void DrawMusicChar(const std::string&, int, double, double, double) override {}
};

BlankSurface g_blankMain, g_blankOutput;

}  // namespace

Surface* MainSurface = &g_blankMain;
Surface* OutputTarget = &g_blankOutput;
