#include "notation/octave_lines.h"

#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"

namespace {

void DottedLine(Surface& s, double x1, double x2, double y) {
  s.DrawStyle = 2;
  s.Line(x1, y, x2, y, s.ForeColor);
  s.DrawStyle = 0;
}

}  // namespace

void DrawOctaveLine(int32_t column, int32_t row, int32_t line) {
  // The end sign: the next octave sign of the row, up to the last column.
  int32_t e = column;
  for (int32_t c = column + 1; c <= ColumnsPerRow && e == column; ++c) {
    if (!Cells.Contains(c, row, line)) return;
    const int16_t code = Cells.Read(c, row, line).符号类别;
    if (code == 127 || code == 129) e = c;
  }
  if (e == column) return;
  const int32_t pos = VbArray<int32_t, -1, 1999>::InRange(line) ? LineMapInverse(line) : 0;
  const double y = YFromRowLine(row, pos);
  const double x1 = XFromColumn(column + 1, line), x2 = XFromColumn(e, line);
  if (MainSurface != nullptr) DottedLine(*MainSurface, x1, x2, y);
  if (PrintFlag == 1 && OutputTarget != nullptr) DottedLine(*OutputTarget, x1, x2, y);
}
