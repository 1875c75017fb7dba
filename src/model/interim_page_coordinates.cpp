// Interim page coordinates (replaced by the coordinate module on merge).
#include <cmath>
#include <cstdlib>

#include "dialogs/page_table.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"

namespace {
int32_t Parts() {
  int32_t p = vb::CLng(Sz(451));
  return p < 1 ? 1 : p;
}
bool FirstSystem(int32_t line) { return line / Parts() < 1; }
int32_t HeightAt(int32_t p) {
  if (!VbArray<int32_t, -1, 1999>::InRange(p)) return LineSpacing;
  int32_t l = LineMap(p);
  if (!VbArray<LineStyle, -1, 2000>::InRange(l)) return LineSpacing;
  return LineStyleTable(l).Height;
}
}  // namespace

int32_t HeaderExtra() { return 120; }

int32_t HeaderSymbolCount(int32_t line) {
  int32_t P = Parts();
  int32_t first = (line / P) * P, last = (line / P + 1) * P - 1;
  int32_t n = 0;
  for (int32_t l = first; l <= last; ++l) {
    if (!Cells.Contains(FirstColumn, 5, l)) continue;
    if (Sz(1237) == 0 && LineStyleTable(l).LineKind != 0) continue;
    n = std::max<int32_t>(n, std::abs(Cells(FirstColumn, 5, l).升降记号));
  }
  return n;
}

double HeaderWidth(int32_t line) { return 90.0 * HeaderSymbolCount(line) + 345 + HeaderExtra(); }

double ColumnWidth(int32_t line) { return (ScoreWidth - HeaderWidth(line)) / double(ColumnsPerRow - FirstColumn); }

double XFromColumnPos(double column, int32_t line) {
  double base = ViewOffsetX + SpacingShiftX + LeftMargin + PageOriginX;
  bool first = FirstSystem(line);
  double indent = first ? double(ColumnsPerRow - FirstNoteColumn) * FirstLineIndent : 0.0;
  if (column == FirstColumn) return base + indent;
  double w = FixedSpacing == 1 ? FixedColumnWidth : ColumnWidth(line);
  if (first) w -= FirstLineIndent;
  return base + indent + HeaderWidth(line) + (column - FirstColumn) * w;
}
double XFromColumn(double column, int32_t line) { return XFromColumnPos(column, line); }
double XFromColumnPosDraw(double column, int32_t line) { return XFromColumnPos(column, line); }

double TopRowAtOffset(int32_t k) {
  double half = (k == 0 && (PrintFlag != 1 || LaterPageFlag == 0)) ? BaseLineSpacing / 2.0
                                                                   : HeightAt(vb::CLng(Sz(61)) + k) / 2.0;
  return (23.0 * RowSpacing - half) / RowSpacing;
}

double YFromRowLine(double row, int32_t p) {
  int32_t first = vb::CLng(Sz(61));
  double acc = TopMargin + PageOriginY;
  for (int32_t i = first; i < p; ++i) {
    double e = (i == first && (PrintFlag != 1 || LaterPageFlag == 0)) ? vb::RoundHalfEven(BaseLineSpacing / 2.0)
                                                                       : vb::RoundHalfEven(HeightAt(i) / 2.0);
    acc = vb::RoundHalfEven(HeightAt(i + 1) / 2.0 + e + acc);
  }
  double y = acc + RowSpacing * (row - TopRowAtOffset(p - first));
  if (PrintFlag == 1 && y > PageHeight - 1400) y = PageHeight - 1400;
  return y;
}

int32_t VisibleLineCount() {
  if (PrintFlag == 1 && VbArray<PageRecord, 0, 300>::InRange(CurrentPage)) return PageTable(CurrentPage).LineCount;
  return ScreenLineCount;
}
