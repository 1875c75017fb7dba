#include "notation/chord_signs.h"

#include <utility>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "drawing/pass_surface.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/music_glyphs.h"
#include "drawing/pass_cell.h"
#include "drawing/note_glyphs.h"
#include "notation/bar_lines.h"

namespace {

constexpr int kDotGlyph = 96;
// How many columns to either side the chord before (or after) a chord is
// looked for.
constexpr int kNeighbourReach = 8;

// Distances in rows (RowSpacing each, half a staff space): from the heads
// to the nearest sign, between two columns of signs, and between two signs
// of one column one above the other.
constexpr double kHeadGap = 0.5;
constexpr double kColumnGap = 0.4;
constexpr double kStackGap = 0.2;
// The farthest a chord moves right for its signs, in rows.
constexpr double kMostShift = 6.0;

// The ink (twips) of a glyph of the first music font at `points`, its anchor
// at (x, y).
QRectF GlyphInk(int glyph, double points, double x, double y) {
  const MusicGlyph g = LookupMusicGlyph(1, glyph, points);
  if (!g.found) return {};
  const QRectF r = g.outline.boundingRect();
  return QRectF(x + 20 * (r.left() - g.anchor.x()), y + 20 * (r.top() - g.anchor.y()), 20 * r.width(),
                20 * r.height());
}

// The size the signs are placed by, on every surface: the window copies
// them from the atlas at 19 points, a page prints them at 17, each centred
// on the place worked out for the larger, so that window and page place the
// chord and its signs alike.
double SignPoints() { return 19 * Zoom; }

double NoteSize(const ScoreCell& cell) { return cell.共旋律号 == 3 ? 0.65 : 1.0; }

int HeadGlyphOf(int32_t column, int32_t row, int32_t line) {
  const int32_t saved = CurrentGlyph;
  NoteHeadGlyph(column, row, line, Cells.Read(column, row, line).增减时线);
  const int32_t glyph = CurrentGlyph;
  CurrentGlyph = saved;
  return glyph;
}

bool HasStaffNote(int32_t column, int32_t line) {
  if (!Cells.Contains(column, kTopPitchRow, line)) return false;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow))
    if (at.Cell.符号类别 == 5) return true;
  return false;
}

// The nearest column before (step -1) or after (step 1) holding a staff
// note, or 0.
int32_t NeighbourChord(int32_t column, int32_t line, int step) {
  for (int k = 1; k <= kNeighbourReach; ++k) {
    const int32_t c = column + step * k;
    if (c < FirstColumn || c > ColumnsPerRow) return 0;
    if (HasStaffNote(c, line)) return c;
  }
  return 0;
}

// The heads of the column's staff notes shown on their own line, relative to
// the column's x, at their rows' y.
std::vector<QRectF> HeadsOf(int32_t column, int32_t line, int32_t position) {
  std::vector<QRectF> heads;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5 || cell.CrossLineMark != 0) continue;
    const double size = NoteSize(cell);
    heads.push_back(GlyphInk(HeadGlyphOf(column, at.Row, line), 20 * Zoom * size,
                             SecondOffset(column, at.Row, line, size), YFromRowLine(at.Row, position)));
  }
  return heads;
}

struct Sign {
  int32_t row = 0;
  QRectF ink;          // relative to the column's x, before the chord moves
  double anchorX = 0;  // likewise
};

// The signs of the column's staff notes in their columns.
std::vector<Sign> SignsOf(int32_t column, int32_t line, int32_t position) {
  std::vector<Sign> signs;
  if (!Cells.Contains(column, kTopPitchRow, line)) return signs;
  const double points = SignPoints();
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 5) continue;
    const int glyph = AccidentalGlyph(at.Cell.升降记号);
    if (glyph == 0) continue;
    Sign s;
    s.row = at.Row;
    s.ink = GlyphInk(glyph, points, 0, YFromRowLine(at.Row, position));
    signs.push_back(s);
  }
  if (signs.empty()) return signs;
  double right = 0;
  for (const QRectF& h : HeadsOf(column, line, position)) right = std::min(right, h.left());
  right -= kHeadGap * RowSpacing;

  // Top to bottom, each sign into the first column where it meets no sign
  // already there.
  std::sort(signs.begin(), signs.end(), [](const Sign& a, const Sign& b) { return a.row < b.row; });
  std::vector<std::vector<size_t>> columns;
  std::vector<int> columnOf(signs.size());
  const double pad = kStackGap * RowSpacing;
  for (size_t i = 0; i < signs.size(); ++i) {
    size_t k = 0;
    for (; k < columns.size(); ++k) {
      bool meets = false;
      for (size_t j : columns[k])
        meets = meets || (signs[i].ink.top() < signs[j].ink.bottom() + pad &&
                          signs[j].ink.top() < signs[i].ink.bottom() + pad);
      if (!meets) break;
    }
    if (k == columns.size()) columns.emplace_back();
    columns[k].push_back(i);
    columnOf[i] = static_cast<int>(k);
  }
  // The chord's ledger lines (their heights and how far left of the
  // chord's x they begin): a sign at the height of one stands left of it,
  // as far from its end as from a head.
  std::vector<std::pair<double, double>> ledgers;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 5 || at.Cell.CrossLineMark != 0) continue;
    const LedgerRows rows = LedgerRowsOf(at.Row);
    for (int k = rows.first; k <= rows.last; k += 2)
      ledgers.emplace_back(YFromRowLine(k, position), -LedgerHalfLength(column, at.Row, line));
  }
  // Columns from the heads leftwards, each as wide as its widest sign and
  // its signs ending at its right edge.
  std::vector<double> rightOf(columns.size());
  const double pen = RowSpacing / 4.0;
  for (size_t k = 0; k < columns.size(); ++k) {
    for (size_t j : columns[k])
      for (const auto& [y, left] : ledgers)
        if (y > signs[j].ink.top() - pen && y < signs[j].ink.bottom() + pen)
          right = std::min(right, left - kHeadGap * RowSpacing);
    rightOf[k] = right;
    double width = 0;
    for (size_t j : columns[k]) width = std::max(width, signs[j].ink.width());
    right -= width + kColumnGap * RowSpacing;
  }
  for (size_t i = 0; i < signs.size(); ++i) {
    const double dx = rightOf[static_cast<size_t>(columnOf[i])] - signs[i].ink.right();
    signs[i].ink.translate(dx, 0);
    signs[i].anchorX = dx;
  }
  return signs;
}

// What the chord of a column draws that its right neighbour's signs must
// keep clear of: heads and rests, ledger lines, flags, dots and stems, at
// the chord's place on the page.
std::vector<QRectF> InkOfChord(int32_t column, int32_t line, int32_t position) {
  std::vector<QRectF> ink;
  const double x = XFromColumn(column, position) + ChordShiftX(column, line, position);
  const double space = 2.0 * RowSpacing;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5) continue;
    const double size = NoteSize(cell), points = 20 * Zoom * size;
    const double y = YFromRowLine(at.Row, position);
    const QRectF head = GlyphInk(HeadGlyphOf(column, at.Row, line), points,
                                 x + SecondOffset(column, at.Row, line, size), y);
    ink.push_back(head);
    // Its ledger lines, which reach past the heads: a pen's width high,
    // and as much again for the rounding of a line to the device's pixels.
    if (cell.CrossLineMark == 0) {
      const LedgerRows rows = LedgerRowsOf(at.Row);
      const double half = LedgerHalfLength(column, at.Row, line), pen = RowSpacing / 4.0;
      for (int k = rows.first; k <= rows.last; k += 2) {
        const double ly = YFromRowLine(k, position);
        ink.push_back(QRectF(x - half, ly - pen, 2 * half, 2 * pen));
      }
    }
    if (cell.音符头 == 2) continue;
    const bool down = StemPointsDown(cell);
    const int value = cell.增减时线;
    const double half = GlyphInk(141, points, x, y).width() / 2;
    // The stem, and the flag of an unbeamed note, which carries its own.
    if (value >= 6) {
      const double stemX = down ? x - half : x + half;
      ink.push_back(QRectF(std::min(stemX, x), down ? y : y - 3.5 * space * size, half,
                           3.5 * space * size));
    }
    if (value > 12 && cell.共组合标 == 0) {
      const int32_t saved = CurrentGlyph;
      CurrentGlyph = 0;
      FlagGlyph(column, at.Row, line, value);
      if (CurrentGlyph != 0) ink.push_back(GlyphInk(CurrentGlyph, points, down ? x - half : x + half, y));
      CurrentGlyph = saved;
    }
    if (const NoteDotPlaces dots = StaffNoteDots(column, at.Row, line); dots.count > 0) {
      ink.push_back(GlyphInk(kDotGlyph, 20 * Zoom, x + dots.first, y + dots.dy));
      if (dots.count == 2) ink.push_back(GlyphInk(kDotGlyph, 20 * Zoom, x + dots.second, y + dots.dy));
    }
  }
  return ink;
}

// True when a staff note of the column has an accidental.
bool HasSigns(int32_t column, int32_t line) {
  if (!Cells.Contains(column, kTopPitchRow, line)) return false;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow))
    if (at.Cell.符号类别 == 5 && AccidentalGlyph(at.Cell.升降记号) != 0) return true;
  return false;
}

double WorkOutChordShiftX(int32_t column, int32_t line, int32_t position);

// The shifts of one line's chords kept during a pass, by column (NaN: not
// asked yet).
struct KeptShifts {
  int passes = 0;
  int32_t line = 0, position = 0, firstColumn = 0;
  std::vector<double> shift;
};
KeptShifts g_kept;

}  // namespace

ChordShiftsKept::ChordShiftsKept() {
  ++g_kept.passes;
  g_kept.shift.clear();
}

ChordShiftsKept::~ChordShiftsKept() {
  --g_kept.passes;
  g_kept.shift.clear();
}

double ChordShiftX(int32_t column, int32_t line, int32_t position) {
  if (g_kept.passes == 0) return HasSigns(column, line) ? WorkOutChordShiftX(column, line, position) : 0;
  if (g_kept.shift.empty() || g_kept.line != line || g_kept.position != position) {
    g_kept.line = line;
    g_kept.position = position;
    g_kept.firstColumn = Cells.ColumnLo();
    g_kept.shift.assign(static_cast<size_t>(std::max(0, Cells.ColumnHi() - Cells.ColumnLo() + 1)),
                        std::numeric_limits<double>::quiet_NaN());
  }
  const size_t k = static_cast<size_t>(column - g_kept.firstColumn);
  if (column < g_kept.firstColumn || k >= g_kept.shift.size())
    return HasSigns(column, line) ? WorkOutChordShiftX(column, line, position) : 0;
  double& kept = g_kept.shift[k];
  if (std::isnan(kept)) kept = HasSigns(column, line) ? WorkOutChordShiftX(column, line, position) : 0;
  return kept;
}

namespace {

double WorkOutChordShiftX(int32_t column, int32_t line, int32_t position) {
  const std::vector<Sign> signs = SignsOf(column, line, position);
  if (signs.empty()) return 0;
  const int32_t before = NeighbourChord(column, line, -1);
  const double x = XFromColumn(column, position);
  const double gap = kColumnGap * RowSpacing;
  double need = 0;
  if (before != 0)
    for (const QRectF& o : InkOfChord(before, line, position))
      for (const Sign& s : signs)
        if (o.top() < s.ink.bottom() && s.ink.top() < o.bottom()) need = std::max(need, o.right() + gap - (x + s.ink.left()));
  // Nor over the bar line nearest before it, which runs the staff's height
  // and on to the staves it joins: whatever the cap below, the signs stay
  // right of it, by its ink's reach on any surface, so that the chord moves
  // alike on the window and on paper.
  double left = 0;
  for (const Sign& s : signs) left = std::min(left, s.ink.left());
  double barNeed = 0;
  for (int32_t c = column - 1; c >= std::max({FirstColumn + 1, before, column - kNeighbourReach}); --c) {
    if (!Cells.Contains(c, kBarRow, line)) break;
    const int32_t kind = Cells.Read(c, kBarRow, line).符号类别;
    if (!IsBarKind(kind)) continue;
    barNeed = BarInkReach(kind, XFromColumn(c, position)) + gap - (x + left);
    break;
  }
  if (need <= 0 && barNeed <= 0) return 0;
  // No farther than keeps the heads clear of the chord after it.
  double most = kMostShift * RowSpacing;
  if (const int32_t after = NeighbourChord(column, line, 1)) {
    const double room = XFromColumn(after, position) - x - GlyphInk(141, 20 * Zoom, 0, 0).width() - gap;
    most = std::min(most, std::max(0.0, room));
  }
  need = std::max(std::min(need, most), barNeed);
  // The heads land on whole pixels of the window (15 twips), on the page
  // too, where they stand as on the window.
  need = 15.0 * std::ceil(need / 15.0 - 1e-6);
  return need;
}

}  // namespace

std::vector<ChordInk> ChordInkAtItsPlace(int32_t column, int32_t line, int32_t position) {
  std::vector<ChordInk> ink;
  if (!Cells.Contains(column, kTopPitchRow, line)) return ink;
  const double space = 2.0 * RowSpacing;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5 || cell.CrossLineMark != 0) continue;
    const double size = NoteSize(cell), points = 20 * Zoom * size;
    const double y = YFromRowLine(at.Row, position);
    const bool rest = cell.音符头 == 2;
    const QRectF head = GlyphInk(HeadGlyphOf(column, at.Row, line), points, SecondOffset(column, at.Row, line, size), y);
    ink.push_back({at.Row, rest, head});
    if (!rest && cell.增减时线 >= 6 && StemPointsDown(cell)) {
      const double half = GlyphInk(141, points, 0, y).width() / 2;
      ink.push_back({at.Row, false, QRectF(-half, y, half, 3.5 * space * size)});
    }
  }
  for (const Sign& sign : SignsOf(column, line, position)) ink.push_back({sign.row, false, sign.ink});
  return ink;
}

std::vector<QRectF> SignAndDotsInk(int32_t column, int32_t row, int32_t line, int32_t position, double y) {
  std::vector<QRectF> ink;
  const ScoreCell& cell = Cells.Read(column, row, line);
  if (cell.符号类别 != 5) return ink;
  if (const int glyph = AccidentalGlyph(cell.升降记号))
    ink.push_back(GlyphInk(glyph, SignPoints(), ChordAccidentalX(column, row, line, position), y));
  if (const NoteDotPlaces dots = StaffNoteDots(column, row, line); dots.count > 0) {
    const double x = XFromColumn(column, position) + ChordShiftX(column, line, position);
    ink.push_back(GlyphInk(kDotGlyph, 20 * Zoom, x + dots.first, y + dots.dy));
    if (dots.count == 2) ink.push_back(GlyphInk(kDotGlyph, 20 * Zoom, x + dots.second, y + dots.dy));
  }
  return ink;
}

double ChordAccidentalX(int32_t column, int32_t row, int32_t line, int32_t position) {
  const double x = XFromColumn(column, position) + ChordShiftX(column, line, position);
  for (const Sign& s : SignsOf(column, line, position))
    if (s.row == row) return x + s.anchorX;
  return x - 2.0 * RowSpacing;
}

namespace {

// The farthest ink of the accidentals and dots on one side: the top for
// side -1, the bottom for side +1.
double SignsAndDotsEdge(int32_t first, int32_t last, int32_t line, int32_t position, int side) {
  double edge = -side * 1e18;
  auto farther = [side](double a, double b) { return side < 0 ? std::min(a, b) : std::max(a, b); };
  first = std::max(first, std::max(FirstNoteColumn, Cells.ColumnLo()));
  last = std::min(last, std::min(ColumnsPerRow, Cells.ColumnHi()));
  if (first > last) return edge;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, first, last, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 5 || Cells.Read(at.Column, kCountRow, line).符号类别 == 0) continue;
    const double y = YFromRowLine(at.Row, position);
    if (const int glyph = AccidentalGlyph(at.Cell.升降记号)) {
      const QRectF ink = GlyphInk(glyph, SignPoints(), 0, y);
      edge = farther(edge, side < 0 ? ink.top() : ink.bottom());
    }
    if (const NoteDotPlaces dots = StaffNoteDots(at.Column, at.Row, line); dots.count > 0) {
      const QRectF ink = GlyphInk(kDotGlyph, 20 * Zoom, 0, y + dots.dy);
      edge = farther(edge, side < 0 ? ink.top() : ink.bottom());
    }
  }
  return edge;
}

}  // namespace

double SignsAndDotsBottom(int32_t first, int32_t last, int32_t line, int32_t position) {
  return SignsAndDotsEdge(first, last, line, position, +1);
}

double SignsAndDotsTop(int32_t first, int32_t last, int32_t line, int32_t position) {
  return SignsAndDotsEdge(first, last, line, position, -1);
}
