// Interim: the clef and key drawing lands with the renderer; the clef glyph only.
#include "engraving/clef_key_drawing.h"

#include "engraving/surfaces.h"
#include "model/layout_values.h"

void DrawLineStartClef(uint8_t& clef, int16_t&, int32_t x, int32_t y, int32_t) {
  Surface* s = PrintFlag == 1 ? OutputTarget : MainSurface;
  int glyph = clef == 2 ? 165 : (clef == 1 || clef == 4 || clef == 5) ? 166 : clef == 0 ? 164 : 167;
  if (s != nullptr) s->DrawMusicChar("Tvfontw1", glyph, 20 * Zoom, x, y);
}
