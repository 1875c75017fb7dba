/*
 * Draws the current tool's glyph into an overlay surface and records in HoverPatch which rectangle
 * of it is in use. Showing a sprite first wipes the strip under the old patch, then draws glyph,
 * caption and ledger lines, and stores the new patch last, so HoverPatch has to describe the
 * previous sprite until that wipe is done. HoverRevision goes up with each sprite shown or taken
 * off.
 */
#include "editing/hover_sprite.h"

#include <algorithm>

#include "editing/tool_state.h"
#include "engraving/glyph_output.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

ImageSurface HoverOverlay;
HoverPatchRect HoverPatch;
int32_t HoverRevision = 0;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kHalfWidth = 20;   // pixels each side of the sprite's centre
constexpr int kHalfHeight = 70;
constexpr int kPlainCursor = 120;

void Blit(int32_t hx, int32_t hy, int32_t g) {
  if (!GlyphRects.InRange(g)) return;
  const GlyphRect& r = GlyphRects(g);
  BitBltGlyph(HoverOverlay, vb::CLng(hx - r.width / 2.0), vb::CLng(hy - r.height / 2.0), g);
}

// The staff note tool's note: head and stem with its flags, or the rest.
void BlitStaffNote(int32_t hx, int32_t hy) {
  const int value = NoteValueCode;
  if (NoteHeadDigit == 2) {
    int halvings = 0;
    // Counts the halvings down to 3 to pick the rest glyph: value 3 gives 155, and 48 goes 24, 12,
    // 6, 3, four halvings, so 159.
    for (int v = value; v > 3; v /= 2) ++halvings;
    Blit(hx, hy, 155 + halvings);
    return;
  }
  const int head = NoteHeadDigit == 1 ? (value == 3 ? 142 : value == 6 ? 140 : 141) : 141 + NoteHeadDigit;
  Blit(hx, hy, head);
  static constexpr int kValues[] = {6, 12, 24, 48, 96, 192};
  static constexpr int kStems[] = {134, 134, 135, 136, 137, 138};
  // Value 3 is not in the table and so gets a head without a stem; 6 and 12 share stem 134.
  for (int i = 0; i < 6; ++i)
    if (kValues[i] == value) Blit(hx, hy, kStems[i]);
}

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
  // With no sprite showing, the revision stays as it is, so repeated calls cause no repaint.
  if (HoverPatch.Empty()) return;
  ClearPatch();
  ++HoverRevision;
}

std::string HoverToolCaption() {
  // The tests run in order and the first tool that is on gives the name.
  if (CurrentGlyph != kPlainCursor) return {};
  if (Sz(kSlurTool) != 0) return "圆滑线";
  if (Sz(kTieTool) != 0) return "延音线";
  if (Sz(kTupletTool) != 0) return "连音";
  if (Sz(kHairpinTool) != 0) return "渐强渐弱";
  if (Sz(kVoltaTool) != 0) return "跳房子";
  if (Sz(kCopyClicks) != 0) return "复制";
  if (Sz(kPasteMode) != 0) return "粘贴";
  if (Sz(kInsertAllVoices) != 0 || Sz(kInsertInBar) != 0) return "插入";
  if (Sz(kDeleteAllVoices) != 0 || Sz(kDeleteInBar) != 0) return "删除";
  if (Sz(kManualGroupClicks) != 0) return "组合";
  if (Sz(kDragMode) == 1) return "拖动";
  if (CurrentTool == 210) return "调号";
  return {};
}

void ShowHoverSprite(int32_t hx, int32_t hy, int32_t column, int32_t row, int32_t line, int32_t position) {
  if (HoverOverlay.PixelRatio() != MainPicture.PixelRatio()) {
    // An emptied patch makes the ClearPatch below return at once, as its pixels were measured at
    // the old ratio.
    HoverPatch = {};
    HoverOverlay.SetPixelRatio(MainPicture.PixelRatio());
  }
  HoverOverlay.Resize(MainPicture.WidthPixels(), MainPicture.HeightPixels());
  ClearPatch();
  int width = 2 * kHalfWidth;
  if (CurrentTool == 5 && CurrentGlyph == kPlainCursor && Sz(kEntryMode) == 0) {
    BlitStaffNote(hx, hy);
  } else {
    Blit(hx, hy, CurrentGlyph);
    const std::string caption = HoverToolCaption();
    if (!caption.empty()) {
      HoverOverlay.FontName = TextFont;
      HoverOverlay.FontSize = 9;
      HoverOverlay.FontBold = false;
      HoverOverlay.FontItalic = false;
      HoverOverlay.ForeColor = 0;
      HoverOverlay.CurrentX = (hx + 8) * 15.0;
      HoverOverlay.CurrentY = (hy - 22) * 15.0;
      const double textWidth = HoverOverlay.TextWidth(caption) / 15.0;
      HoverOverlay.Print(caption);
      // The patch starts 20 pixels left of the centre and the caption 8 right of it: a 30-pixel
      // caption needs 20 + 8 + 30 + 2 = 60 instead of 40.
      width = std::max(width, kHalfWidth + 8 + static_cast<int>(textWidth) + 2);
    }
  }
  // The ledger lines go where the page's lines go, drawn into the overlay.
  Surface* page = MainSurface;
  MainSurface = &HoverOverlay;
  const uint32_t colour = HoverOverlay.ForeColor;
  HoverOverlay.ForeColor = 0;
  DrawLedgerLines(column, row, line, position, 0, 1);
  HoverOverlay.ForeColor = colour;
  // Without this, later drawing through MainSurface would land in the overlay.
  MainSurface = page;
  HoverPatch = {hx - kHalfWidth, hy - kHalfHeight, width, 2 * kHalfHeight};
  ++HoverRevision;
}
