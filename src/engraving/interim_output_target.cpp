// Interim: the print and preview surfaces land with the glyph layer.
#include "engraving/surfaces.h"

namespace {

// Holds the surface that output is drawn on, so that OutputTarget always has one to return: until
// another is set, a blank one takes the calls, draws nothing and measures text as zero.
class BlankTarget : public Surface {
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

BlankTarget g_blankTarget;
Surface* g_target = &g_blankTarget;

}  // namespace

Surface& OutputTarget() { return *g_target; }

// Returns the surface it replaces, so a caller can put it back afterwards; null selects the blank
// one. Only the pointer is kept, so the surface must outlive its time as target.
Surface* SetOutputTarget(Surface* s) {
  Surface* old = g_target;
  g_target = s ? s : &g_blankTarget;
  return old;
}
