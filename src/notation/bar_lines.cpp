#include "notation/bar_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engraving/redraw_score.h"
#include "engraving/status_panels.h"
#include "engraving/pass_surface.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/score_settings.h"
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

BarSlotTable BarTopY{}, StaffTopY{}, BarBottomY{}, StaffBottomY{};
BarRunState JoinedRunState, SeparateRunState;

namespace {

VbArray<int32_t, 0, 16> SavedGroupKinds;

// Where the lines after a bar's main line and the repeat dots stand, in
// twips from the main line (the second line's reference x first, then the
// line or dot from it). They follow each surface's pens: the window draws
// whole pixels, a thick line two of them; the printer's thick pen is eight
// of its units, the preview's two of its coarser pixels.
struct BarLineShape {
  double closingX;       // reference of 242, 244, 245, 246, 251 (thick second line)
  double openingX;       // reference of 241, 250
  double doubleRepeatX;  // reference of 249
  double thinX;          // a thin second line from its reference
  double thirdX;         // the third line of 249, from its reference moved 15 right
  double openingDotX;    // the dots of 241
  double closingDotX;    // the dots of 242
  double doubleDotX[2];  // the dots of 249
  double fineLeft;       // FINE starts this far left of the reference
  double dsLeft;         // D.S. and D.C.
  double textDrop;       // below the bar's bottom
};

constexpr BarLineShape kWindowBars{25, 0, 30, 30, 30, 89, -59, {89, -119}, 165, 160, 0};
constexpr BarLineShape kPrinterBars{90, -15, 75, -50, -15, 40, -155, {15, -170}, 205, 230, 10};
constexpr BarLineShape kPreviewBars{90, 15, 110, -50, -15, 40, -155, {15, -170}, 205, 230, 10};

const BarLineShape& BarLineShapeOf(const PassSurface& pass) {
  if (!pass.paper) return kWindowBars;
  return IsPrinterTarget(pass.surface) ? kPrinterBars : kPreviewBars;
}

// A pen of n units of the printed page on the pass surface.
int BarPen(const PassSurface& pass, int n) { return pass.paper ? OutputPen(n) : 1; }
constexpr uint32_t kBlack = 0;

int32_t Parts() {
  int32_t n = vb::CLng(Sz(kVoices));
  return n < 1 ? 1 : n;
}

// The system of a line: line / parts in floating point, truncated.
int32_t Sys(int32_t line) {
  return static_cast<int32_t>(std::trunc(line / double(Sz(kVoices) == 0 ? 1 : Sz(kVoices))));
}

int32_t MapAt(int32_t shown) {
  return VbArray<int32_t, -1, 1999>::InRange(shown) ? LineMap(shown) : -1;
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
double BarContext::YAbove(double row) const { return YFromRowLine(row, Shown - 1); }

int OutputPen(int n) {
  int mode = PrintMode > 0 ? PrintMode : 1;
  return vb::CLng(static_cast<double>(n) / mode);
}

void ResetBarLineTables() {
  for (auto& col : BarTopY) col.fill(0);
  for (auto& col : BarBottomY) col.fill(0);
}

int32_t LineGroupKind(int32_t shown) {
  int32_t l = MapAt(shown);
  if (l == -1 || !VbArray<LineStyle, -1, 2000>::InRange(l)) return 0;
  const LineStyle& style = LineStyleTable(l);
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
  b.KindAbove = LineGroupKind(shown - 1);
  b.KindHere = LineGroupKind(shown);
  b.KindBelow = LineGroupKind(shown + 1);
  b.StepBelow = Sys(MapAt(shown + 1)) - Sys(line);
  b.StepAbove = Sys(line) - Sys(MapAt(shown - 1));
  const int32_t stepAboveByMap = shown == 0 ? 1 : Sys(MapAt(shown)) - Sys(MapAt(shown - 1));
  b.Shown = vb::CLng(Sz(kFirstShown)) + b.Slot;
  b.GridLine = MapAt(b.Shown);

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
  if (b.StepAbove > 0 || counts[0] != 0 || counts[1] == 1 || counts[2] == 1 || counts[3] == 1 || b.Slot == 0) {
    BarTopY[tc][b.Slot] = StaffTopY[tc][b.Slot] = vb::CLng(b.Y(19));
    if (b.StepAbove == 0 && b.Slot == 0 && b.KindAbove == b.KindHere && counts[0] == 0) {
      // The first line of the page continues a run from the page above.
      BarTopY[tc][b.Slot] = vb::CLng(b.Y(14) - LineSpacing * 0.5);
      if (CurrentPassSurface().paper && perPage != 0 && line % perPage == 0) BarTopY[tc][b.Slot] = vb::CLng(b.Y(23) - 540);
      StaffTopY[tc][b.Slot] = vb::CLng(b.Y(14));
    }
  }

  // 6. The measure number, over the first shown line of each system.
  if (kind != 252 && Sz(kHideBarNumbers) == 0 && BarNumberShow == 1 && stepAboveByMap == 1)
    DrawMeasureNumber(vb::CLng(XFromColumn(column, b.GridLine) - 160), BarTopY[tc][b.Slot] - 315, column, row, line);

  // 7. A bar found wrong by the duration check is red while editing.
  win.ForeColor = (pass.editingMarks && Sz(kShowBarErrors) == 1 && barCheck == 1) ? RGB(255, 0, 0) : kBlack;

  // 8. Does the bar end at this line?
  const bool ends = counts[0] != 0 || b.KindBelow != b.KindHere || b.StepBelow > 0 || b.Slot == b.Visible - 1;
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
    b.X = vb::CLng(XFromColumn(tc, b.GridLine));

    if (kind == 252 && b.KindHere == 0) return;  // a staff outside any group has no system start
    if (mode != 3) {
      if (kind == 252) DrawSystemBracket(b);
      else DrawBarMainLine(b, kind);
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
    if (ApplyChangeMarkValues(column, row, line, 3) != 0)
      DrawInstrumentLabel(column, row, mode, originX, originY, shown, line);
  }
}

// --- the kinds ---------------------------------------------------------------

void DrawBarMainLine(const BarContext& b, int32_t kind) {
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
  const double X = b.X, T = b.Top, B = b.Bottom;
  // The window's start repeat and end bar open with a thick line; a page
  // draws every main line thin and thickens the second line instead.
  if ((kind == 241 || kind == 250) && !pass.paper) {
    s.DrawWidth = 2;
    s.Line(X, T + (SysInfoValue == 1 ? 30 : 15), X, B - 15, s.ForeColor);
  } else {
    s.DrawWidth = BarPen(pass, 3);
    s.Line(X, T + 15, X, B, s.ForeColor);
  }
}

void DrawBarSecondLines(const BarContext& b, int32_t kind) {
  const PassSurface pass = CurrentPassSurface();
  Surface& s = *pass.surface;
  const BarLineShape& shape = BarLineShapeOf(pass);
  const double X = b.X, T = b.Top, B = b.Bottom;
  s.DrawWidth = BarPen(pass, 3);
  if (kind == 4 || kind == 247) return;

  double x = X;
  bool thick = false;
  switch (kind) {
    case 242: case 244: case 245: case 246: case 251:
      x = X + shape.closingX;
      thick = true;
      break;
    case 241: case 250:
      x = X + shape.openingX;
      thick = pass.paper;
      break;
    case 249:
      x = X + shape.doubleRepeatX;
      thick = true;
      break;
    default:  // 243, 248: two thin lines
      break;
  }

  // The second line.
  if (!thick) {
    s.DrawWidth = BarPen(pass, 3);
    s.Line(x + shape.thinX, T + 15, x + shape.thinX, B, s.ForeColor);
  } else if (!pass.paper) {
    s.DrawWidth = 2;
    s.Line(x + 25, T + (SysInfoValue == 1 ? 30 : 15), x + 25, B - 15, s.ForeColor);
  } else {
    s.DrawWidth = BarPen(pass, 8);
    if (IsPrinterTarget(&s)) s.Line(x - 35, T + 23, x - 35, B - 8, s.ForeColor);
    else if (SysInfoValue == 1) s.Line(x - 50, T + 30, x - 50, B - 15, s.ForeColor);
    else s.Line(x - 45, T + 15, x - 45, B - 15, s.ForeColor);
  }
  s.DrawWidth = BarPen(pass, 3);

  // The third line of the double repeat.
  if (kind == 249) {
    x += 15;
    s.Line(x + shape.thirdX, T + 15, x + shape.thirdX, B, s.ForeColor);
  }

  s.DrawWidth = BarPen(pass, 6);

  // Repeat dots on every line of the run, at rows 21.5 and 24.5: on the
  // window filled circles, on a page the music font's dot.
  if (kind == 241 || kind == 242 || kind == 249) {
    double dotX[2] = {0, 0};
    int dots = 1;
    if (kind == 241) dotX[0] = x + shape.openingDotX;
    else if (kind == 242) dotX[0] = x + shape.closingDotX;
    else {
      dotX[0] = x + shape.doubleDotX[0];
      dotX[1] = x + shape.doubleDotX[1];
      dots = 2;
    }
    if (!pass.paper) s.FillStyle = 0;
    for (int32_t slot = b.Slot; slot >= b.FirstSlot; --slot) {
      int32_t p = vb::CLng(Sz(kFirstShown)) + slot;
      for (double row : {21.5, 24.5}) {
        double y = YFromRowLine(row, p);
        for (int d = 0; d < dots; ++d) {
          if (!pass.paper) {
            s.Circle(dotX[d], y, 22, s.ForeColor);
            continue;
          }
          s.FontName = "Tvfontw1";
          s.FontSize = 20 * Zoom;
          s.CurrentX = dotX[d];
          s.CurrentY = y - GlyphHeight(s.FontName, s.FontSize, 121) / 2;
          PrintMusicChar(s, 121);
        }
      }
    }
    if (!pass.paper) s.FillStyle = 1;
  }

  // FINE, D.S. and D.C. hang from the bottom of the bar; a page leaves them
  // to the line where the bar's run ends.
  if ((kind == 244 || kind == 245 || kind == 246) && !(pass.paper && b.GoesOnBelow)) {
    const char* text = kind == 244 ? "FINE" : kind == 245 ? "D.S." : "D.C.";
    s.FontName = TextFont;
    s.FontSize = 10 * Zoom;
    s.CurrentX = x - (kind == 244 ? shape.fineLeft : shape.dsLeft);
    s.CurrentY = B + shape.textDrop;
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
  s.CurrentX = b.X - GlyphWidthTwips(s.FontName, s.FontSize, kSegno) / 2;
  s.CurrentY = b.Top - 700;
  PrintMusicChar(s, kSegno);
}
