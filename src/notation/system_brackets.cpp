#include "notation/system_brackets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drawing/pass_surface.h"
#include "model/page_settings.h"
#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/music_glyphs.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

namespace {

constexpr int32_t kBraceUpper = 115, kBraceLower = 116, kBracketTop = 117, kBracketBottom = 118;
// The hooks' size of the window's bracket.
constexpr double kBracketSize = 18;
// The brace's cell starts this far left of the staves on the window.
constexpr double kBraceLeft = 155;
// The bracket stands this far (twips) left of where its hooks would be
// centred on the staves' edge, and its stroke reaches this far past the
// outer staff lines: its hooks then stand clear of the staff lines above
// and below the run and clear of the clefs (the treble clef's foot under
// the lowest staff reaches left to where a hook ends). Only the system line
// joins the staves.
constexpr double kBracketShift = 40, kBracketReach = 30;

std::string CharText(int32_t code) { return std::string(1, static_cast<char>(code & 0x7f)); }

int32_t Sys(int32_t line) {
  return static_cast<int32_t>(std::trunc(line / double(Sz(kVoices) == 0 ? 1 : Sz(kVoices))));
}

void PrintAt(Surface& s, int32_t code, double x, double y) {
  s.CurrentX = x;
  s.CurrentY = y;
  PrintMusicChar(s, code);
}

enum class BraceCase { kNone, kWhole, kUpper, kLower };

// The brace's size (points) where the staff in `slot` of the page draws it,
// `span` from row 19 of the staff above to row 27 of its own: at a page's
// top the staff above is on another page and the brace keeps its full size.
double BraceSize(int32_t slot, double span) { return slot == 0 ? 24.0 : 24.0 * span / 1920; }

// How far (twips) a brace of the size reaches left of kBraceLeft: one
// taller than two staves at the 24-point size is wider too, and grows to
// the left, its right edge staying clear of the staff lines.
double BraceGrowth(double size) {
  return std::max(0.0, (MusicGlyphWidth(1, kBraceUpper, size) - MusicGlyphWidth(1, kBraceUpper, 24.0)) * 20);
}

// The bracket's stroke in the surface's pen units: kSystemStartPen pixels
// of the window, the same width in twips on any other surface.
int BracketPen(const Surface& s) {
  const double twips = kSystemStartPen * 15.0;
  return std::max(1, vb::CLng(twips / (s.PenUnitPixels() * s.TwipsPerPixelX())));
}

// The brace is sized to the staves it joins and stands left of them, on
// every surface and whatever the paper and the lines per page.
void DrawBrace(const BarContext& b, double x0) {
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
  // A staff of the run printed alone on paper has no brace: there is
  // nothing for it to join.
  const bool staffLeftOff = b.ShownAbove != b.Shown - 1 || DrawnNeighbour(b.Shown, 1, 252) != b.Shown + 1;
  if (staffLeftOff && (b.StepAbove > 0 || b.KindAbove != 3)) return;
  const double span = b.Y(27) - b.YAbove(19);
  const double top = b.YAbove(19);

  BraceCase which = BraceCase::kNone;
  if ((b.Slot != 0 && b.Slot != b.Visible - 1) || (b.Slot == b.Visible - 1 && b.StepAbove == 0 && b.KindAbove == 3))
    which = BraceCase::kWhole;
  else if (b.Slot == b.Visible - 1 && b.KindBelow == 3)
    which = BraceCase::kUpper;
  else if (b.Slot == 0 && b.KindAbove == 3)
    which = BraceCase::kLower;
  if (which == BraceCase::kNone) return;

  s.FontName = "Tvfontw1";
  s.FontSize = BraceSize(b.Slot, span);
  const double th = s.TextHeight("1");
  const double x = x0 - kBraceLeft - BraceGrowth(s.FontSize), y23 = b.Y(23);
  switch (which) {
    case BraceCase::kWhole:
      PrintAt(s, kBraceUpper, x, top + span / 4 - th / 2);
      PrintAt(s, kBraceLower, x, top + 3 * span / 4 - th / 2);
      break;
    // The half that ends a page, and the half that starts the next.
    case BraceCase::kUpper: PrintAt(s, kBraceUpper, x, y23 - 465); break;
    case BraceCase::kLower: PrintAt(s, kBraceLower, x, y23 - 965); break;
    default: break;
  }
}

// The hooks centred kBracketShift left of the staves' left edge, the stroke
// a third of a hook's width inside them (BracketPen thick), its ends with a
// hook kBracketReach past the run's outer staff lines.
void DrawBracket(const BarContext& b, double edge) {
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
  const double x0 = edge - kBracketShift;
  double top = b.Top, bottom = b.Bottom;

  // The top hook only where the run starts on this page.
  const int32_t first = vb::CLng(Sz(kFirstShown)) + b.FirstSlot, before = DrawnNeighbour(first, -1, 252);
  const int32_t kindFirst = LineGroupKind(first), kindBefore = LineGroupKind(before);
  const bool topHook = kindBefore != kindFirst || Sys(ShownLine(first)) - Sys(ShownLine(before)) > 0;
  const bool bottomHook = !b.GoesOnBelow;
  if (topHook) top -= kBracketReach;
  if (bottomHook) bottom += kBracketReach;

  s.FontName = "Tvfontw1";
  s.FontSize = kBracketSize;
  const double th = s.TextHeight("1");
  const double w117 = s.TextWidth(CharText(kBracketTop));
  const double w118 = s.TextWidth(CharText(kBracketBottom));
  if (topHook) PrintAt(s, kBracketTop, x0 - w117 / 2, top - th / 2);
  if (bottomHook) PrintAt(s, kBracketBottom, x0 - w118 / 2, bottom - th / 2);
  s.DrawWidth = BracketPen(s);
  s.Line(x0 - 0.3 * w117, top + 30, x0 - 0.3 * w117, bottom - 30, s.ForeColor);
}

}  // namespace

void DrawSystemBracket(const BarContext& b) {
  if (CurrentPassSurface().surface == nullptr) return;
  const double x0 = XFromColumn(FirstColumn, b.GridLine);
  if (b.KindHere == 3) DrawBrace(b, x0);
  else DrawBracket(b, x0);
}

double SystemBracketLeft(int32_t kind, double x0, int32_t shown) {
  if (kind == 3) {
    // The brace the staff draws with the staff above it and the one the
    // staff below draws with it, each as wide as the staves it joins are
    // far apart.
    double growth = 0;
    const int32_t first = vb::CLng(Sz(kFirstShown)), visible = std::max(1, VisibleLineCount());
    for (const int32_t at : {shown, DrawnNeighbour(shown, 1, 252)}) {
      if (LineGroupKind(at) != 3) continue;
      const double span = YFromRowLine(27, at) - YFromRowLine(19, DrawnNeighbour(at, -1, 252));
      growth = std::max(growth, BraceGrowth(BraceSize(vb::Mod(at - first, visible), span)));
    }
    return x0 - kBraceLeft - growth;
  }
  // The top hook's cell, and the stroke's left edge (its pen is centred on
  // the line).
  const double w117 = MusicGlyphWidth(1, kBracketTop, kBracketSize) * 20;
  const double halfPen = kSystemStartPen / 2.0 * 15;
  return std::min(x0 - w117 / 2, x0 - 0.3 * w117 - halfPen) - kBracketShift;
}

void DrawSystemStartLine(const BarContext& b) {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return;
  Surface& s = *pass.surface;
  const double x0 = XFromColumn(FirstColumn, b.GridLine);
  s.DrawWidth = PagePen(pass, 3);
  s.Line(x0 + 25, b.Top + 15, x0 + 25, b.Bottom, s.ForeColor);
}
