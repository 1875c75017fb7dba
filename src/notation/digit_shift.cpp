#include "notation/digit_shift.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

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

}  // namespace

double DigitShiftX(int32_t column, int32_t line, int32_t position) {
  if (column <= FirstNoteColumn || column > ColumnsPerRow) return 0;
  double need = 0;
  for (int32_t back = 1; back <= 2; ++back) {
    const int32_t c = column - back;
    if (const int32_t kind = BarKindAt(c, line)) {
      if (back == 1 && HoldsDigit(column, line)) need = BarNeed(column, line, position, kind);
      break;
    }
    if (c <= FirstNoteColumn || !HoldsDigit(c, line)) continue;
    // The digits before moved on: these keep the room they had between them,
    // up to a digit's width and a gap.
    const double before = DigitShiftX(c, line, position);
    if (before > 0 && HoldsDigit(column, line)) {
      const double room = XFromColumn(column, line) - XFromColumn(c, line) - (2 * DigitHalfWidth + DigitGap);
      need = before - std::max(0.0, room);
    }
    break;
  }
  if (need <= 0) return 0;
  return 15.0 * std::ceil(need / 15.0 - 1e-6);
}
