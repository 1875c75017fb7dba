#include "notation/octave_lines.h"

#include "platform/surfaces.h"
#include "platform/ink_tag.h"
#include "drawing/pass_surface.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "drawing/mark_clearance.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/arc_pairing.h"
#include "notation/chord_signs.h"
#include "notation/moved_marks.h"

#include <QRectF>
#include <algorithm>
#include <vector>

namespace {

void DottedLine(Surface& s, double x1, double x2, double y) {
  s.DrawStyle = 2;
  s.Line(x1, y, x2, y, s.ForeColor);
  s.DrawStyle = 0;
}

}  // namespace

namespace {

bool IsOctaveSign(int16_t code) { return code == 127 || code == 129; }

// In row 16 a line runs above the notes (sign 129, end 127), in any other
// row below them (sign 127, end 129).
constexpr int32_t kAboveRow = 16;
bool RunsAbove(int32_t row) { return row == kAboveRow; }

// Half the height of the octave sign "8", and the length of an end's hook
// (twips), and the gap a line keeps to the notes under it.
constexpr double kSignHalf = 66, kHook = 120, kClear = 30;

}  // namespace

bool OctaveLineRunsAbove(int32_t row) { return RunsAbove(row); }

double OctaveLineReachTowardsNotes() { return std::max(kSignHalf, kHook); }

void OctaveLineSpan(int32_t column, int32_t row, int32_t line, int32_t& first, int32_t& last) {
  first = last = column;
  if (!Cells.Contains(column, row, line)) return;
  // The line's two signs: this one and the next (or, for the end, the one
  // before it) in the row.
  const bool start = RunsAbove(row) ? Cells.Read(column, row, line).符号类别 == 129
                                    : Cells.Read(column, row, line).符号类别 == 127;
  if (start) {
    for (int32_t c = column + 1; c <= ColumnsPerRow && Cells.Contains(c, row, line); ++c)
      if (IsOctaveSign(Cells.Read(c, row, line).符号类别)) {
        last = c;
        break;
      }
  } else {
    for (int32_t c = column - 1; c >= FirstColumn && Cells.Contains(c, row, line); --c)
      if (IsOctaveSign(Cells.Read(c, row, line).符号类别)) {
        first = c;
        break;
      }
  }
}

double OctaveLineBelowY(double rowY, double bottomUnder) {
  return std::max(rowY, bottomUnder + kClear + std::max(kSignHalf, kHook));
}

namespace {

// Where the line at height y, over columns first..last of the line, stands
// clear of the marks and hairpins in its way, going on away from the notes
// (up for a line above them, down for one below) past each it meets: the
// marks where the marks' clearance puts them (a mark belongs next to its
// note, and an octave line goes outside it), the hairpins where the user
// put them. The line's ink across reaches from its sign's left edge to its
// end's hook's right edge, and up and down by the sign's half height and
// the hook's length.
double PastMarksAndHairpins(double y, bool above, int32_t first, int32_t last, int32_t line, int32_t position) {
  const QRectF sign = MarkGlyphInk(82, XFromColumn(first, line), 0);
  const QRectF hook = MarkGlyphInk(above ? 97 : 98, XFromColumn(last, line), 0);
  const double left = (sign.isEmpty() ? XFromColumn(first, line) - kSignHalf : sign.left()) - kClear;
  const double right = (hook.isEmpty() ? XFromColumn(last, line) + kSignHalf : hook.right()) + kClear;
  std::vector<QRectF> inTheWay;
  auto take = [&](const QRectF& ink) {
    if (ink.right() > left && ink.left() < right) inTheWay.push_back(ink);
  };
  // The marks of columns up to two past its end, whose ink may reach back
  // under its hook, each where the drawing puts it (past the hairpins and
  // the marks drawn before it), and the line's hairpins.
  const LineMarksAsMoved marks = MarksOfLineAsMoved(line, position, last + 2);
  for (const MarkAsMoved& m : marks.marks) take(m.ink);
  for (const QRectF& hairpin : marks.hairpins) take(hairpin);
  const double reachUp = above ? kSignHalf : kHook, reachDown = above ? kHook : kSignHalf;
  for (int step = 0; step < 24 && !inTheWay.empty(); ++step) {
    bool hit = false;
    double edge = y;
    for (const QRectF& r : inTheWay) {
      if (r.bottom() + kClear <= y - reachUp || r.top() - kClear >= y + reachDown) continue;
      edge = !hit ? (above ? r.top() : r.bottom()) : above ? std::min(edge, r.top()) : std::max(edge, r.bottom());
      hit = true;
    }
    if (!hit) break;
    y = above ? edge - kClear - reachDown : edge + kClear + reachUp;
  }
  return y;
}

// The farthest ink, on the side (-1 their tops, +1 their bottoms), of the
// ties of the line that reach between left and right (twips); far beyond
// the page where none does.
double TiesEdge(double left, double right, int32_t line, int32_t position, int side) {
  double edge = -side * 1e18;
  for (const QRectF& tie : TieInksOfLine(line, position))
    if (tie.right() + kClear > left && tie.left() - kClear < right)
      edge = side < 0 ? std::min(edge, tie.top()) : std::max(edge, tie.bottom());
  return edge;
}

}  // namespace

double OctaveLineY(int32_t column, int32_t row, int32_t line, int32_t position) {
  const double y = YFromRowLine(row, position);
  if (!Cells.Contains(column, row, line)) return y;
  int32_t first = column, last = column;
  OctaveLineSpan(column, row, line, first, last);
  // The whole line, its sign and its end's hook, stands clear of everything
  // it passes over: the notes (heads, stems, beams) of every column under
  // it, their accidentals and dots, which may reach past their heads, and
  // the accidentals of the next column's chord, which reach left under the
  // hook; above the notes over their tops, below them under their bottoms;
  // the slurs and tuplet arcs on its side; and further out, the marks and
  // hairpins it would meet there.
  // The signs of chords further on may reach back under the hook.
  const QRectF hook = MarkGlyphInk(RunsAbove(row) ? 97 : 98, XFromColumn(last, line), 0);
  const auto [backTop, backBottom] = SignsReachingBack(
      last + 1, (hook.isEmpty() ? XFromColumn(last, line) + kSignHalf : hook.right()) + kClear, line, position);
  // And the ties under it (or over it), from a note before it or on past
  // its end as well.
  const double left = XFromColumn(first, line) - kSignHalf;
  const double right = hook.isEmpty() ? XFromColumn(last, line) + kSignHalf : hook.right();
  // And the notes beside its ends whose ink reaches under its sign or its
  // hook (ledger lines, flags, dots).
  if (RunsAbove(row)) {
    const double under = std::min({NotesTop(first, last, line, position),
                                   SignsAndDotsTop(first, last + 1, line, position), backTop,
                                   ArcsTop(first, last, line, position), TiesEdge(left, right, line, position, -1),
                                   NeighbourNotesEdge(first, last, left - kClear, right + kClear, line, position, -1)});
    return PastMarksAndHairpins(std::min(y, under - kClear - std::max(kSignHalf, kHook)), true, first, last, line,
                                position);
  }
  return PastMarksAndHairpins(
      OctaveLineBelowY(y, std::max({NotesBottom(first, last, line, position),
                                    SignsAndDotsBottom(first, last + 1, line, position), backBottom,
                                    ArcsBottom(first, last, line, position),
                                    TiesEdge(left, right, line, position, +1),
                                    NeighbourNotesEdge(first, last, left - kClear, right + kClear, line, position, +1)})),
      false, first, last, line, position);
}

namespace {

// The farthest ink of the octave lines on one side of the notes that pass
// over columns first..last: the top of those above (side -1), the bottom of
// those below (side +1).
double OctaveLinesEdge(int32_t first, int32_t last, int32_t line, int32_t position, int side) {
  double edge = -side * 1e18;
  const int32_t lo = std::max(FirstColumn, Cells.ColumnLo()), hi = std::min(ColumnsPerRow, Cells.ColumnHi());
  const int32_t fromRow = side < 0 ? kAboveRow : kAboveRow + 1, toRow = side < 0 ? kAboveRow : kBottomPitchRow;
  const int16_t startCode = side < 0 ? 129 : 127;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, lo, hi, fromRow, toRow)) {
    if (!IsOctaveSign(at.Cell.符号类别) || Cells.Read(at.Column, kCountRow, line).符号类别 == 0) continue;
    // A sign with the line it starts, or an end with its hook.
    int32_t from = at.Column, to = at.Column;
    if (at.Cell.符号类别 == startCode) OctaveLineSpan(at.Column, at.Row, line, from, to);
    if (to < first || from > last) continue;
    const double y = OctaveLineY(at.Column, at.Row, line, position) + side * kSignHalf;
    edge = side < 0 ? std::min(edge, y) : std::max(edge, y);
  }
  return edge;
}

}  // namespace

double OctaveLinesAboveTop(int32_t first, int32_t last, int32_t line, int32_t position) {
  return OctaveLinesEdge(first, last, line, position, -1);
}

double OctaveLinesBelowBottom(int32_t first, int32_t last, int32_t line, int32_t position) {
  return OctaveLinesEdge(first, last, line, position, +1);
}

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
  const double y = OctaveLineY(column, row, line, pos);
  const double x1 = XFromColumn(column + 1, line), x2 = XFromColumn(e, line);
  // The line is named as a span from its sign to its end, whose hook it
  // joins; the sign drawn after it keeps the cell's own name.
  const InkTag sign = InkOwner;
  InkOwner.column2 = e;
  if (Surface* s = CurrentPassSurface().surface) DottedLine(*s, x1, x2, y);
  InkOwner = sign;
}

namespace {

// A volta bracket's line stands this far above its row, its hooks reach
// this far down from it, and it keeps this gap to the notes under it
// (twips).
constexpr double kVoltaLine = 50, kVoltaHook = 90, kVoltaClear = 30;
// Half the line's pen, and more (twips).
constexpr double kVoltaPen = 15;
// The volta tool puts its brackets on row 16, over the staff; one on a row
// from the middle line down is moved by nothing.
constexpr int32_t kVoltaLowestRow = 23;

bool IsVoltaCode(int code) { return code == 34 || code == 35; }

}  // namespace

void VoltaSpan(int32_t column, int32_t row, int32_t line, int32_t& first, int32_t& last) {
  first = last = column;
  if (!Cells.Contains(column, row, line)) return;
  if (Cells.Read(column, row, line).符号类别 == 34) {
    last = ColumnsPerRow - 1;
    for (int32_t c = column + 1; c < ColumnsPerRow && Cells.Contains(c, row, line); ++c)
      if (Cells.Read(c, row, line).符号类别 == 35) {
        last = c;
        break;
      }
  } else {
    first = FirstColumn;
    for (int32_t c = column - 1; c > FirstColumn && Cells.Contains(c, row, line); --c)
      if (Cells.Read(c, row, line).符号类别 == 34) {
        first = c;
        break;
      }
  }
}

double VoltaLift(int32_t column, int32_t row, int32_t line, int32_t position) {
  // A bracket stored under the staff's middle stays where its row puts it.
  if (row >= kVoltaLowestRow) return 0;
  int32_t first = column, last = column;
  VoltaSpan(column, row, line, first, last);
  // The hooks hang from the line at its two ends: the whole bracket stands
  // over the tops of the notes of every column it passes over, of the
  // signs of the chords after it, which reach left under its end's hook,
  // and of the octave lines over those notes. Its text hangs under the line
  // from its start (8 points, within an em of where it is printed, 10
  // twips under the line).
  const double right = XFromColumnPosDraw(last, line);
  const double left = XFromColumnPosDraw(first < FirstNoteColumn ? first + 0.5 : first, line);
  // And over the notes beside its ends whose ink reaches under a hook (the
  // ledger lines of a chord its signs moved right, a flag, a dot).
  double under = std::min({NotesTop(first, last, line, position), SignsAndDotsTop(first, last + 1, line, position),
                           SignsReachingBack(last + 1, right + kVoltaClear, line, position).first,
                           OctaveLinesAboveTop(first, last, line, position), ArcsTop(first, last, line, position),
                           NeighbourNotesEdge(first, last, left - kVoltaClear, right + kVoltaClear, line, position, -1)});
  double below = kVoltaHook;
  if (Cells.Contains(first, row, line) && Cells.Read(first, row, line).符号类别 == 34 &&
      !Cells.Read(first, row, line).文本串.empty())
    below = std::max(below, kVoltaLine - 40 + 20.0 * 8 * Zoom);
  const double y = YFromRowLine(row, position) - kVoltaLine;
  // And over the ties under it: a tie from a note before its start, or on
  // past its end, still bows up under its hooks.
  for (const QRectF& tie : TieInksOfLine(line, position))
    if (tie.right() + kVoltaClear > left && tie.left() - kVoltaClear < right) under = std::min(under, tie.top());
  double lift = std::min(0.0, under - kVoltaClear - below - y);
  // It stands over the marks over those notes too, where they end moved
  // off them: each one its line or hooks would meet, until it meets none.
  // (A mark wholly above it stays above it.)
  const LineMarksAsMoved marks = MarksOfLineAsMoved(line, position);
  for (bool moved = true; moved;) {
    moved = false;
    for (const MarkAsMoved& m : marks.marks) {
      const QRectF& ink = m.ink;
      if (!m.up || ink.right() + kVoltaClear <= left || ink.left() - kVoltaClear >= right) continue;
      if (ink.bottom() + kVoltaClear <= y + lift - kVoltaPen || ink.top() - kVoltaClear >= y + lift + below) continue;
      lift = ink.top() - kVoltaClear - below - y;
      moved = true;
    }
  }
  return lift;
}

double VoltaBracketsTop(int32_t first, int32_t last, int32_t line, int32_t position) {
  double top = 1e18;
  const int32_t lo = std::max(FirstColumn, Cells.ColumnLo()), hi = std::min(ColumnsPerRow, Cells.ColumnHi());
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, lo, hi, kTopPitchRow, kVoltaLowestRow - 1)) {
    if (!IsVoltaCode(at.Cell.符号类别) || Cells.Read(at.Column, kCountRow, line).符号类别 == 0) continue;
    int32_t from = at.Column, to = at.Column;
    VoltaSpan(at.Column, at.Row, line, from, to);
    if (to < first || from > last) continue;
    top = std::min(top, YFromRowLine(at.Row, position) - kVoltaLine + VoltaLift(at.Column, at.Row, line, position));
  }
  return top;
}
