#include "notation/moved_marks.h"

#include <algorithm>
#include <cmath>

#include "drawing/mark_clearance.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/arc_pairing.h"
#include "notation/bar_lines.h"
#include "notation/chord_signs.h"
#include "notation/palette_symbols.h"

namespace {

constexpr int kMiddleRow = 23;
// A hairpin's strokes stand this far above their rows' heights, and half
// their pen is at most this wide on any surface (twips).
constexpr double kStrokeRaise = 15, kHalfPen = 8;

}  // namespace

// A hairpin's ink where its rows put it.
QRectF HairpinInkAtItsRows(int32_t startColumn, int32_t startRow, int32_t column, int32_t row, int32_t code,
                           int32_t line, int32_t position) {
  // As the pass draws it: a start at the line's start stands at its end's
  // row; the wedge's second stroke mirrors the first about its start (an
  // opening wedge) or its end (a closing one).
  const double r2 = row, r1 = startColumn <= FirstColumn ? r2 : startRow;
  const double other = code == 37 ? 2 * r1 - r2 : 2 * r2 - r1;
  double x1 = startColumn;
  if (column - x1 <= 0) return {};
  if (x1 < FirstNoteColumn) x1 += 0.5;
  const double left = XFromColumnPosDraw(x1, line), right = XFromColumnPosDraw(column, line);
  const double y1 = YFromRowLine(r1, position), y2 = YFromRowLine(r2, position), y3 = YFromRowLine(other, position);
  const double top = std::min({y1, y2, y3}) - kStrokeRaise - kHalfPen;
  const double bottom = std::max({y1, y2, y3}) - kStrokeRaise + kHalfPen;
  return QRectF(left, top, right - left, bottom - top);
}

namespace {

// Between a hairpin and the arcs it stands off (twips).
constexpr double kArcClear = 40;

}  // namespace

double HairpinLift(int32_t startColumn, int32_t startRow, int32_t column, int32_t row, int32_t code, int32_t line,
                   int32_t position) {
  if (PlacingArcsOf(line)) return 0;
  const QRectF ink = HairpinInkAtItsRows(startColumn, startRow, column, row, code, line, position);
  if (ink.isEmpty()) return 0;
  const int first = std::max(startColumn, FirstNoteColumn);
  // The ties under (or over) it count as the slurs do: a tie from a note
  // before its start, or on past its end, still bows under its strokes.
  const std::vector<QRectF> ties = TieInksOfLine(line, position);
  if (row > kMiddleRow) {
    double arcs = ArcsBottom(first, column, line, position);
    for (const QRectF& tie : ties)
      if (tie.right() > ink.left() && tie.left() < ink.right()) arcs = std::max(arcs, tie.bottom());
    return arcs < -1e17 ? 0 : std::max(0.0, arcs + kArcClear - ink.top());
  }
  double arcs = ArcsTop(first, column, line, position);
  for (const QRectF& tie : ties)
    if (tie.right() > ink.left() && tie.left() < ink.right()) arcs = std::min(arcs, tie.top());
  return arcs > 1e17 ? 0 : std::min(0.0, arcs - kArcClear - ink.bottom());
}

QRectF HairpinInk(int32_t startColumn, int32_t startRow, int32_t column, int32_t row, int32_t code, int32_t line,
                  int32_t position) {
  const QRectF ink = HairpinInkAtItsRows(startColumn, startRow, column, row, code, line, position);
  if (ink.isEmpty()) return ink;
  return ink.translated(0, HairpinLift(startColumn, startRow, column, row, code, line, position));
}

bool HairpinPairing::Take(int32_t column, int32_t row, int32_t code, int32_t line, int32_t position) {
  if (code < 36 || code > 39) return false;
  Open& open = open_[code >= 38];
  if (code == 36 || code == 38) {
    open = Open{column, row};
    return true;
  }
  if (open.column != 0) {
    const QRectF ink = HairpinInk(open.column, open.row, column, row, code, line, position);
    if (!ink.isEmpty()) inks_.push_back(ink);
  }
  open = Open{};
  return true;
}

QRectF MarkInkAt(int32_t code, double x, double y) {
  if (code == 5 || code == -1 || (code >= 1 && code <= 3) || (code >= 36 && code <= 39) || (code >= 58 && code <= 69))
    return {};
  const int articulation = code == 100 ? 88 : code == 103 ? 90 : code == 105 ? 87 : 0;
  return articulation != 0 ? MarkGlyphInk(articulation, x, y) : PaletteSymbolInk(code, x, y);
}

LineMarksAsMoved MarksOfLineAsMoved(int32_t line, int32_t position, int32_t lastMarkColumn,
                                    const std::vector<QRectF>& drawnBefore) {
  LineMarksAsMoved out;
  struct Waiting {
    int32_t column, row;
    double x;
    QRectF ink;
  };
  std::vector<Waiting> waiting;
  HairpinPairing hairpins;
  bool labels = false;  // a note or digit of the line carries a text (an arc's label)
  const int first = std::max(FirstNoteColumn, Cells.ColumnLo());
  const int last = std::min(ColumnsPerRow, Cells.ColumnHi());
  for (int c = first; c <= last; ++c) {
    if (!Cells.Contains(c, kCountRow, line) || Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
      const int code = at.Cell.符号类别;
      if (code == 5 || code == -1 || (code >= 1 && code <= 3) || (code >= 58 && code <= 69)) {
        labels = labels || !at.Cell.文本串.empty();
        continue;
      }
      if (hairpins.Take(c, at.Row, code, line, position) || c > lastMarkColumn) continue;
      const double y = YFromRowLine(at.Row, position);
      // The marks go with their chord where its signs move it.
      const double x = XFromColumn(c, line) + ChordShiftX(c, line, position);
      const QRectF ink = MarkInkAt(code, x, y);
      if (!ink.isEmpty()) waiting.push_back(Waiting{c, at.Row, x, ink});
    }
  }
  // The marks wait until the line's notes and hairpins are drawn.
  out.hairpins = hairpins.Inks();
  const double middle = YFromRowLine(kMiddleRow, position);
  std::vector<QRectF> placed = out.hairpins;
  placed.insert(placed.end(), drawnBefore.begin(), drawnBefore.end());
  // And the ties, drawn with the notes.
  if (labels && !waiting.empty())
    for (const QRectF& tie : TieInksOfLine(line, position)) placed.push_back(tie);
  out.marks.reserve(waiting.size());
  const std::vector<BarLineInk> bars = waiting.empty() ? std::vector<BarLineInk>{} : BarLinesAcross(line, position);
  for (const Waiting& m : waiting) {
    const bool up = MarkMovesUp(m.ink, middle, m.column, m.row, line);
    // Moved past the notes of every column under it (dx across from its
    // place), their signs and dots too: past what of them its ink meets, as
    // the drawing moves it past the ink drawn.
    std::vector<QRectF> around;
    auto movedBy = [&](double dx) {
      const QRectF ink = m.ink.translated(dx, 0);
      const auto [from, to] = ColumnsUnderMark(m.column, ink.left() - m.x, ink.right() - m.x, line, position);
      around = placed;
      const double notes = NotesUnderMark(m.column, from, to, line, position, up ? -1 : 1, around);
      return MovedMark(ink, up, notes, around, middle);
    };
    QRectF moved = movedBy(0);
    // And aside past a bar line it then meets.
    if (const double dx = std::round(AlongPastBarLines(moved, std::round(m.x), bars)); dx != 0) moved = movedBy(dx);
    placed.push_back(moved);
    out.marks.push_back(MarkAsMoved{m.column, m.row, up, moved});
  }
  return out;
}
