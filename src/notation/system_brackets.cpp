#include "notation/system_brackets.h"

#include <algorithm>
#include <cmath>
#include <string>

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
  Surface& win = *MainSurface;
  const double span = b.Y(27) - b.YAbove(19);
  win.FontName = "Tvfontw1";
  win.FontSize = b.Slot == 0 ? 24.0 : 24.0 * span / 1920;
  const double th = win.TextHeight("1");

  BraceCase which = BraceCase::kNone;
  if ((b.Slot != 0 && b.Slot != b.Visible - 1) || (b.Slot == b.Visible - 1 && b.StepAbove == 0 && b.KindAbove == 3))
    which = BraceCase::kWhole;
  else if (b.Slot == b.Visible - 1 && b.KindBelow == 3)
    which = BraceCase::kUpper;
  else if (b.Slot == 0 && b.KindAbove == 3)
    which = BraceCase::kLower;
  if (which == BraceCase::kNone) return;

  const double top = b.YAbove(19);
  switch (which) {
    case BraceCase::kWhole:
      PrintAt(win, kBraceUpper, x0 - kBraceLeft, top + span / 4 - th / 2);
      PrintAt(win, kBraceLower, x0 - kBraceLeft, top + 3 * span / 4 - th / 2);
      break;
    case BraceCase::kUpper: PrintAt(win, kBraceUpper, x0 - kBraceLeft, b.Y(23) - 465); break;
    case BraceCase::kLower: PrintAt(win, kBraceLower, x0 - kBraceLeft, b.Y(23) - 965); break;
    default: break;
  }

  if (PrintFlag != 1 || OutputTarget == nullptr) return;
  Surface& out = *OutputTarget;
  // Size and places on paper by paper size and lines per page.
  const int32_t perPage = vb::CLng(Sz(kLinesPerPage));
  const bool k16 = Sz(kPaper16K) == 1;
  double size, wx, w1, w2, ux, uy, lx, ly;
  const double y23 = b.Y(23);
  if (!k16 && perPage == 12) {
    size = Zoom * 18; wx = x0 + 30; w1 = y23 - 1400; w2 = y23 - 680; ux = x0 + 30; uy = y23 - 345; lx = x0 + 30; ly = y23 - 680;
  } else if (!k16 && perPage == 16) {
    size = Zoom * 15; wx = x0 + 60; w1 = y23 - 1130; w2 = y23 - 525; ux = x0 + 60; uy = y23 - 345; lx = x0 + 60; ly = y23 - 825;
  } else if (!k16) {
    size = 24 * span / 1920; wx = x0 - 155; w1 = top + span / 4 - th / 2; w2 = top + 3 * span / 4 - th / 2;
    ux = x0; uy = y23 - 385; lx = x0; ly = y23 - 980;
  } else if (perPage == 12) {
    size = Zoom * 17; wx = x0 + 45; w1 = y23 - 1305; w2 = y23 - 615; ux = x0; uy = y23 - 1560; lx = x0; ly = y23 - 870;
  } else {
    size = Zoom * 22; wx = x0; w1 = y23 - 1742; w2 = y23 - 870; ux = x0; uy = y23 - 380; lx = x0; ly = y23 - 870;
  }
  out.FontName = "Tvfontw1";
  out.FontSize = size;
  switch (which) {
    case BraceCase::kWhole:
      PrintAt(out, kBraceUpper, wx, w1);
      PrintAt(out, kBraceLower, wx, w2);
      break;
    case BraceCase::kUpper: PrintAt(out, kBraceUpper, ux, uy); break;
    case BraceCase::kLower: PrintAt(out, kBraceLower, lx, ly); break;
    default: break;
  }
}

void DrawBracket(const BarContext& b, double x0) {
  Surface& win = *MainSurface;
  win.FontName = "Tvfontw1";
  win.FontSize = kBracketSize;
  const double th = win.TextHeight("1");
  const double w117 = win.TextWidth(CharText(kBracketTop));
  const double w118 = win.TextWidth(CharText(kBracketBottom));
  const double top = b.Top, bottom = b.Bottom;

  // The top hook only where the run starts on this page.
  const int32_t first = vb::CLng(Sz(kFirstShown)) + b.FirstSlot;
  const int32_t kindFirst = LineGroupKind(first), kindBefore = LineGroupKind(first - 1);
  auto mapAt = [](int32_t p) { return VbArray<int32_t, -1, 1999>::InRange(p) ? LineMap(p) : -1; };
  const bool topHook = kindBefore != kindFirst || Sys(mapAt(first)) - Sys(mapAt(first - 1)) > 0;
  const bool bottomHook = !b.GoesOnBelow;

  if (topHook) PrintAt(win, kBracketTop, x0 - w117 / 2, top - th / 2);
  if (bottomHook) PrintAt(win, kBracketBottom, x0 - w118 / 2, bottom - th / 2);
  win.Line(x0 - 0.3 * w117, top + 30, x0 - 0.3 * w117, bottom - 30, win.ForeColor);

  if (PrintFlag != 1 || OutputTarget == nullptr) return;
  Surface& out = *OutputTarget;
  out.FontName = "Tvfontw1";
  out.FontSize = Zoom * 18;
  const std::string font = out.FontName;
  const double size = out.FontSize;
  if (topHook) {
    double h = GlyphHeight(font, size, kBracketTop);
    PrintAt(out, kBracketTop, x0 - 55, top - h / 2);
  }
  if (bottomHook) {
    double h = GlyphHeight(font, size, kBracketBottom);
    PrintAt(out, kBracketBottom, x0 - 55, bottom - h / 2);
  }
  out.DrawWidth = vb::CLng(GlyphWidthTwips(font, size, kBracketTop) * 0.35 / 15);
  if (IsPrinterTarget(&out))
    out.DrawWidth = vb::CLng(GlyphWidthScaled(font, size, kBracketTop, 0.35) / out.PenUnitPixels());
  if (PrintMode == 4) out.DrawWidth = 5;
  out.Line(x0 - 30, top + 30, x0 - 30, bottom - 30, out.ForeColor);
  out.DrawWidth = OutputPen(3);
}

}  // namespace

void DrawSystemBracket(const BarContext& b) {
  if (MainSurface == nullptr) return;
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
  if (MainSurface == nullptr) return;
  Surface& win = *MainSurface;
  const double x0 = XFromColumn(FirstColumn, b.GridLine);
  win.DrawWidth = 1;
  win.Line(x0 + 25, b.Top + 15, x0 + 25, b.Bottom, win.ForeColor);
  if (PrintFlag == 1 && OutputTarget != nullptr) {
    OutputTarget->DrawWidth = OutputPen(3);
    OutputTarget->Line(x0 + 25, b.Top + 15, x0 + 25, b.Bottom, OutputTarget->ForeColor);
    OutputTarget->DrawWidth = OutputPen(3);
  }
}
