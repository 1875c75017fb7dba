// Least main-window surface until the real picture surface is in place: it
// keeps the pen position and measures nothing.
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

BlankSurface g_blank;
Surface* g_main = &g_blank;

}  // namespace

Surface& MainSurface() { return *g_main; }

Surface* SetMainSurface(Surface* s) {
  Surface* old = g_main;
  g_main = s ? s : &g_blank;
  return old;
}
