#include "notation/bar_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engraving/redraw_score.h"
#include "engraving/status_panels.h"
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
  Surface* winp = MainSurface;
  if (winp == nullptr) return;
  Surface& win = *winp;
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
      if (PrintFlag == 1 && perPage != 0 && line % perPage == 0) BarTopY[tc][b.Slot] = vb::CLng(b.Y(23) - 540);
      StaffTopY[tc][b.Slot] = vb::CLng(b.Y(14));
    }
  }

  // 6. The measure number, over the first shown line of each system.
  if (kind != 252 && Sz(kHideBarNumbers) == 0 && BarNumberShow == 1 && stepAboveByMap == 1)
    DrawMeasureNumber(vb::CLng(XFromColumn(column, b.GridLine) - 160), BarTopY[tc][b.Slot] - 315, column, row, line);

  // 7. A bar found wrong by the duration check is red on the window.
  win.ForeColor = (Sz(kShowBarErrors) == 1 && barCheck == 1) ? RGB(255, 0, 0) : kBlack;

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
      if (PrintFlag == 1 && perPage != 0 && line % perPage == Sz(kLinesPerPage) - 1)
        BarBottomY[tc][b.Slot] = vb::CLng(b.Y(23) + 240 + LineSpacing * 0.2);
    }
    StaffBottomY[tc][b.Slot] = vb::CLng(b.Y(27));
    b.Top = BarTopY[tc][b.FirstSlot];
    b.Bottom = BarBottomY[tc][b.Slot];
    b.X = vb::CLng(XFromColumn(tc, b.GridLine));

    if (kind == 241 || kind == 250) win.DrawWidth = 2;
    if (kind == 252) {
      if (b.KindHere == 0) return;  // a staff outside any group has no system start
      win.DrawWidth = kSystemStartPen;
    }
    const bool printing = PrintFlag == 1 && OutputTarget != nullptr;
    if (mode != 3) {
      if (kind == 252) DrawSystemBracket(b);
      else DrawBarMainLine(b, kind);
    }
    win.DrawWidth = 1;
    if (printing) OutputTarget->DrawWidth = OutputPen(3);
    if (kind == 252) DrawSystemStartLine(b);
    else DrawBarSecondLines(b, kind);
    if (printing) OutputTarget->DrawWidth = 1;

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
  Surface& win = *MainSurface;
  const double X = b.X, T = b.Top, B = b.Bottom;
  if (kind == 241 || kind == 250) {
    win.Line(X, T + (SysInfoValue == 1 ? 30 : 15), X, B - 15, win.ForeColor);
  } else {
    win.DrawWidth = 1;
    win.Line(X, T + 15, X, B, win.ForeColor);
  }
  if (PrintFlag == 1 && OutputTarget != nullptr) {
    OutputTarget->DrawWidth = OutputPen(3);
    OutputTarget->Line(X, T + 15, X, B, OutputTarget->ForeColor);
  }
}

void DrawBarSecondLines(const BarContext& b, int32_t kind) {
  Surface& win = *MainSurface;
  Surface* out = (PrintFlag == 1 && OutputTarget != nullptr) ? OutputTarget : nullptr;
  const bool printer = out != nullptr && IsPrinterTarget(out);
  const bool preview = out != nullptr && !printer;
  const double X = b.X, T = b.Top, B = b.Bottom;
  win.DrawWidth = 1;
  if (kind == 4 || kind == 247) return;

  double x = X;
  bool winThick = false, outThick = false;
  switch (kind) {
    case 242: case 244: case 245: case 246: case 251:
      x = X + 25;
      winThick = true;
      if (out) { x = X + 90; outThick = true; }
      break;
    case 241: case 250:
      if (out) { x = preview ? X + 15 : X - 15; outThick = true; }
      break;
    case 249:
      x = X + 30;
      winThick = true;
      if (out) { x = printer ? X + 75 : X + 110; outThick = true; }
      break;
    default:  // 243, 248: two thin lines
      break;
  }

  // The second line.
  if (winThick) {
    win.DrawWidth = 2;
    win.Line(x + 25, T + (SysInfoValue == 1 ? 30 : 15), x + 25, B - 15, win.ForeColor);
  } else {
    win.DrawWidth = 1;
    win.Line(x + 30, T + 15, x + 30, B, win.ForeColor);
  }
  if (out) {
    out->DrawWidth = outThick ? OutputPen(8) : OutputPen(3);
    if (!outThick) out->Line(x - 50, T + 15, x - 50, B, out->ForeColor);
    else if (printer) out->Line(x - 35, T + 23, x - 35, B - 8, out->ForeColor);
    else if (SysInfoValue == 1) out->Line(x - 50, T + 30, x - 50, B - 15, out->ForeColor);
    else out->Line(x - 45, T + 15, x - 45, B - 15, out->ForeColor);
    out->DrawWidth = OutputPen(3);
  }

  // The third line of the double repeat.
  if (kind == 249) {
    x += 15;
    win.DrawWidth = 1;
    win.Line(x + 30, T + 15, x + 30, B, win.ForeColor);
    if (out) out->Line(x - 15, T + 15, x - 15, B, out->ForeColor);
  }

  win.DrawWidth = 1;
  if (out) out->DrawWidth = OutputPen(6);

  // Repeat dots on every line of the run, at rows 21.5 and 24.5.
  if (kind == 241 || kind == 242 || kind == 249) {
    win.FillStyle = 0;
    double winX[2] = {0, 0}, paperX[2] = {0, 0};
    int dots = 1;
    if (kind == 241) { winX[0] = x + 89; paperX[0] = x + 40; }
    else if (kind == 242) { winX[0] = x - 59; paperX[0] = x - 155; }
    else { winX[0] = x + 89; winX[1] = x - 119; paperX[0] = x + 15; paperX[1] = x - 170; dots = 2; }
    for (int32_t s = b.Slot; s >= b.FirstSlot; --s) {
      int32_t p = vb::CLng(Sz(kFirstShown)) + s;
      for (double row : {21.5, 24.5}) {
        double y = YFromRowLine(row, p);
        for (int d = 0; d < dots; ++d) {
          win.Circle(winX[d], y, 22, win.ForeColor);
          if (out) {
            out->FontName = "Tvfontw1";
            out->FontSize = 20 * Zoom;
            double h = GlyphHeight(out->FontName, out->FontSize, 121);
            out->CurrentX = paperX[d];
            out->CurrentY = y - h / 2;
            PrintMusicChar(*out, 121);
          }
        }
      }
    }
    win.FillStyle = 1;
  }

  // FINE, D.S. and D.C. hang from the bottom of the bar.
  if (kind == 244 || kind == 245 || kind == 246) {
    const char* text = kind == 244 ? "FINE" : kind == 245 ? "D.S." : "D.C.";
    win.FontName = TextFont;
    win.FontSize = 10 * Zoom;
    win.CurrentX = x - (kind == 244 ? 165 : 160);
    win.CurrentY = B;
    win.Print(text);
    if (out && !b.GoesOnBelow) {
      out->FontName = TextFont;
      out->FontSize = 10 * Zoom;
      out->CurrentX = x - (kind == 244 ? 205 : 230);
      out->CurrentY = B + 10;
      out->Print(text);
    }
  }
}

void DrawSegno(const BarContext& b) {
  constexpr int32_t kSegno = 79;
  CurrentGlyph = kSegno;
  const GlyphRect& r = GlyphRects(kSegno);
  BitBltGlyph(*MainSurface, vb::CLng(b.X / 15.0 - r.width / 2.0), vb::CLng((b.Top - 130) / 15.0 - r.height / 2.0),
              kSegno);
  if (PrintFlag == 1 && OutputTarget != nullptr && b.Top == StaffTopY[b.TableColumn][b.FirstSlot]) {
    Surface& out = *OutputTarget;
    out.FontName = "Tvfontw1";
    out.FontSize = 20 * Zoom;
    out.CurrentX = b.X - GlyphWidthTwips(out.FontName, out.FontSize, kSegno) / 2;
    out.CurrentY = b.Top - 700;
    PrintMusicChar(out, kSegno);
  }
}
