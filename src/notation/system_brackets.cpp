#include "notation/system_brackets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engraving/pass_surface.h"
#include "engraving/redraw_score.h"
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

namespace {

constexpr int32_t kBraceUpper = 115, kBraceLower = 116, kBracketTop = 117, kBracketBottom = 118;
// The hooks' size of the window's bracket.
constexpr double kBracketSize = 18;
// The brace's cell starts this far left of the staves on the window.
constexpr double kBraceLeft = 155;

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

void DrawBrace(const BarContext& b, double x0) {
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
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

  // The size, and the places of the halves: of a whole brace, of the upper
  // half that ends a page and of the lower half that starts one. The window
  // sizes the brace to the staves it joins; a page has its sizes and places
  // by paper size and lines per page, the staves' spacing of that page.
  s.FontName = "Tvfontw1";
  s.FontSize = 24.0 * span / 1920;
  const double th = s.TextHeight("1");
  const double y23 = b.Y(23);
  const double wholeUpper = top + span / 4 - th / 2, wholeLower = top + 3 * span / 4 - th / 2;
  const int32_t perPage = vb::CLng(Sz(kLinesPerPage));
  const bool k16 = Sz(kPaper16K) == 1;
  double size = 24.0 * span / 1920, wx = x0 - kBraceLeft, w1 = wholeUpper, w2 = wholeLower;
  double ux = x0 - kBraceLeft, uy = y23 - 465, lx = x0 - kBraceLeft, ly = y23 - 965;
  if (!pass.paper) {
    if (b.Slot == 0) {
      size = 24.0;
      s.FontSize = size;
      const double h = s.TextHeight("1");
      w1 = top + span / 4 - h / 2;
      w2 = top + 3 * span / 4 - h / 2;
    }
  } else if (!k16 && perPage == 12) {
    size = Zoom * 18; wx = x0 + 30; w1 = y23 - 1400; w2 = y23 - 680; ux = x0 + 30; uy = y23 - 345; lx = x0 + 30; ly = y23 - 680;
  } else if (!k16 && perPage == 16) {
    size = Zoom * 15; wx = x0 + 60; w1 = y23 - 1130; w2 = y23 - 525; ux = x0 + 60; uy = y23 - 345; lx = x0 + 60; ly = y23 - 825;
  } else if (!k16) {
    ux = x0; uy = y23 - 385; lx = x0; ly = y23 - 980;
  } else if (perPage == 12) {
    size = Zoom * 17; wx = x0 + 45; w1 = y23 - 1305; w2 = y23 - 615; ux = x0; uy = y23 - 1560; lx = x0; ly = y23 - 870;
  } else {
    size = Zoom * 22; wx = x0; w1 = y23 - 1742; w2 = y23 - 870; ux = x0; uy = y23 - 380; lx = x0; ly = y23 - 870;
  }
  s.FontSize = size;
  switch (which) {
    case BraceCase::kWhole:
      PrintAt(s, kBraceUpper, wx, w1);
      PrintAt(s, kBraceLower, wx, w2);
      break;
    case BraceCase::kUpper: PrintAt(s, kBraceUpper, ux, uy); break;
    case BraceCase::kLower: PrintAt(s, kBraceLower, lx, ly); break;
    default: break;
  }
}

void DrawBracket(const BarContext& b, double x0) {
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
  const double top = b.Top, bottom = b.Bottom;

  // The top hook only where the run starts on this page.
  const int32_t first = vb::CLng(Sz(kFirstShown)) + b.FirstSlot;
  const int32_t kindFirst = LineGroupKind(first), kindBefore = LineGroupKind(first - 1);
  auto mapAt = [](int32_t p) { return VbArray<int32_t, -1, 1999>::InRange(p) ? LineMap(p) : -1; };
  const bool topHook = kindBefore != kindFirst || Sys(mapAt(first)) - Sys(mapAt(first - 1)) > 0;
  const bool bottomHook = !b.GoesOnBelow;

  s.FontName = "Tvfontw1";
  if (!pass.paper) {
    // The hooks centred on the staves' left edge, the stroke a third of a
    // hook's width inside it, four pixels wide.
    s.FontSize = kBracketSize;
    const double th = s.TextHeight("1");
    const double w117 = s.TextWidth(CharText(kBracketTop));
    const double w118 = s.TextWidth(CharText(kBracketBottom));
    if (topHook) PrintAt(s, kBracketTop, x0 - w117 / 2, top - th / 2);
    if (bottomHook) PrintAt(s, kBracketBottom, x0 - w118 / 2, bottom - th / 2);
    s.DrawWidth = kSystemStartPen;
    s.Line(x0 - 0.3 * w117, top + 30, x0 - 0.3 * w117, bottom - 30, s.ForeColor);
    return;
  }
  // On a page the hooks by their own heights, the stroke as thick as a
  // third of a hook's width.
  s.FontSize = Zoom * 18;
  const std::string font = s.FontName;
  const double size = s.FontSize;
  if (topHook) PrintAt(s, kBracketTop, x0 - 55, top - GlyphHeight(font, size, kBracketTop) / 2);
  if (bottomHook) PrintAt(s, kBracketBottom, x0 - 55, bottom - GlyphHeight(font, size, kBracketBottom) / 2);
  s.DrawWidth = vb::CLng(GlyphWidthTwips(font, size, kBracketTop) * 0.35 / 15);
  if (IsPrinterTarget(&s)) s.DrawWidth = vb::CLng(GlyphWidthScaled(font, size, kBracketTop, 0.35) / s.PenUnitPixels());
  if (PrintMode == 4) s.DrawWidth = 5;
  s.Line(x0 - 30, top + 30, x0 - 30, bottom - 30, s.ForeColor);
  s.DrawWidth = OutputPen(3);
}

}  // namespace

void DrawSystemBracket(const BarContext& b) {
  if (CurrentPassSurface().surface == nullptr) return;
  const double x0 = XFromColumn(FirstColumn, b.GridLine);
  if (b.KindHere == 3) DrawBrace(b, x0);
  else DrawBracket(b, x0);
}

double SystemBracketLeft(int32_t kind, double x0) {
  if (kind == 3) return x0 - kBraceLeft;
  // The top hook's cell, and the stroke's left edge (its pen is centred on
  // the line).
  const double w117 = MusicGlyphWidth(1, kBracketTop, kBracketSize) * 20;
  const double halfPen = kSystemStartPen / 2.0 * 15;
  return std::min(x0 - w117 / 2, x0 - 0.3 * w117 - halfPen);
}

void DrawSystemStartLine(const BarContext& b) {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return;
  Surface& s = *pass.surface;
  const double x0 = XFromColumn(FirstColumn, b.GridLine);
  s.DrawWidth = pass.paper ? OutputPen(3) : 1;
  s.Line(x0 + 25, b.Top + 15, x0 + 25, b.Bottom, s.ForeColor);
}
