#include "editing/hover_sprite.h"

#include "engraving/glyph_output.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "platform/vb.h"

ImageSurface HoverOverlay;
HoverPatchRect HoverPatch;
int32_t HoverRevision = 0;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kHalfWidth = 20;   // pixels each side of the sprite's centre
constexpr int kHalfHeight = 70;

// Whitens the strip of the overlay under the patch: the ledger lines of a
// row far above or below the staff reach past the patch.
void ClearPatch() {
  if (HoverPatch.Empty()) return;
  HoverOverlay.Line(HoverPatch.Left * 15.0, 0, (HoverPatch.Left + HoverPatch.Width) * 15.0,
                    HoverOverlay.HeightPixels() * 15.0, kWhite, true, true);
  HoverPatch = {};
}

}  // namespace

void HideHoverSprite() {
  if (HoverPatch.Empty()) return;
  ClearPatch();
  ++HoverRevision;
}

void ShowHoverSprite(int32_t hx, int32_t hy, int32_t g, int32_t column, int32_t row, int32_t line,
                     int32_t position) {
  HoverOverlay.Resize(MainPicture.WidthPixels(), MainPicture.HeightPixels());
  ClearPatch();
  if (GlyphRects.InRange(g)) {
    const GlyphRect& r = GlyphRects(g);
    BitBltGlyph(HoverOverlay, vb::CLng(hx - r.width / 2.0), vb::CLng(hy - r.height / 2.0), g);
  }
  // The ledger lines go where the page's lines go, drawn into the overlay.
  Surface* page = MainSurface;
  MainSurface = &HoverOverlay;
  const uint32_t colour = HoverOverlay.ForeColor;
  HoverOverlay.ForeColor = 0;
  DrawLedgerLines(column, row, line, position, 0, 1);
  HoverOverlay.ForeColor = colour;
  MainSurface = page;
  HoverPatch = {hx - kHalfWidth, hy - kHalfHeight, 2 * kHalfWidth, 2 * kHalfHeight};
  ++HoverRevision;
}
