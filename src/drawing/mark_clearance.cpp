#include "drawing/mark_clearance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/pass_surface.h"
#include "model/layout_values.h"
#include "model/option_settings.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/ink_tag.h"
#include "platform/music_glyphs.h"
#include "drawing/pass_cell.h"

namespace {

struct Stroke {
  double x1, y1, x2, y2, half;
};

struct WaitingMark {
  int32_t glyph;
  int32_t x, y;
  int32_t column, row;
  const OwnMarkDrawing* how;  // nullptr: the glyph, drawn as the pass draws glyphs
};

struct LineMarks {
  bool open = false;
  std::vector<QRectF> rects;
  std::vector<QRectF> heads;
  std::vector<Stroke> strokes;
  std::vector<WaitingMark> marks;
};
LineMarks g_line;

double Clearance() { return MarkClearance(); }

// The vertical extent of the stroke over the columns x0..x1, grown by its
// half thickness; false when the stroke lies wholly left or right of them.
bool StrokeOver(const Stroke& s, double x0, double x1, double& top, double& bottom) {
  const double left = std::min(s.x1, s.x2), right = std::max(s.x1, s.x2);
  if (right + s.half < x0 || left - s.half > x1) return false;
  if (s.x1 == s.x2) {
    top = std::min(s.y1, s.y2);
    bottom = std::max(s.y1, s.y2);
  } else {
    auto yAt = [&](double x) {
      x = std::clamp(x, left, right);
      return s.y1 + (s.y2 - s.y1) * (x - s.x1) / (s.x2 - s.x1);
    };
    const double a = yAt(x0), b = yAt(x1);
    top = std::min(a, b);
    bottom = std::max(a, b);
  }
  top -= s.half;
  bottom += s.half;
  return true;
}

// The note ink that the mark's ink (grown by the clearance) meets: the
// extreme edge of it on the side the mark moves to (its top going up, its
// bottom going down); false when it meets none.
bool InTheWay(const QRectF& mark, bool up, double& edge) {
  const QRectF zone = mark.adjusted(-Clearance(), -Clearance(), Clearance(), Clearance());
  bool hit = false;
  auto take = [&](double top, double bottom) {
    if (bottom <= zone.top() || top >= zone.bottom()) return;
    edge = !hit ? (up ? top : bottom) : up ? std::min(edge, top) : std::max(edge, bottom);
    hit = true;
  };
  for (const std::vector<QRectF>* list : {&g_line.rects, &g_line.heads})
    for (const QRectF& r : *list)
      if (r.right() > zone.left() && r.left() < zone.right()) take(r.top(), r.bottom());
  for (const Stroke& s : g_line.strokes) {
    double top = 0, bottom = 0;
    if (StrokeOver(s, zone.left(), zone.right(), top, bottom)) take(top, bottom);
  }
  return hit;
}

// Whether a mark in the clear of its notes goes off the staff line it would
// stand on: every mark, however large, where the staff lines are drawn (a
// dot or a stroke into a space, a larger mark over the top line or under
// the bottom one); without staff lines (plain notes), one that fits in a
// space wherever it was placed, and one placed over or under the staff (the
// middle of its ink beyond an outer line), as where the lines are drawn.
bool OffTheLinesInTheClear(const QRectF& ink, double staffMiddle) {
  return Sz(kPlainNotes) == 0 || MarkFitsASpace(ink) || std::abs(ink.center().y() - staffMiddle) > 4.0 * RowSpacing;
}

// How far (twips, negative up) the mark at `ink` moves to stand clear of
// what `inTheWay(at, edge)` tells it meets (answering the extreme edge of
// that on its way: the top going up, the bottom going down) and off the
// staff line it would stand on. The one move of the drawing and of every
// routine that reckons where a mark ends.
template <typename InTheWayOf>
double MoveOffNotesAndLines(const QRectF& ink, bool up, double staffMiddle, InTheWayOf inTheWay) {
  double dy = 0, edge = 0;
  for (int round = 0; round < 4; ++round) {
    // Each step takes the mark past everything its ink then meets; a few
    // steps clear a stem that a beam or a flag continues.
    for (int step = 0; step < 24 && inTheWay(ink.translated(0, dy), edge); ++step)
      dy = up ? edge - Clearance() - ink.bottom() : edge + Clearance() - ink.top();
    // A mark moved off its notes goes on off the staff line it would stand
    // on, and so does one in the clear (OffTheLinesInTheClear): a dot or a
    // stroke is never printed on a line, nor a mark too large for a space.
    const double more = dy == 0 && !OffTheLinesInTheClear(ink, staffMiddle)
                            ? 0
                            : OffTheStaffLines(ink.translated(0, dy), up, staffMiddle);
    if (more == 0) break;
    dy += more;
  }
  return dy;
}

// How far (twips, negative up) the mark moves to stand clear of the notes
// drawn and the marks drawn before it.
double ClearingMove(const QRectF& mark, double staffMiddle, bool up) {
  return MoveOffNotesAndLines(mark, up, staffMiddle,
                              [up](const QRectF& at, double& edge) { return InTheWay(at, up, edge); });
}

void DrawAt(int32_t glyph, int32_t x, int32_t y) {
  const int32_t saved = CurrentGlyph;
  CurrentGlyph = glyph;
  Pass.X = x;
  Pass.Y = y;
  GlyphShiftX = GlyphShiftY = 0;
  DrawCurrentGlyph();
  CurrentGlyph = saved;
}

}  // namespace

double MarkClearance() { return 0.5 * RowSpacing; }

bool MarkFitsASpace(const QRectF& ink) { return ink.height() + 2 * Clearance() <= 2.0 * RowSpacing; }

double OffTheStaffLines(const QRectF& ink, bool up, double staffMiddle) {
  const double space = 2.0 * RowSpacing, clear = Clearance();
  // On a line, or nearer to it than a pixel of the window: half the
  // clearance.
  bool onALine = false;
  for (int k = -2; k <= 2 && !onALine; ++k) {
    const double y = staffMiddle + k * space;
    onALine = ink.top() < y + clear / 2 && ink.bottom() > y - clear / 2;
  }
  if (!onALine) return 0;
  // Going down (up alike, mirrored): the first space on the way that holds
  // the mark with the clearance to both its lines, else past the outer line.
  const double side = up ? -1 : 1;
  const double centre = side * ink.center().y() - side * staffMiddle;  // on the way, from the middle
  double to = 2 * space + clear + ink.height() / 2;
  if (MarkFitsASpace(ink))
    for (const double s : {-1.5 * space, -0.5 * space, 0.5 * space, 1.5 * space})
      if (s >= centre) {
        to = s;
        break;
      }
  return side * (to - centre);
}

QRectF MovedMark(const QRectF& ink, bool up, double notesEdge, const std::vector<QRectF>& placed,
                 double staffMiddle) {
  const double clear = Clearance();
  // Whether the mark at `at` meets the notes or a mark placed before it,
  // and the extreme edge of what it meets on its way.
  auto inTheWay = [&](const QRectF& at, double& edge) {
    bool hit = up ? notesEdge < at.bottom() + clear : notesEdge > at.top() - clear;
    edge = notesEdge;
    for (const QRectF& p : placed) {
      if (p.right() + clear <= at.left() || p.left() - clear >= at.right()) continue;
      if (p.bottom() + clear <= at.top() || p.top() - clear >= at.bottom()) continue;
      edge = !hit ? (up ? p.top() : p.bottom()) : up ? std::min(edge, p.top()) : std::max(edge, p.bottom());
      hit = true;
    }
    return hit;
  };
  return ink.translated(0, MoveOffNotesAndLines(ink, up, staffMiddle, inTheWay));
}

double AlongPastBarLines(const QRectF& ink, double pointX, const std::vector<BarLineInk>& bars) {
  const double clear = Clearance();
  // The first bar line the mark moved by dx meets, or none.
  auto met = [&](double dx) -> const BarLineInk* {
    for (const BarLineInk& b : bars)
      if (ink.right() + dx + clear > b.left && ink.left() + dx - clear < b.right && ink.bottom() > b.top &&
          ink.top() < b.bottom)
        return &b;
    return nullptr;
  };
  const BarLineInk* first = met(0);
  if (first == nullptr) return 0;
  // Aside to its point's side of the bar line, each bar line met on the way
  // taking it on; then to the other side.
  const double side = pointX < (first->left + first->right) / 2 ? -1 : 1;
  for (const double way : {side, -side}) {
    double dx = 0;
    for (const BarLineInk* b = first; b != nullptr && std::abs(dx) < 4 * ink.width() + 1000; b = met(dx))
      dx = way < 0 ? b->left - clear - ink.right() : b->right + clear - ink.left();
    if (met(dx) == nullptr) return dx;
  }
  return 0;
}

bool MarkMovesUp(const QRectF& ink, double staffMiddle, int32_t column, int32_t row, int32_t line) {
  // Placed over or under the staff, a mark moves away from it.
  const bool onTheStaff = row >= 19 && row <= 27;
  int top = kBottomPitchRow + 1, bottom = kTopPitchRow - 1;
  if (onTheStaff && Cells.Contains(column, kTopPitchRow, line))
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow))
      if (at.Cell.符号类别 == 5) {
        top = std::min(top, at.Row);
        bottom = std::max(bottom, at.Row);
      }
  if (top <= bottom && row < top) return true;
  if (top <= bottom && row > bottom) return false;
  return ink.center().y() < staffMiddle;
}

void BeginMarksOfLine() {
  g_line.rects.clear();
  g_line.heads.clear();
  g_line.strokes.clear();
  g_line.marks.clear();
  g_line.open = true;
}

void DrawMarksOfLine(ChordShiftOf chordShift, BarLinesOf barLines) {
  if (!g_line.open) return;
  g_line.open = false;
  const RedrawCellState kept = Pass;
  const std::vector<BarLineInk> bars =
      barLines != nullptr && !g_line.marks.empty() ? barLines(kept.Line, kept.Shown) : std::vector<BarLineInk>{};
  for (const WaitingMark& m : g_line.marks) {
    Pass.Column = m.column;
    Pass.Row = m.row;
    // A mark goes with its column's chord where the chord's signs move it
    // right.
    const double shift = chordShift != nullptr ? chordShift(m.column, kept.Line, kept.Shown) : 0;
    int32_t x = m.x + static_cast<int32_t>(std::lround(shift));
    QRectF ink = m.how != nullptr ? m.how->ink(m.glyph, x, m.y) : MarkGlyphInk(m.glyph, x, m.y);
    const double middle = YFromRowLine(23, kept.Shown);
    const bool up = !ink.isEmpty() && MarkMovesUp(ink, middle, m.column, m.row, kept.Line);
    double dy = ink.isEmpty() ? 0 : ClearingMove(ink, middle, up);
    // Moved off its notes onto a bar line, it goes aside past the bar line
    // and clears the notes there.
    if (const int32_t dx = ink.isEmpty() ? 0 : static_cast<int32_t>(std::lround(
                                                   AlongPastBarLines(ink.translated(0, dy), x, bars)));
        dx != 0) {
      x += dx;
      ink.translate(dx, 0);
      dy = ClearingMove(ink, middle, up);
    }
    NameInk(InkKind::kMark, Pass.Shown, m.column, m.row);
    const int32_t y = static_cast<int32_t>(std::lround(m.y + dy));
    if (m.how != nullptr) m.how->print(m.glyph, x, y);
    else DrawAt(m.glyph, x, y);
    // The marks drawn after it keep clear of it as of the notes: a mark
    // moved off its note onto another one placed beyond it goes on past it.
    if (!ink.isEmpty()) g_line.rects.push_back(ink.translated(0, dy));
  }
  g_line.marks.clear();
  Pass = kept;
}

void NoteInkRect(const QRectF& ink, bool head) {
  if (!g_line.open || ink.isEmpty()) return;
  (head ? g_line.heads : g_line.rects).push_back(ink);
}

void NoteInkStroke(double x1, double y1, double x2, double y2, double thickness) {
  if (!g_line.open) return;
  g_line.strokes.push_back(Stroke{x1, y1, x2, y2, thickness / 2});
}

void DrawMarkGlyph() {
  if (!g_line.open) {
    DrawCurrentGlyph();
    return;
  }
  g_line.marks.push_back(WaitingMark{CurrentGlyph, Pass.X, Pass.Y, Pass.Column, Pass.Row, nullptr});
  GlyphShiftX = GlyphShiftY = 0;
}

void DrawOwnMark(const OwnMarkDrawing& how) {
  if (!g_line.open) how.print(CurrentGlyph, Pass.X, Pass.Y);
  else g_line.marks.push_back(WaitingMark{CurrentGlyph, Pass.X, Pass.Y, Pass.Column, Pass.Row, &how});
}

QRectF MarkGlyphInk(int32_t glyph, double x, double y) {
  int font = 1, code = glyph;
  double size = 20 * Zoom;
  if (glyph >= 1021) {
    font = glyph <= 1511 ? 2 : 3;
    code = glyph <= 1511 ? glyph - 987 : glyph - 1499;
    if (code > 255) return {};
    size = Zoom * TextStyles.Entry[5].Size;
  } else if (glyph >= 51 && glyph <= 69) {
    // The window's atlas holds these at 19 points; a page prints them at 17,
    // each centred where the window's larger ink is centred.
    size = 19 * Zoom;
  } else if (glyph == 50) {
    size = (CurrentPassSurface().atlasGlyphs ? 19 : 17) * Zoom;
  }
  const MusicGlyph g = LookupMusicGlyph(font, code, size);
  if (!g.found) return {};
  const QRectF r = g.outline.boundingRect();
  return QRectF(x + 20 * (r.left() - g.anchor.x()), y + 20 * (r.top() - g.anchor.y()), 20 * r.width(),
                20 * r.height());
}
