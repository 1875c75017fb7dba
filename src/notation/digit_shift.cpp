#include "notation/digit_shift.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/digit_marks.h"
#include "drawing/note_glyphs.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/bar_lines.h"
#include "notation/chord_signs.h"
#include "platform/music_glyphs.h"

namespace {

// The gap (rows) kept between a bar line's ink and a sign after it, as a
// chord's signs keep it.
constexpr double kBarGapRows = 0.4;

bool IsDigit(int code) { return code == -1 || (code >= 1 && code <= 3); }

// The kind of the bar line in the column of the line, or 0.
int32_t BarKindAt(int32_t column, int32_t line) {
  if (!Cells.Contains(column, kBarRow, line)) return 0;
  const int32_t kind = Cells.Read(column, kBarRow, line).符号类别;
  return IsBarKind(kind) ? kind : 0;
}

// True where the column holds a digit of numbered notation on the line.
bool HoldsDigit(int32_t column, int32_t line) {
  if (!Cells.Contains(column, kTopPitchRow, line)) return false;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow))
    if (IsDigit(at.Cell.符号类别) && IsDigitRow(at.Row)) return true;
  return false;
}

// How far right (twips) the digits of the column must stand for their
// signs to keep a gap clear of the bar line of `kind` in the column before,
// as it stands, and where it moved right, for the digits themselves and
// their underlines; 0 or less where they have the room.
[[gnu::cold]] double BarNeed(int32_t column, int32_t line, int32_t position, int32_t kind) {
  const double shift = BarShiftX(column - 1, line, position);
  const double barX = XFromColumn(column - 1, line) + shift;
  const double reach = BarInkReach(kind, barX) + kBarGapRows * RowSpacing;
  // Where the bar line runs: down the staff, and on to the staves it joins.
  const double top = line > 0 && BarRunsOnBelow(line - 1) ? -1e18 : YFromRowLine(19, position);
  const double bottom = BarRunsOnBelow(line) ? 1e18 : YFromRowLine(27, position);
  const double x = XFromColumn(column, line);
  const double signX = x - NominalColumnWidth / 1.5;
  double need = 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    if (!IsDigit(at.Cell.符号类别) || !IsDigitRow(at.Row)) continue;
    // The digit and the underlines under it reach a digit's half width
    // left of its x (a bar line where it stands keeps clear of them).
    if (const double y = YFromRowLine(at.Row, position);
        shift > 0 && y - DigitHalfHeight < bottom && y + 1.5 * DigitHalfHeight > top)
      need = std::max(need, reach - (x - DigitHalfWidth));
    const int glyph = AccidentalGlyph(at.Cell.升降记号);
    if (glyph == 0) continue;
    const MusicGlyph g = LookupMusicGlyph(1, glyph, 19 * Zoom);
    if (!g.found) continue;
    const QRectF r = g.outline.boundingRect();
    const double y = YFromRowLine(at.Row, position);
    const double inkTop = y + 20 * (r.top() - g.anchor.y()), inkBottom = inkTop + 20 * r.height();
    if (inkBottom <= top || inkTop >= bottom) continue;
    need = std::max(need, reach - (signX + 20 * (r.left() - g.anchor.x())));
  }
  return need;
}

// The nearest digit column after (step 1) or before (step -1) the column,
// one or two columns on with no bar line between; 0 for none.
int32_t NextDigitColumn(int32_t column, int32_t line, int step) {
  for (int32_t k = 1; k <= 2; ++k) {
    const int32_t c = column + step * k;
    if (c <= FirstNoteColumn || c > ColumnsPerRow || BarKindAt(c, line) != 0) return 0;
    if (HoldsDigit(c, line)) return c;
  }
  return 0;
}

}  // namespace

double DigitShiftX(int32_t column, int32_t line, int32_t position) {
  if (column <= FirstNoteColumn || column > ColumnsPerRow) return 0;
  // The run of digits the column belongs to: from the column right after a
  // bar line, each digit one or two columns after the one before.
  const int32_t bar = column - 1;
  if (BarKindAt(bar, line) == 0 && !HoldsDigit(column - 1, line) && !HoldsDigit(column - 2, line)) return 0;
  if (!HoldsDigit(column, line)) return 0;
  int32_t start = column;
  while (BarKindAt(start - 1, line) == 0) {
    start = NextDigitColumn(start, line, -1);
    if (start == 0) return 0;
  }
  std::vector<int32_t> run = {start};
  while (const int32_t next = NextDigitColumn(run.back(), line, 1)) run.push_back(next);
  const size_t at = static_cast<size_t>(std::find(run.begin(), run.end(), column) - run.begin());
  if (at >= run.size()) return 0;
  // The first moves for the bar line before it; each after it as far as
  // keeps them as far apart as they stood (up to a digit's width and a gap).
  const double first = BarNeed(start, line, position, BarKindAt(start - 1, line));
  if (first <= 0) return 0;
  const double w = DigitHalfWidth;
  std::vector<double> wanted(run.size(), first);
  for (size_t i = 1; i < run.size(); ++i) {
    const double room = XFromColumn(run[i], line) - XFromColumn(run[i - 1], line) - (2 * w + DigitGap);
    wanted[i] = std::max(0.0, wanted[i - 1] - std::max(0.0, room));
  }
  // No farther than keeps the last a gap clear of the bar line after the
  // run, and each as far before the next as the narrowest digits need
  // (DigitWidthShare narrows them).
  double most = 1e18;
  const int32_t last = run.back();
  for (int32_t c = last + 1; c <= std::min(ColumnsPerRow, last + 8); ++c) {
    const int32_t kind = BarKindAt(c, line);
    if (kind == 0) continue;
    const double left = BarInkLeftReach(kind, XFromColumn(c, line) + BarShiftX(c, line, position));
    most = left - kBarGapRows * RowSpacing - (XFromColumn(last, line) + w);
    break;
  }
  for (size_t i = run.size() - 1; i > at; --i)
    most = std::min(most, wanted[i]) + XFromColumn(run[i], line) - XFromColumn(run[i - 1], line) -
           (2 * w * kNarrowestDigitShare + DigitGap);
  // On whole pixels of the window.
  const double s = std::min(15.0 * std::ceil(wanted[at] / 15.0 - 1e-6), 15.0 * std::floor(most / 15.0 + 1e-6));
  return std::max(0.0, s);
}
