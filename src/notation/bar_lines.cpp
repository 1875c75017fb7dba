#include "notation/bar_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "notation/chord_signs.h"
#include "notation/instrument_label.h"
#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/score_settings.h"
#include "platform/ink_tag.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "notation/page_furniture.h"
#include "notation/staff_skeleton.h"
#include "notation/system_brackets.h"
#include "platform/vb.h"
#include "model/change_mark_values.h"
#include "drawing/pass_cell.h"

BarSlotTable BarTopY{}, StaffTopY{}, BarBottomY{}, StaffBottomY{};
std::array<BarVerseGap, kBarTableSlots> BarVerseGaps{};
BarRunState JoinedRunState, SeparateRunState;

namespace {

VbArray<int32_t, 0, 16> SavedGroupKinds;

// The places of a bar's lines and repeat dots follow from the surface's
// pens, so that the gaps between them are the same on the window and on
// paper: a thin line is three units of the printed page (a pixel on the
// window), a thick one eight (two pixels).
constexpr double kBarLineGap = 30;  // between two lines, edge to edge
constexpr double kBarDotGap = 30;   // between a line and a repeat dot
constexpr double kBarDotRadius = 22;

// A pen's width in twips on a surface.
double PenTwips(const Surface& s, int pen) {
  return std::max(1.0, pen * s.PenUnitPixels()) * s.TwipsPerPixelX();
}

// A bar line's pen on the pass surface: the thin line's with n = 3, the
// thick line's with n = 8 (two pixels on the window).
int BarPen(const PassSurface& pass, int n) { return !pass.paper && n >= 8 ? 2 : PagePen(pass, n); }
constexpr uint32_t kBlack = 0;

int32_t Parts() {
  int32_t n = vb::CLng(Sz(kVoices));
  return n < 1 ? 1 : n;
}

// The system of a line: line / parts in floating point, truncated.
int32_t Sys(int32_t line) {
  return static_cast<int32_t>(std::trunc(line / double(Sz(kVoices) == 0 ? 1 : Sz(kVoices))));
}

// Puts the voices' group kinds back and stores the run state, also when the
// drawing fails half-way.
struct RunStateKeeper {
  BarRunState& copy;
  BarRunState state;
  bool separate;
  int32_t kinds;
  ~RunStateKeeper() {
    if (separate)
      for (int32_t k = 0; k <= kinds; ++k) Sz(kGroupKindBase + k) = static_cast<Single>(SavedGroupKinds(k));
    copy = state;
  }
};

}  // namespace

double BarContext::Y(double row) const { return YFromRowLine(row, Shown); }
double BarContext::YAbove(double row) const { return YFromRowLine(row, ShownAbove); }

int32_t DrawnNeighbour(int32_t shown, int32_t step, int32_t kind) {
  int32_t at = shown + step;
  if (!CurrentPassSurface().paper || !LeftOffWithItsLine(kind)) return at;
  const int32_t first = vb::CLng(Sz(kFirstShown)), last = first + VisibleLineCount() - 1;
  while (at >= first && at <= last && LineLeftOffPaper(ShownLine(at))) at += step;
  return at;
}

void ResetBarLineTables() {
  for (auto& col : BarTopY) col.fill(0);
  for (auto& col : BarBottomY) col.fill(0);
  BarVerseGaps.fill(BarVerseGap{});
}

void SetBarVerseGap(int32_t shown, double top, double bottom) {
  const int32_t visible = VisibleLineCount();
  if (visible < 1) return;
  const int32_t slot = vb::Mod(shown - vb::CLng(Sz(kFirstShown)), visible);
  if (slot >= 0 && slot < kBarTableSlots) BarVerseGaps[static_cast<size_t>(slot)] = BarVerseGap{top, bottom};
}

bool BarRunsOnBelow(int32_t line) {
  if (Sz(kJoinGroupBarLines) == 0 || line < 0 || Sys(line + 1) != Sys(line)) return false;
  auto kindOf = [](int32_t l) {
    if (LineStyleStore::InRange(l)) {
      const LineStyle& style = LineStyleTable.Read(l);
      if (style.ForcedGroup != 0 && SkeletonFlag != 1) return static_cast<int32_t>(style.GroupKind);
    }
    return vb::CLng(Sz(kGroupKindBase + (l % Parts())));
  };
  const int32_t here = kindOf(line);
  return here != 0 && kindOf(line + 1) == here;
}

int32_t LineGroupKind(int32_t shown) {
  int32_t l = ShownLine(shown);
  if (l == -1 || !LineStyleStore::InRange(l)) return 0;
  const LineStyle& style = LineStyleTable.Read(l);
  if (style.ForcedGroup != 0 && SkeletonFlag != 1) return style.GroupKind;
  return vb::CLng(Sz(kGroupKindBase + (l % Parts())));
}

void DrawBarLine(int32_t mode, int32_t originX, int32_t originY, int32_t column, int32_t row, int32_t& x,
                 int32_t& tableColumn, int32_t& y, int32_t line, int32_t shown, int32_t kind, double barCheck) {
  (void)x;
  (void)y;
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return;
  Surface& win = *pass.surface;
  const int32_t n = Parts();
  const int32_t v = line >= 0 ? line % n : 0;

  // 1. The drum flag in force at this bar.
  if (Cells.Contains(column, row, line)) {
    int32_t b = vb::CLng(Cells.Read(column, row, line).Duration);
    if (ChangeMarkStore::InRange(b) && ChangeMarkTable.Read(b).Used == 0) {
      int32_t r = ChangeMarkTable.Read(b).MarkInForce;
      if (ChangeMarkStore::InRange(r) && static_cast<size_t>(v) < ChangeMarkTable.Read(r).DrumFlag.size())
        Sz(kDrumFlagBase + v) = static_cast<Single>(ChangeMarkTable.Read(r).DrumFlag[static_cast<size_t>(v)]);
    }
  }

  // 2. The run state; plain bars drawn staff by staff see every voice ungrouped.
  const bool joined = kind == 252 || Sz(kJoinGroupBarLines) != 0;
  BarRunState& copy = joined ? JoinedRunState : SeparateRunState;
  const int32_t kinds = std::min(n, 16);
  if (!joined) {
    for (int32_t k = 0; k <= kinds; ++k) {
      SavedGroupKinds(k) = vb::CLng(Sz(kGroupKindBase + k));
      Sz(kGroupKindBase + k) = 0;
    }
  }
  RunStateKeeper keeper{copy, copy, !joined, kinds};
  BarRunState& st = keeper.state;

  // 3. The neighbourhood of the line.
  BarContext b;
  b.Visible = VisibleLineCount();
  if (b.Visible < 1) return;
  b.Slot = vb::Mod(shown - vb::CLng(Sz(kFirstShown)), b.Visible);
  b.TableColumn = tableColumn;
  if (b.Slot < 0 || b.Slot >= kBarTableSlots || tableColumn < 0 || tableColumn >= kBarTableColumns) return;
  b.Shown = vb::CLng(Sz(kFirstShown)) + b.Slot;
  b.GridLine = ShownLine(b.Shown);
  // The staves drawn next to this one; on the window the lines next to it.
  const int32_t above = pass.paper ? DrawnNeighbour(shown, -1, kind) : shown - 1;
  const int32_t below = pass.paper ? DrawnNeighbour(shown, 1, kind) : shown + 1;
  const int32_t pageFirst = b.Shown - b.Slot, pageLast = pageFirst + b.Visible - 1;
  const bool firstDrawnOnPage = above < pageFirst, lastDrawnOnPage = below > pageLast;
  b.ShownAbove = above;
  b.KindAbove = LineGroupKind(above);
  b.KindHere = LineGroupKind(shown);
  b.KindBelow = LineGroupKind(below);
  b.StepBelow = Sys(ShownLine(below)) - Sys(line);
  b.StepAbove = Sys(line) - Sys(ShownLine(above));
  const int32_t stepAboveByMap = shown == 0 ? 1 : Sys(ShownLine(shown)) - Sys(ShownLine(above));

  // 4. Count the line once per pass and copy (line 0 counts at every bar).
  auto& counts = st.GroupRunCounts;
  if (b.StepAbove > 0 && line != st.LastBarLine) counts.fill(0);
  if (!(line == st.LastBarLine && line != 0) && b.KindHere >= 0 && b.KindHere <= 3) {
    int32_t c = counts[static_cast<size_t>(b.KindHere)] + 1;
    counts.fill(0);
    counts[static_cast<size_t>(b.KindHere)] = c;
  }
  st.LastBarLine = line == 0 ? -1 : line;
  b.KindZeroCount = counts[0];

  // 5. The top of the run.
  const int32_t tc = tableColumn;
  const int32_t perPage = vb::CLng(Sz(kLinesPerPage));
  if (b.StepAbove > 0 || counts[0] != 0 || counts[1] == 1 || counts[2] == 1 || counts[3] == 1 || firstDrawnOnPage) {
    BarTopY[tc][b.Slot] = StaffTopY[tc][b.Slot] = vb::CLng(b.Y(19));
    if (b.StepAbove == 0 && b.Slot == 0 && b.KindAbove == b.KindHere && counts[0] == 0) {
      // The first line of the page continues a run from the page above.
      BarTopY[tc][b.Slot] = vb::CLng(b.Y(14) - LineSpacing * 0.5);
      if (CurrentPassSurface().paper && perPage != 0 && line % perPage == 0) BarTopY[tc][b.Slot] = vb::CLng(b.Y(23) - 540);
      StaffTopY[tc][b.Slot] = vb::CLng(b.Y(14));
    }
  }

  // 6. The measure number, over the first shown line of each system.
  if (kind != 252 && Sz(kHideBarNumbers) == 0 && BarNumberShow == 1 && stepAboveByMap == 1) {
    const InkKind bar = InkOwner.kind;
    NameInkKind(InkKind::kText);
    DrawMeasureNumber(vb::CLng(XFromColumn(column, b.GridLine) - 160), BarTopY[tc][b.Slot] - 315, column, row, line);
    NameInkKind(bar);
  }

  // 7. A bar found wrong by the duration check is red while editing.
  win.ForeColor = (pass.editingMarks && Sz(kShowBarErrors) == 1 && barCheck == 1) ? RGB(255, 0, 0) : kBlack;

  // 8. Does the bar end at this line?
  const bool ends = counts[0] != 0 || b.KindBelow != b.KindHere || b.StepBelow > 0 || lastDrawnOnPage;
  b.GoesOnBelow = b.Slot == b.Visible - 1 && b.StepBelow == 0 && b.KindBelow == b.KindHere && counts[0] == 0;
  if (ends) {
    // 9. The drawing step.
    b.FirstSlot = 0;
    for (int32_t s = b.Slot; s >= 0; --s)
      if (BarTopY[tc][s] != 0) {
        b.FirstSlot = s;
        break;
      }
    BarBottomY[tc][b.Slot] = vb::CLng(b.Y(27));
    if (b.GoesOnBelow) {
      BarBottomY[tc][b.Slot] = vb::CLng(b.Y(27) + LineSpacing * 0.5);
      if (CurrentPassSurface().paper && perPage != 0 && line % perPage == Sz(kLinesPerPage) - 1)
        BarBottomY[tc][b.Slot] = vb::CLng(b.Y(23) + 240 + LineSpacing * 0.2);
    }
    StaffBottomY[tc][b.Slot] = vb::CLng(b.Y(27));
    b.Top = BarTopY[tc][b.FirstSlot];
    b.Bottom = BarBottomY[tc][b.Slot];
    // A bar line that cannot reach what a partial pass renews, however it
    // moves, is drawn unmoved: its move is not worked out for nothing (the
    // segno over it is drawn where it moves, as it leaves the surface).
    const double unmoved = XFromColumn(tc, b.GridLine);
    const bool unseen = kind != 247 && win.ClipMissesColumn(BarInkLeftReach(kind, unmoved) - MostBarMove(),
                                                             BarInkReach(kind, unmoved) + MostBarMove());
    b.X = vb::CLng(unmoved + (kind == 252 || unseen ? 0 : BarShiftX(column, line, shown)));

    if (kind == 252 && b.KindHere == 0) return;  // a staff outside any group has no system start
    if (mode != 3) {
      const InkKind bar = InkOwner.kind;
      if (kind == 252) NameInkKind(InkKind::kBracket);
      if (kind == 252) DrawSystemBracket(b);
      else DrawBarMainLine(b, kind);
      NameInkKind(bar);
    }
    win.DrawWidth = BarPen(pass, 3);
    if (kind == 252) DrawSystemStartLine(b);
    else DrawBarSecondLines(b, kind);
    win.DrawWidth = 1;

    // 10. The segno stands above the run where its bar is drawn.
    if (kind == 247) DrawSegno(b);
  }

  // 10. The change mark of the bar, with the new metre and instrument.
  win.ForeColor = kBlack;
  if (!(kind == 252 && line / n != 0)) {
    NameInkKind(kind == 252 ? InkKind::kLabel : InkKind::kText);
    if (ApplyChangeMarkValues(column, row, line, 3) != 0)
      DrawInstrumentLabel(column, row, mode, originX, originY, shown, line);
  }
}

// --- the kinds ---------------------------------------------------------------

namespace {

// A stroke of a bar line from y T down to B, broken where the verses of a
// staff of its run hang between that staff and the next: a bar line joins
// the staves, and the words between them read on across it.
void BarStroke(Surface& s, const BarContext& b, double x, double T, double B) {
  double from = T;
  for (int32_t slot = std::max(b.FirstSlot, 0); slot < b.Slot && slot < kBarTableSlots; ++slot) {
    const BarVerseGap& gap = BarVerseGaps[static_cast<size_t>(slot)];
    if (gap.top > gap.bottom || gap.bottom <= from || gap.top >= B) continue;
    if (gap.top > from) s.Line(x, from, x, gap.top, s.ForeColor);
    from = gap.bottom;
  }
  if (B > from) s.Line(x, from, x, B, s.ForeColor);
}

// A thin line from the staff's top to the run's bottom, and a thick one a
// little shorter at both ends.
void ThinBarLine(Surface& s, const PassSurface& pass, const BarContext& b, double x, double T, double B) {
  s.DrawWidth = BarPen(pass, 3);
  BarStroke(s, b, x, T + 15, B);
}

void ThickBarLine(Surface& s, const PassSurface& pass, const BarContext& b, double x, double T, double B) {
  s.DrawWidth = BarPen(pass, 8);
  BarStroke(s, b, x, T + (SysInfoValue == 1 ? 30 : 15), B - 15);
}

bool OpensWithThickLine(int32_t kind) { return kind == 241 || kind == 250; }

// The rightmost line of a bar of `kind` whose main line stands at X: its
// centre and width (thin and thick being the two pens' widths).
struct LastBarLine {
  double centre, width;
};
LastBarLine LastLineOfBar(int32_t kind, double X, double thin, double thick) {
  // Centre to centre of two lines side by side.
  auto next = [](double a, double c) { return a / 2 + kBarLineGap + c / 2; };
  switch (kind) {
    case 4: case 247: return {X, thin};
    case 242: case 244: case 245: case 246: case 251: return {X + next(thin, thick), thick};  // thin, thick
    case 241: case 250: return {X + next(thick, thin), thin};                                // thick, thin
    case 249: return {X + next(thin, thick) + next(thick, thin), thin};                      // thin, thick, thin
    default: return {X + next(thin, thin), thin};                                            // two thin lines
  }
}

}  // namespace

bool IsBarKind(int32_t kind) { return kind == 4 || (kind >= 241 && kind <= 251); }

namespace {

int32_t WorkOutPieceEndColumn(int32_t line) {
  for (int32_t c = ColumnsPerRow; c >= FirstNoteColumn; --c) {
    if (!Cells.Contains(c, kCountRow, line)) return 0;
    const int32_t count = Cells.Read(c, kCountRow, line).符号类别;
    if (count == 0) continue;
    const int32_t kind = Cells.Read(c, kBarRow, line).符号类别;
    if (kind == kFinalBarKind) return c;
    // A column holding its plain bar line and nothing else.
    if (kind != 4 || count != 1) return 0;
  }
  return 0;
}

// The piece's end column of a few lines as last worked out, each with the
// line's cell revision and the columns it was worked out for: asked for
// every bar line a pass draws, it is worked out again only after the
// line's cells changed.
struct KeptPieceEnd {
  int32_t line = 0, columnsPerRow = -1, firstNoteColumn = -1, end = 0;
  uint64_t revision = 0;
};
std::array<KeptPieceEnd, 64> g_pieceEnds;

}  // namespace

int32_t PieceEndColumn(int32_t line) {
  KeptPieceEnd& kept = g_pieceEnds[static_cast<uint32_t>(line) % g_pieceEnds.size()];
  const uint64_t revision = Cells.LineRevision(line);
  if (kept.revision != revision || kept.line != line || kept.columnsPerRow != ColumnsPerRow ||
      kept.firstNoteColumn != FirstNoteColumn) {
    kept = {line, ColumnsPerRow, FirstNoteColumn, WorkOutPieceEndColumn(line), revision};
  }
  return kept.end;
}

namespace {

// The right edge of a bar's ink with lines of the widths given.
double InkRightWith(int32_t kind, double x, double thin, double thick) {
  const LastBarLine last = LastLineOfBar(kind, x, thin, thick);
  double right = std::max(last.centre + last.width / 2, x + (OpensWithThickLine(kind) ? thick : thin) / 2);
  // A start repeat's dots stand after its last line.
  if (kind == 241 || kind == 249) right = last.centre + last.width / 2 + kBarDotGap + 2 * kBarDotRadius;
  return right;
}

}  // namespace

double BarInkRight(int32_t kind, double x) {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return x;
  const Surface& s = *pass.surface;
  return InkRightWith(kind, x, PenTwips(s, BarPen(pass, 3)), PenTwips(s, BarPen(pass, 8)));
}

namespace {

// The widest lines of any surface: a thin line is a pixel of the window (15
// twips, wider than three units of a printed page), a thick one eight units
// of a printed page (wider than the window's two pixels).
constexpr double kPrintedUnit = 1440.0 / 300;
constexpr double kWidestThin = std::max(15.0, 3 * kPrintedUnit), kWidestThick = std::max(30.0, 8 * kPrintedUnit);

// The left edge of a bar's first line.
double LinesLeft(int32_t kind, double x) { return x - (OpensWithThickLine(kind) ? kWidestThick : kWidestThin) / 2; }

}  // namespace

double BarInkLeftReach(int32_t kind, double x) {
  // An end repeat's dots stand before its first line.
  if (kind == 242 || kind == 249) return x - kWidestThin / 2 - kBarDotGap - 2 * kBarDotRadius;
  return LinesLeft(kind, x);
}

double BarInkReach(int32_t kind, double x) { return InkRightWith(kind, x, kWidestThin, kWidestThick); }

std::vector<BarLineInk> BarLinesAcross(int32_t line, int32_t position) {
  std::vector<BarLineInk> bars;
  const double top = line > 0 && BarRunsOnBelow(line - 1) ? -1e18 : YFromRowLine(19, position);
  const double bottom = BarRunsOnBelow(line) ? 1e18 : YFromRowLine(27, position);
  const double dotsTop = YFromRowLine(22, position) - kBarDotRadius;
  const double dotsBottom = YFromRowLine(24, position) + kBarDotRadius;
  for (const GridPlace& at :
       std::as_const(Cells).Occupied(line, line, FirstColumn, ColumnsPerRow, kBarRow, kBarRow)) {
    const int32_t kind = at.Cell.符号类别;
    if (!IsBarKind(kind) || Cells.Read(at.Column, kCountRow, line).符号类别 == 0) continue;
    const double x = XFromColumn(at.Column, line) + BarShiftX(at.Column, line, position);
    const LastBarLine last = LastLineOfBar(kind, x, kWidestThin, kWidestThick);
    bars.push_back({LinesLeft(kind, x), last.centre + last.width / 2, top, bottom});
    if (kind == 241 || kind == 242 || kind == 249)
      bars.push_back({BarInkLeftReach(kind, x), BarInkReach(kind, x), dotsTop, dotsBottom});
  }
  return bars;
}

void DrawBarMainLine(const BarContext& b, int32_t kind) {
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
  // A start repeat and kind 250 open with their thick line on the bar's x.
  if (OpensWithThickLine(kind)) ThickBarLine(s, pass, b, b.X, b.Top, b.Bottom);
  else ThinBarLine(s, pass, b, b.X, b.Top, b.Bottom);
}

void DrawBarSecondLines(const BarContext& b, int32_t kind) {
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
  const double X = b.X, T = b.Top, B = b.Bottom;
  s.DrawWidth = BarPen(pass, 3);
  if (kind == 4 || kind == 247) return;

  const double thin = PenTwips(s, BarPen(pass, 3)), thick = PenTwips(s, BarPen(pass, 8));
  // The rightmost line drawn; thin, thick, thin has its thick line between.
  const LastBarLine lastLine = LastLineOfBar(kind, X, thin, thick);
  const double last = lastLine.centre, lastWidth = lastLine.width;
  if (kind == 249) ThickBarLine(s, pass, b, LastLineOfBar(242, X, thin, thick).centre, T, B);
  const bool endsThick = kind == 242 || kind == 244 || kind == 245 || kind == 246 || kind == 251;
  if (endsThick) ThickBarLine(s, pass, b, last, T, B);
  else ThinBarLine(s, pass, b, last, T, B);
  s.DrawWidth = BarPen(pass, 3);

  // Repeat dots on every line of the run, centred in the second and third
  // spaces of the staff (rows 22 and 24, between its lines at rows 21, 23
  // and 25), clear of the lines above and below them: after the last line
  // of a start repeat, before the first of an end repeat.
  if (kind == 241 || kind == 242 || kind == 249) {
    std::vector<double> dots;
    const double reach = kBarDotGap + kBarDotRadius;
    if (kind != 242) dots.push_back(last + lastWidth / 2 + reach);
    if (kind != 241) dots.push_back(X - thin / 2 - reach);
    const int savedFill = s.FillStyle;
    const uint32_t savedFillColor = s.FillColor;
    s.FillStyle = 0;
    s.FillColor = s.ForeColor;
    s.DrawWidth = 1;
    for (int32_t slot = b.Slot; slot >= b.FirstSlot; --slot) {
      const int32_t p = vb::CLng(Sz(kFirstShown)) + slot;
      for (double row : {22.0, 24.0})
        for (double x : dots) s.Circle(x, YFromRowLine(row, p), kBarDotRadius, s.ForeColor);
    }
    s.FillStyle = savedFill;
    s.FillColor = savedFillColor;
  }

  // FINE, D.S. and D.C. hang from the bottom of the bar, on the line where
  // the bar's run ends.
  if ((kind == 244 || kind == 245 || kind == 246) && !b.GoesOnBelow) {
    const char* text = kind == 244 ? "FINE" : kind == 245 ? "D.S." : "D.C.";
    s.FontName = TextFont;
    s.FontSize = 10 * Zoom;
    s.CurrentX = X - (kind == 244 ? 140 : 135);
    s.CurrentY = B;
    s.Print(text);
  }
}

void DrawSegno(const BarContext& b) {
  constexpr int32_t kSegno = 79;
  // Over the run's top staff; not again over a run continued from the
  // page above.
  if (b.Top != StaffTopY[b.TableColumn][b.FirstSlot]) return;
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
  CurrentGlyph = kSegno;
  if (pass.atlasGlyphs) {
    const GlyphRect& r = GlyphRects(kSegno);
    BitBltGlyph(s, vb::CLng(b.X / 15.0 - r.width / 2.0), vb::CLng((b.Top - 130) / 15.0 - r.height / 2.0), kSegno);
    return;
  }
  s.FontName = "Tvfontw1";
  s.FontSize = 20 * Zoom;
  s.CurrentX = b.X - GlyphWidthPixels(s, kSegno) * s.TwipsPerPixelX() / 2;
  s.CurrentY = b.Top - 700;
  PrintMusicChar(s, kSegno);
}
