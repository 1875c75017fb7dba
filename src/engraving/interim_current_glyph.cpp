// Interim: the glyph output step lands with the page renderer.
#include "engraving/current_glyph.h"

#include "engraving/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "platform/vb.h"

// Draws one music glyph, or a plain level line for number 81, centred on a point given in twips.
// CurrentGlyph and the shifts are set before the call, and the shifts serve that call alone.
int32_t CurrentGlyph = 0;
double GlyphShiftX = 0, GlyphShiftY = 0;

void DrawCurrentGlyph(int32_t x, int32_t y) {
  Surface* s = PrintFlag == 1 ? OutputTarget : MainSurface;
  const int g = CurrentGlyph;
  if (s != nullptr) {
    if (g == 81) {
      double yy = y + GlyphShiftY * RowSpacing;
      s->Line(x - DigitHalfWidth + GlyphShiftX, yy, x + DigitHalfWidth + GlyphShiftX, yy, s->ForeColor);
    } else {
      const GlyphRect& r = GlyphRects(g >= 0 && g <= 300 ? g : 0);
      double sx = (g >= 34 && g <= 43) ? 0 : GlyphShiftX;
      double sy = (g >= 34 && g <= 43) ? 0 : GlyphShiftY;
      // Snaps to whole pixels of 15 twips: x 300, width 10 and no shift give pixel 15, drawn at
      // 225.
      double px = vb::RoundHalfEven(x / 15.0 - r.width / 2.0 - sx);
      double py = vb::RoundHalfEven(y / 15.0 - r.height / 2.0 - sy);
      s->DrawMusicChar("Tvfontw1", g, 20 * Zoom, px * 15, py * 15);
    }
  }
  GlyphShiftX = 0;
  GlyphShiftY = 0;
}
