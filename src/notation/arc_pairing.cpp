#include "notation/arc_pairing.h"

#include <utility>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>

#include "drawing/pass_surface.h"
#include "model/glyph_atlas.h"
#include "model/option_settings.h"
#include "platform/music_glyphs.h"
#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "notation/arc_drawing.h"
#include "notation/chord_signs.h"
#include "notation/digit_shift.h"
#include "notation/moved_marks.h"
#include "platform/ink_tag.h"
#include "model/arc_labels.h"
#include "platform/vb.h"
#include "drawing/digit_marks.h"
#include "drawing/note_glyphs.h"
#include "drawing/mark_clearance.h"

std::array<OpenArcRecord, 8> OpenArcTable;

namespace {

constexpr int kLastIndex = 7;
constexpr int kMiddleRow = 23;
constexpr double kIdMarkRadius = 60;
// A stem's thickness (twips), and how far short of the last column the
// staff lines end.
constexpr double kStemTwips = 14.4;
constexpr double kStaffEndInset = 150;
// The row of the staff's middle line, and the style of the lines whose
// beams keep fixed rows (as the beams are drawn).
constexpr int kStaffMiddleRow = 23;
constexpr int kFixedBeamRowsStyle = 6;

bool ControlSymbolsShown() { return Sz(kHideControlSymbols) == 0; }

// The circle and "<id><suffix>" beside a start or an end.
void DrawIdMark(int column, int row, int id, int s, const char* suffix) {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr || !pass.editingMarks) return;
  Surface& w = *pass.surface;
  w.CurrentX = XFromColumn(column, LineMap(s));
  w.CurrentY = YFromRowLine(row, s);
  w.FontName = TextFont;
  w.FontSize = Zoom * 10;
  w.Circle(w.CurrentX, w.CurrentY, kIdMarkRadius, w.ForeColor);
  w.Print(std::to_string(id) + suffix);
}

bool IsTupletNoteCode(int code) {
  switch (code) {
    case -6: case -5: case -3: case -2: case -1: case 1: case 2: case 3: case 5: case 20:
      return true;
    default:
      return false;
  }
}

// Ties: short flat curves from head to head, on the side the label asks
// for, their ends clear of the heads, the dots and flags of the note they
// leave and the accidental of the note they reach.
constexpr double kTieGap = 20;                       // twips
constexpr double kTieLowest = 25, kTieHighest = 50;  // the middle's rise, twips
constexpr double kTiePen = 10;                       // half a ledger line's pen and more, twips

bool TieAbove(std::string_view direction, int row) {
  return direction == "S" || (direction == "U" && row < kMiddleRow);
}

bool IsDigitCode(int code) { return code == -1 || (code >= 1 && code <= 3); }

// Half the ink width of a glyph of the first music font at a size, and how
// far its ink reaches right and left of its anchor (twips).
QRectF GlyphInk(int glyph, double size) {
  const MusicGlyph g = LookupMusicGlyph(1, glyph, size);
  const QRectF ink = g.outline.boundingRect();
  return QRectF(20 * (ink.left() - g.anchor.x()), 20 * (ink.top() - g.anchor.y()), 20 * ink.width(),
                20 * ink.height());
}

int HeadGlyph(const ScoreCell& note) {
  if (note.音符头 == 1) return note.增减时线 == 3 ? 142 : note.增减时线 == 6 ? 140 : 141;
  if (note.音符头 >= 3) return 141 + note.音符头;
  return 0;  // a rest
}

// Half the width of what a tie leaves from or reaches: a head, a digit.
double NoteHalfWidth(const ScoreCell& cell) {
  if (IsDigitCode(cell.符号类别)) return DigitHalfWidth;
  if (cell.符号类别 != 5) return 0;
  const int g = HeadGlyph(cell);
  return g == 0 ? 0 : GlyphInk(g, 20 * Zoom).width() / 2;
}

// How far from the note's centre the tie's ends stand: a little more than
// half a head; beyond a digit's ink and its octave dots on that side.
double TieEndOffset(int c, int r, int line, bool above) {
  if (!Cells.Contains(c, r, line)) return RowSpacing;
  const ScoreCell& cell = Cells.Read(c, r, line);
  if (!IsDigitCode(cell.符号类别)) return RowSpacing;
  const double h = DigitHalfHeight;
  double offset = 0.8 * h;
  const int dots = Cells.Contains(c, r - 1, line) ? Cells.Read(c, r - 1, line).符号类别 : 0;
  if (above ? dots >= 58 && dots <= 60 : dots >= 61 && dots <= 63) offset = OctaveDotsReach(c, r - 1, line);
  if (!above && Cells.Contains(c, r + 1, line)) {
    const int under = Cells.Read(c, r + 1, line).符号类别;
    if (under >= 64 && under <= 66) offset = std::max(offset, UnderlineOffset(under - 64, r));
  }
  return offset + kTieGap;
}

// How far either side of its chord's x (twips) the ledger lines of column c
// reach where one lies in the band top..bottom beside a tie's end (y the
// tie's note's, on row r); 0 for none. Each note beyond the staff draws the
// ledger lines from the staff out to it.
double LedgerReachInBand(int c, int r, int line, double y, double bandTop, double bandBottom) {
  double reach = 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 5) continue;
    const LedgerRows ledgers = LedgerRowsOf(at.Row);
    for (int k = ledgers.first; k <= ledgers.last; k += 2) {
      const double ly = y + (k - r) * static_cast<double>(RowSpacing);
      if (ly + kTiePen > bandTop && ly - kTiePen < bandBottom) {
        reach = std::max(reach, LedgerHalfLength(c, at.Row, line));
        break;
      }
    }
  }
  return reach;
}

// Where a tie leaving the note at (c, r) begins: after its head, and after
// its dots, its flag and the ledger lines where they stand on the tie's
// side.
double TieStart(int c, int r, int line, double x, double y, double yEnd, bool above) {
  if (!Cells.Contains(c, r, line)) return x;
  const ScoreCell& cell = Cells.Read(c, r, line);
  double start = x + NoteHalfWidth(cell) + kTieGap;
  if (cell.符号类别 != 5 || cell.音符头 == 2) return start;
  // Past the head where it stands right of the stem for a second (small
  // notes' heads stay).
  if (cell.共旋律号 != 3) start += std::max(0.0, SecondOffset(c, r, line, 1.0));
  // The band the tie takes beside its end.
  const double bandTop = above ? yEnd - kTieHighest - kTieGap : yEnd - kTieGap;
  const double bandBottom = above ? yEnd + kTieGap : yEnd + kTieHighest + kTieGap;
  const double dotRadius = GlyphInk(96, 20 * Zoom).width() / 2;
  // The dots of the chord, as its drawing puts them, and the heads it sets
  // right of its stem for a second, where they stand in the tie's band.
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 5 || at.Row == r) continue;
    const double noteY = y + (at.Row - r) * static_cast<double>(RowSpacing);
    if (at.Cell.共旋律号 != 3 && at.Cell.音符头 != 2 && noteY + RowSpacing > bandTop && noteY - RowSpacing < bandBottom)
      start = std::max(start, x + std::max(0.0, SecondOffset(c, at.Row, line, 1.0)) + NoteHalfWidth(at.Cell) + kTieGap);
  }
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 5) continue;
    const NoteDotPlaces dots = StaffNoteDots(c, at.Row, line);
    if (dots.count == 0) continue;
    const double dotY = y + (at.Row - r) * static_cast<double>(RowSpacing) + dots.dy;
    const double last = x + (dots.count == 2 ? dots.second : dots.first);
    if (dotY + dotRadius > bandTop && dotY - dotRadius < bandBottom) start = std::max(start, last + dotRadius + kTieGap);
  }
  if (const double ledger = LedgerReachInBand(c, r, line, y, bandTop, bandBottom); ledger > 0)
    start = std::max(start, x + ledger + kTieGap);
  if (cell.共组合标 == 0 && cell.增减时线 >= 24 && StemPointsDown(cell) != above) {
    int flag = 0;
    switch (cell.增减时线) {
      case 24: flag = 135; break;
      case 48: flag = 136; break;
      case 96: flag = 137; break;
      default: flag = 138; break;
    }
    if (!above) flag -= 6;
    const double stemX = x + (above ? 1 : -1) * (NoteHalfWidth(cell) - kStemTwips / 2);
    start = std::max(start, stemX + GlyphInk(flag, 20 * Zoom).right() + kTieGap);
  }
  return start;
}

// Where a tie reaching the note at (c, r) ends: before its head, before the
// ledger lines of its chord in the tie's band at its end (yEnd, the arch on
// its side), and before every accidental of its chord that stands in that
// band, where the chord's signs put them.
double TieEnd(int c, int r, int line, int s, double x, double yEnd, bool above) {
  if (!Cells.Contains(c, r, line)) return x;
  const ScoreCell& cell = Cells.Read(c, r, line);
  double end = x - NoteHalfWidth(cell) - kTieGap;
  if (!IsArcNoteCode(cell.符号类别)) return end;
  if (cell.符号类别 != 5) {
    // Any other note's sign stands 120 twips before it, at the atlas's 19
    // points.
    if (const int sign = AccidentalGlyph(cell.升降记号)) end = std::min(end, x - 120 + GlyphInk(sign, 19 * Zoom).left() - kTieGap);
    return end;
  }
  const double bandTop = above ? yEnd - kTieHighest - kTieGap : yEnd - kTieGap;
  const double bandBottom = above ? yEnd + kTieGap : yEnd + kTieHighest + kTieGap;
  const double y = YFromRowLine(r, s);
  if (const double ledger = LedgerReachInBand(c, r, line, y, bandTop, bandBottom); ledger > 0)
    end = std::min(end, x - ledger - kTieGap);
  // Every sign of its chord, and every head it sets left of its stem for a
  // second, that stands in the band.
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& other = at.Cell;
    if (other.符号类别 != 5) continue;
    const double noteY = YFromRowLine(at.Row, s);
    if (at.Row != r && other.共旋律号 != 3 && other.音符头 != 2 && noteY + RowSpacing > bandTop &&
        noteY - RowSpacing < bandBottom)
      end = std::min(end, x + std::min(0.0, SecondOffset(c, at.Row, line, 1.0)) - NoteHalfWidth(other) - kTieGap);
    const int sign = AccidentalGlyph(other.升降记号);
    if (sign == 0) continue;
    const QRectF ink = GlyphInk(sign, 19 * Zoom).translated(ChordAccidentalX(c, at.Row, line, s), noteY);
    if (ink.bottom() > bandTop && ink.top() < bandBottom) end = std::min(end, ink.left() - kTieGap);
  }
  return end;
}

// x of the note at (c, r): its column's, and for a staff note the chord's
// move for its signs, for a digit the digits' move (DigitShiftX).
double TieNoteX(int c, int r, int line, int s, int shownLine) {
  const double x = XFromColumnPosDraw(c, shownLine);
  if (!Cells.Contains(c, r, line)) return x;
  const int code = Cells.Read(c, r, line).符号类别;
  if (IsDigitCode(code)) return x + DigitShiftX(c, line, s);
  if (code != 5) return x;
  return x + ChordShiftX(c, line, s);
}

// A tie of a line as worked out without drawing it: its box (pen
// included), the side of its notes it bends to and the columns it joins.
struct TieInk {
  QRectF box;
  bool above = true;
  int32_t from = 0, to = 0;
};
// Where the ties of a line are worked out without drawing them
// (TiesOfLine), or none.
std::vector<TieInk>* g_tieInks = nullptr;
std::vector<TieInk> TiesOfLine(int line, int position);

// A tie's pen and more on every surface, twips.
constexpr double kTieHalfPen = 15;

// One tie from x1 to x2 with its ends at yEnd, joining the notes of columns
// from and to: as flat as its length allows. The marks of the line drawn
// after it move past it as past its notes.
void DrawTie(double x1, double x2, double yEnd, bool above, int32_t from, int32_t to) {
  const double rise = std::clamp(0.1 * (x2 - x1), kTieLowest, kTieHighest);
  const QRectF box = x2 > x1 ? QRectF(QPointF(x1, above ? yEnd - rise : yEnd), QPointF(x2, above ? yEnd : yEnd + rise))
                                   .adjusted(0, -kTieHalfPen, 0, kTieHalfPen)
                             : QRectF();
  if (g_tieInks != nullptr) {
    if (!box.isEmpty()) g_tieInks->push_back(TieInk{box, above, from, to});
    return;
  }
  NoteInkRect(box);
  DrawTieCurve(x1, x2, yEnd, rise, above);
}

// The tie from the note at column i to the note at column o of row r.
void DrawTieBetween(int i, int o, int r, int line, int s, bool above) {
  const int shownLine = LineMap(s);
  const double y = YFromRowLine(r, s);
  const double xi = TieNoteX(i, r, line, s, shownLine), xo = TieNoteX(o, r, line, s, shownLine);
  const double offset = std::max(TieEndOffset(i, r, line, above), TieEndOffset(o, r, line, above));
  // Where the dots, flags and ledger lines of the chord it leaves and the
  // signs and ledger lines of the chord it reaches leave it no room beside
  // its note, the tie stands a row farther out at a time, over (or under)
  // them, as far as four staff spaces.
  constexpr int kFarthestLift = 8;
  double yEnd = 0, x1 = 0, x2 = 0;
  for (int lift = 0; lift <= kFarthestLift; ++lift) {
    const double out = offset + lift * static_cast<double>(RowSpacing);
    yEnd = above ? y - out : y + out;
    x1 = TieStart(i, r, line, xi, y, yEnd, above);
    x2 = TieEnd(o, r, line, s, xo, yEnd, above);
    if (x2 - x1 >= 2 * kTieGap) break;
  }
  if (x2 - x1 < 2 * kTieGap) {
    // No room anywhere near: from head to head.
    yEnd = above ? y - offset : y + offset;
    x1 = xi + NoteHalfWidth(Cells.Read(i, r, line));
    x2 = xo - NoteHalfWidth(Cells.Read(o, r, line));
  }
  NameArcInk(InkArc::kTie, s, i, r, o);
  DrawTie(x1, x2, yEnd, above, i, o);
}

// Draws the tie segments between neighbouring notes of the end's row.
void DrawTieSegments(int c, int r, int line, int c0, int s, std::string_view direction) {
  const bool above = TieAbove(direction, r);
  int o = c;
  for (int i = c - 1; i >= c0; --i) {
    if (!Cells.Contains(i, r, line)) break;
    const int code = Cells.Read(i, r, line).符号类别;
    if (!IsArcNoteCode(code) && code != 30 && code != 31) continue;
    DrawTieBetween(i, o, r, line, s, above);
    o = i;
  }
}

// The first half of a tie whose end lies on a later line: from its note to
// the end of the staff.
void DrawTieToLineEnd(const OpenArcRecord& start, int s) {
  std::string direction = "U";
  if (const std::string* label = ArcLabelText(start.Column, start.Row, start.Line)) {
    int32_t id = 0;
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
    ParseArcLabel(*label, kTieStartMark, id, direction, a1, r1, a2, r2);
  }
  const bool above = TieAbove(direction, start.Row);
  const int shownLine = LineMap(s);
  const double y = YFromRowLine(start.Row, s);
  const double yEnd = above ? y - TieEndOffset(start.Column, start.Row, start.Line, above)
                            : y + TieEndOffset(start.Column, start.Row, start.Line, above);
  const double x = TieNoteX(start.Column, start.Row, start.Line, s, shownLine);
  const double staffEnd = XFromColumn(ColumnsPerRow, shownLine) - kStaffEndInset;
  NameArcInk(InkArc::kTie, s, start.Column, start.Row, ColumnsPerRow);
  DrawTie(TieStart(start.Column, start.Row, start.Line, x, y, yEnd, above), staffEnd, yEnd, above, start.Column,
          ColumnsPerRow);
}

// The second half of a tie whose start lies on an earlier line: from the end
// of the line's clef and key to its note.
void DrawTieFromLineStart(int c, int r, int line, int s, std::string_view direction) {
  const bool above = TieAbove(direction, r);
  const int shownLine = LineMap(s);
  const double y = YFromRowLine(r, s);
  const double yEnd = above ? y - TieEndOffset(c, r, line, above) : y + TieEndOffset(c, r, line, above);
  const double headerEnd = 2 * XFromColumnPosDraw(FirstNoteColumn, shownLine) -
                           XFromColumnPosDraw(FirstNoteColumn + 1, shownLine);
  NameArcInk(InkArc::kTie, s, FirstNoteColumn, r, c);
  DrawTie(headerEnd, TieEnd(c, r, line, s, TieNoteX(c, r, line, s, shownLine), yEnd, above), yEnd, above,
          FirstNoteColumn, c);
}

// How far an unbeamed note's stem reaches from its head's centre: three
// staff spaces for a half or quarter note, whose stem is a line; the stems
// with flags as long as the glyph table draws them.
double StemReach(int value) {
  const double space = 2.0 * RowSpacing;
  if (value >= 192) return 5.0 * space;
  if (value >= 96) return 4.75 * space;
  if (value >= 48) return 3.75 * space;
  if (value >= 24) return 3.5 * space;
  return 3.0 * space;
}

// The beam-group mark (1 its first note, 2 one within, 3 its last) of a
// beamed note whose stem points to the side (-1 up, +1 down), 0 for any
// other cell.
int BeamedMark(const ScoreCell& cell, int side) {
  if (cell.共组合标 == 0 || cell.符号类别 != 5 || cell.音符头 == 2 || cell.增减时线 < 6) return 0;
  return StemPointsDown(cell) == (side > 0) ? cell.共组合标 : 0;
}

// Walks on from column `from`, whose beamed notes carry the mark `mark`, in
// direction `step` over the counted columns of their groups up to the
// group's note on that side (as far as a group is collected, and not past
// a bar line), taking their beamed heads. A counted column without notes
// lies within the group: the beam runs on over it.
void ExtendOverBeamedGroup(NotesEdgeWalk& walk, int from, int mark, int step, int line, int position, int side) {
  const int end = step < 0 ? 1 : 3;
  const int lo = std::max(FirstNoteColumn, Cells.ColumnLo()), hi = std::min(ColumnsPerRow, Cells.ColumnHi());
  for (int c = from + step, n = 0; mark != 0 && mark != end && c >= lo && c <= hi && n < 25; c += step, ++n) {
    if (Cells.Read(c, kBarRow, line).符号类别 != 0) return;
    if (Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
    bool notes = false;
    int found = 0;
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
      notes = notes || at.Cell.符号类别 == 5;
      walk.TakeBeamedHead(at.Cell, at.Row, line, position);
      if (const int m = BeamedMark(at.Cell, side)) found = m;
    }
    if (notes) mark = found;
  }
}

// The edge of what the notes of columns first..last of the line put on the
// page on one side: the top for side -1, the bottom for side +1. Each mark
// reaches `side` times its own distance from its row; the edge is the
// farthest reach, and with nothing on the line it lies far beyond the page.
double NotesEdge(int first, int last, int line, int position, int side) {
  NotesEdgeWalk walk(side);
  first = std::max(first, std::max(FirstNoteColumn, Cells.ColumnLo()));
  last = std::min(last, std::min(ColumnsPerRow, Cells.ColumnHi()));
  // The first and the last column with beamed notes, and their marks.
  int firstBeamed = 0, firstMark = 0, lastBeamed = 0, lastMark = 0;
  for (int c = first; c <= last; ++c) {
    if (!Cells.Contains(c, kCountRow, line) || Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
      walk.Take(at.Cell, c, at.Row, line, position);
      if (const int mark = BeamedMark(at.Cell, side)) {
        if (firstMark == 0) firstBeamed = c, firstMark = mark;
        lastBeamed = c, lastMark = mark;
      }
    }
  }
  // A beam's height is set by the heads of its whole group: a group that
  // runs on beyond the columns walked brings the heads of its other columns.
  if (firstMark != 0) {
    ExtendOverBeamedGroup(walk, firstBeamed, firstMark, -1, line, position, side);
    ExtendOverBeamedGroup(walk, lastBeamed, lastMark, +1, line, position, side);
  }
  return walk.Edge();
}

// Slurs: the curve the curve dialog shaped, bending to the side it chose,
// its ends moved off the notes they join to that side and the curve lifted
// off everything the notes between draw there.
constexpr double kSlurGap = 50;  // twips between a slur and what it passes

struct SlurSide {
  int side = -1;  // -1 above the notes, +1 below
};

// Whether the end (x, y) of a slur, columns and rows of the line, is a
// note's (a head or a digit) the slur was clicked on.
bool SlurNoteEnd(float x, float y, int line) {
  if (x != std::floor(x) || y != std::floor(y)) return false;
  const int c = static_cast<int>(x), r = static_cast<int>(y);
  if (c < FirstNoteColumn || c > ColumnsPerRow || !Cells.Contains(c, r, line)) return false;
  const ScoreCell& cell = Cells.Read(c, r, line);
  return (cell.符号类别 == 5 && cell.音符头 != 2) || IsDigitCode(cell.符号类别);
}

// The x (twips) of the notes of column c: the column's, moved for the
// chord's signs (or, for digits, as DigitShiftX moves them).
double SlurColumnX(int c, int line, int position) {
  return XFromColumnPosDraw(c, line) + ChordShiftX(c, line, position) + DigitShiftX(c, line, position);
}

// How far either side of the notes' x (twips) the ledger lines of column c
// reach that lie beyond y on the side (-1 above it, +1 below it), their pen
// included; 0 where none does.
double LedgersBeyond(int c, int line, int position, double y, int side) {
  double reach = 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 5 || at.Cell.音符头 == 2) continue;
    const LedgerRows ledgers = LedgerRowsOf(at.Row);
    for (int k = ledgers.first; k <= ledgers.last; k += 2) {
      const double ly = YFromRowLine(k, position);
      if (side < 0 ? ly - kTiePen < y : ly + kTiePen > y) {
        reach = std::max(reach, LedgerHalfLength(c, at.Row, line));
        break;
      }
    }
  }
  return reach;
}

// The boxes of the accidental and the dots of the staff note `cell` at
// (c, row), its column's x and its row's y given.
void SignAndDotBoxes(const ScoreCell& cell, int c, int row, double x, double y, int line, int position,
                     std::vector<QRectF>& boxes) {
  if (const int sign = AccidentalGlyph(cell.升降记号))
    boxes.push_back(GlyphInk(sign, 19 * Zoom).translated(ChordAccidentalX(c, row, line, position), y));
  const NoteDotPlaces dots = StaffNoteDots(c, row, line);
  if (dots.count > 0) {
    const double radius = GlyphInk(96, 20 * Zoom).width() / 2;
    const double dotY = y + dots.dy;
    boxes.push_back(QRectF(QPointF(x + dots.first - radius, dotY - radius),
                           QPointF(x + (dots.count == 2 ? dots.second : dots.first) + radius, dotY + radius)));
  }
}

// What the notes of column c put on the slur's side, as boxes (twips):
// heads with their stems, flags, beams, ledger lines, rests and digits (as
// far as their edge reaches), the signs and the dots.
void SlurObstacles(int c, int line, int position, int side, std::vector<QRectF>& boxes) {
  if (!Cells.Contains(c, kCountRow, line) || Cells.Read(c, kCountRow, line).符号类别 == 0) return;
  const double edge = NotesEdge(c, c, line, position, side);
  if (std::abs(edge) > 1e17) return;
  const double x = SlurColumnX(c, line, position);
  double left = x - DigitHalfWidth, right = x + DigitHalfWidth, inner = edge;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5) continue;
    const double y = YFromRowLine(at.Row, position);
    inner = side < 0 ? std::max(inner, y) : std::min(inner, y);
    // A head a second sets aside stands right of the stem (stem up) or
    // left of it (stem down): the box reaches it on either side.
    const double aside = cell.共旋律号 != 3 ? SecondOffset(c, at.Row, line, 1.0) : 0.0;
    const double half = std::max(LedgerHalfLength(c, at.Row, line), NoteHalfWidth(cell));
    left = std::min(left, x - half - std::abs(aside));
    // A flag reaches about a head's width past its stem.
    right = std::max(right, x + half + std::max(0.0, aside) +
                                (cell.增减时线 >= 24 && cell.共组合标 == 0 ? 2 * NoteHalfWidth(cell) : 0.0));
    SignAndDotBoxes(cell, c, at.Row, x, y, line, position, boxes);
  }
  if (side < 0)
    boxes.push_back(QRectF(QPointF(left, edge), QPointF(right, std::max(edge, inner))));
  else
    boxes.push_back(QRectF(QPointF(left, std::min(edge, inner)), QPointF(right, edge)));
}

// The signs of the chord in column c that reach back past its column, and
// the dots that reach on past it: a slur ending or starting next to the
// chord passes over (or under) them as over its own notes' signs and dots.
void NeighbourSignsAndDots(int c, int line, int position, std::vector<QRectF>& boxes) {
  if (!Cells.Contains(c, kCountRow, line) || Cells.Read(c, kCountRow, line).符号类别 == 0) return;
  const double x = SlurColumnX(c, line, position);
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5 || (cell.升降记号 == 0 && cell.附点音符 == 0)) continue;
    const double y = YFromRowLine(at.Row, position);
    SignAndDotBoxes(cell, c, at.Row, x, y, line, position, boxes);
  }
}

// A point of the cubic curve through p at t.
QPointF CurveAt(const std::array<QPointF, 4>& p, double t) {
  const double u = 1 - t;
  return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

// Whether a note of column c has a stem on the other side of its heads from
// `side` (up for +1, down for -1).
bool HasStemAwayFrom(int c, int line, int side) {
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow))
    if (at.Cell.符号类别 == 5 && at.Cell.音符头 != 2 && at.Cell.增减时线 >= 6 && StemPointsDown(at.Cell) == (side < 0))
      return true;
  return false;
}

// The stems of the notes of column c that point away from `side`, each
// with its flag, as boxes (twips): from the stem's far end (its beam's, as
// NotesEdge reckons it) to the head it leaves. A mark beside the chord that
// moves to `side` meets them where it stands level with them, and moves on
// past their heads' end, as the drawing moves it past the stem it meets.
[[gnu::cold]] [[gnu::noinline]] void StemsAwayFrom(int c, int line, int position, int side,
                                                   std::vector<QRectF>& boxes) {
  const double far = NotesEdge(c, c, line, position, -side);
  if (std::abs(far) > 1e17) return;
  const double x = SlurColumnX(c, line, position);
  // Each head's stem runs from it to the far end; the flag hangs from the
  // outermost head on the stem's side (the top one of a stem up).
  const bool down = side < 0;
  int flagRow = 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5 || cell.音符头 == 2 || cell.增减时线 < 6 || StemPointsDown(cell) != down) continue;
    if (down || flagRow == 0) flagRow = at.Row;  // the rows come top to bottom
  }
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5 || cell.音符头 == 2 || cell.增减时线 < 6 || StemPointsDown(cell) != down) continue;
    const double size = cell.共旋律号 == 3 ? 0.65 : 1.0;
    const double stemX = x + (down ? -1 : 1) * size * NoteHalfWidth(cell);
    const double y = YFromRowLine(at.Row, position);
    boxes.push_back(
        QRectF(QPointF(stemX - kStemTwips / 2, std::min(far, y)), QPointF(stemX + kStemTwips / 2, std::max(far, y))));
    if (at.Row != flagRow || cell.共组合标 != 0 || cell.增减时线 <= 12) continue;
    int flag = 0;
    switch (cell.增减时线) {
      case 24: flag = 135; break;
      case 48: flag = 136; break;
      case 96: flag = 137; break;
      case 192: flag = 138; break;
      default: continue;
    }
    if (down) flag -= 6;
    boxes.push_back(GlyphInk(flag, 20 * Zoom * size).translated(stemX, y));
  }
}

}  // namespace

NotesEdgeWalk::NotesEdgeWalk(int side)
    : side_(side), edge_(side < 0 ? 1e18 : -1e18), beamedHeads_(edge_), beamFloor_(edge_) {}

// A beam of notes beyond the staff reaches the staff's middle line at least
// (its stems run on past the ledger lines), on every line but those whose
// beams keep rows of their own. Taken only for a head whose stem alone
// would fall short of that line.
[[gnu::cold]] [[gnu::noinline]] void NotesEdgeWalk::TakeBeamFloor(int line, int position) {
  if (LineStyleTable.Read(line).StemMode == kFixedBeamRowsStyle) return;
  beamFloor_ = YFromRowLine(kStaffMiddleRow, position);
}

void NotesEdgeWalk::Take(const ScoreCell& cell, int column, int row, int line, int position) {
  const double space = 2.0 * RowSpacing;
  const int side = side_;
  const bool above = side < 0;
  auto farther = [above](double a, double b) { return above ? std::min(a, b) : std::max(a, b); };
  const int code = cell.符号类别;
  if (code == 0 || code > 66 || code < -1) return;
  const double y = YFromRowLine(row, position);
  double& edge = edge_;
  if (code == 5) {
    if (cell.音符头 == 2) {
      edge = farther(edge, y + side * (1.4 * space));  // a rest
      return;
    }
    edge = farther(edge, y + side * (0.5 * space));
    if (cell.增减时线 < 6 || StemPointsDown(cell) == above) return;
    if (cell.共组合标 != 0) {
      // A beam lies three staff spaces beyond the line through the
      // outermost heads of its group, a beam's thickness more.
      beamed_ = true;
      beamedHeads_ = farther(beamedHeads_, y);
      if (above ? row > kStaffMiddleRow + 6 : row < kStaffMiddleRow - 6) TakeBeamFloor(line, position);
    } else {
      edge = farther(edge, y + side * StemReach(cell.增减时线));
    }
  } else if (code == -1 || (code >= 1 && code <= 3) || code == 20) {
    edge = farther(edge, y + side * DigitHalfHeight);
  } else if (above && code >= 58 && code <= 60) {
    // Octave dots above the digit under the cell, as far as they reach, and
    // never less than the room of three.
    edge = farther(edge, y + RowSpacing - std::max(2.2 * DigitHalfHeight, OctaveDotsReach(column, row, line)));
  } else if (!above && code >= 61 && code <= 63) {
    // Below it: under its underlines where it has them.
    edge = farther(edge, y + RowSpacing + std::max(2.3 * DigitHalfHeight, OctaveDotsReach(column, row, line)));
  } else if (!above && code >= 64 && code <= 66) {
    edge = farther(edge, y - RowSpacing +
                             std::max(1.4 * DigitHalfHeight, UnderlineOffset(code - 64, row - 1) + 0.1 * DigitHalfHeight));
  }
}

void NotesEdgeWalk::TakeBeamedHead(const ScoreCell& cell, int row, int line, int position) {
  if (cell.符号类别 != 5 || cell.音符头 == 2 || cell.增减时线 < 6 || cell.共组合标 == 0 ||
      StemPointsDown(cell) == (side_ < 0))
    return;
  const double y = YFromRowLine(row, position);
  beamed_ = true;
  beamedHeads_ = side_ < 0 ? std::min(beamedHeads_, y) : std::max(beamedHeads_, y);
  if (side_ < 0 ? row > kStaffMiddleRow + 6 : row < kStaffMiddleRow - 6) TakeBeamFloor(line, position);
}

double NotesEdgeWalk::Edge() const {
  if (!beamed_) return edge_;
  const double heads = side_ < 0 ? std::min(beamedHeads_ + side_ * (3.0 * 2.0 * RowSpacing), beamFloor_)
                                 : std::max(beamedHeads_ + side_ * (3.0 * 2.0 * RowSpacing), beamFloor_);
  const double beam = heads + side_ * 30.0;
  return side_ < 0 ? std::min(edge_, beam) : std::max(edge_, beam);
}

double NotesTop(int first, int last, int line, int position) {
  return NotesEdge(first, last, line, position, -1);
}

double NotesUnderMark(int column, int first, int last, int line, int position, int side, std::vector<QRectF>& boxes) {
  double edge = side < 0 ? 1e18 : -1e18;
  first = std::max(first, std::max(FirstNoteColumn, Cells.ColumnLo()));
  last = std::min(last, std::min(ColumnsPerRow, Cells.ColumnHi()));
  for (int c = first; c <= last; ++c) {
    if (!Cells.Contains(c, kCountRow, line) || Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
    // A beam on the side runs on from a column before the mark's towards
    // it (the column's notes are not the last of their group) or from one
    // after it back towards it (not the first): it passes under the mark.
    bool beamRuns = false;
    if (c != column)
      for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow))
        if (const int mark = BeamedMark(at.Cell, side)) beamRuns = beamRuns || (c < column ? mark != 3 : mark != 1);
    if (c == column || beamRuns) {
      const double e = NotesEdge(c, c, line, position, side);
      edge = side < 0 ? std::min(edge, e) : std::max(edge, e);
      NeighbourSignsAndDots(c, line, position, boxes);
    } else {
      SlurObstacles(c, line, position, side, boxes);
      if (HasStemAwayFrom(c, line, side)) StemsAwayFrom(c, line, position, side, boxes);
    }
  }
  return edge;
}

double NotesBottom(int first, int last, int line, int position) {
  return NotesEdge(first, last, line, position, +1);
}

double NeighbourNotesEdge(int first, int last, double left, double right, int line, int position, int side) {
  std::vector<QRectF> boxes;
  // The two columns either side, and before them every column whose chord
  // may reach on past `left`: where the columns are narrow, a chord that
  // moved right for many signs stands several columns on.
  std::vector<int> columns;
  for (int c = first - 3; c >= FirstNoteColumn && XFromColumnPosDraw(c, line) + kChordInkReachRight > left; --c)
    columns.push_back(c);
  for (const int c : {first - 2, first - 1, last + 1, last + 2}) columns.push_back(c);
  for (const int c : columns) {
    if (c < std::max(FirstNoteColumn, Cells.ColumnLo()) || c > std::min(ColumnsPerRow, Cells.ColumnHi()) ||
        (c >= first && c <= last) || !Cells.Contains(c, kCountRow, line) ||
        Cells.Read(c, kCountRow, line).符号类别 == 0)
      continue;
    const double x = SlurColumnX(c, line, position);
    // The stems on the side reach as far as the column's notes do there.
    const double tip = NotesEdge(c, c, line, position, side);
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
      const ScoreCell& cell = at.Cell;
      if (cell.符号类别 != 5) continue;
      const double y = YFromRowLine(at.Row, position);
      const double half = NoteHalfWidth(cell);
      const double aside = cell.共旋律号 != 3 ? SecondOffset(c, at.Row, line, 1.0) : 0.0;
      boxes.push_back(QRectF(x + aside - half, y - RowSpacing, 2 * half, 2.0 * RowSpacing));
      SignAndDotBoxes(cell, c, at.Row, x, y, line, position, boxes);
      if (cell.音符头 == 2) continue;
      // Its ledger lines, from the staff out to it.
      const LedgerRows ledgers = LedgerRowsOf(at.Row);
      if (ledgers.first <= ledgers.last) {
        const double reach = LedgerHalfLength(c, at.Row, line);
        boxes.push_back(QRectF(QPointF(x - reach, YFromRowLine(ledgers.first, position) - kTiePen),
                               QPointF(x + reach, YFromRowLine(ledgers.last, position) + kTiePen)));
      }
      // Its stem on the side, with a flag reaching about a head's width on.
      if (cell.增减时线 < 6 || StemPointsDown(cell) != (side > 0)) continue;
      const double stemX = x + (side > 0 ? -half : half);
      const double flag = cell.增减时线 >= 24 && cell.共组合标 == 0 ? 2 * half : 0.0;
      boxes.push_back(QRectF(QPointF(stemX - kStemTwips / 2, std::min(y, tip)),
                             QPointF(stemX + kStemTwips / 2 + flag, std::max(y, tip))));
    }
  }
  double edge = side < 0 ? 1e18 : -1e18;
  for (const QRectF& b : boxes)
    if (b.right() > left && b.left() < right) edge = side < 0 ? std::min(edge, b.top()) : std::max(edge, b.bottom());
  return edge;
}

namespace {

// Half the thickest stroke of a slur (its middle on paper), twips.
constexpr double kSlurHalfPen = 20;

// An arc of a grid line where it stands, clear of the arcs it encloses:
// a slur's curve, a tuplet's ends, and its ink as boxes (pen and number
// included) for the arcs around it to clear.
struct PlacedArc {
  LineArc arc;
  bool drawn = false;
  int side = -1;  // -1 over the notes, +1 under them
  std::array<BezierPoint, 4> points{};
  double ends = 0;
  std::vector<QRectF> ink;
};

// The boxes of the ink of the arcs placed before (those it encloses) on
// the side, that reach between left and right.
std::vector<QRectF> InnerInk(const std::vector<PlacedArc>& inner, int side, double left, double right) {
  std::vector<QRectF> boxes;
  for (const PlacedArc& a : inner) {
    if (!a.drawn || a.side != side) continue;
    for (const QRectF& b : a.ink)
      if (b.right() > left && b.left() < right) boxes.push_back(b);
  }
  return boxes;
}

// The slur in BezierPoints, lifted clear of what the notes draw on its side
// and of the arcs it encloses; the side it bends to in `side`.
bool PlaceSlurOff(float x1, float y1, float x2, float y2, int line, int position, float a1, float r1, float a2,
                  float r2, const std::vector<PlacedArc>& inner, int& bent) {
  float shapedX1 = x1, shapedX2 = x2;
  if (!PlaceBezierArc(shapedX1, y1, shapedX2, y2, position, a1, r1, a2, r2, line)) return false;
  std::array<QPointF, 4> p;
  for (size_t i = 0; i < 4; ++i) p[i] = QPointF(15.0 * BezierPoints[i].x, 15.0 * BezierPoints[i].y);
  // The side the shape bends to: where its middle lies from the line
  // between its ends.
  const int side = CurveAt(p, 0.5).y() < (p[0].y() + p[3].y()) / 2 ? -1 : 1;
  bent = side;
  // An end on a note stands over (or under) it, clear of what its chord
  // draws on that side; its control point keeps its place beside it. Where
  // the chord's ledger lines lie on that side beyond the end (over a note
  // under the staff, under one over it), the curve leaving it would cross
  // them: the end stands past their ends instead, towards the other end.
  auto onNote = [&](size_t end, size_t control, float x, float y, float otherX) {
    if (!SlurNoteEnd(x, y, line)) return;
    const int c = static_cast<int>(x);
    const double noteX = SlurColumnX(c, line, position);
    const double endY = NotesEdge(c, c, line, position, side) + side * kSlurGap;
    const double ledgers = LedgersBeyond(c, line, position, endY, side);
    const double toward = otherX >= x ? 1 : -1;
    const double endX = ledgers > 0 ? noteX + toward * (ledgers + kSlurGap / 2) : noteX;
    const QPointF shift = QPointF(endX, endY) - p[end];
    p[end] += shift;
    p[control] += shift;
  };
  onNote(0, 1, x1, y1, x2);
  onNote(3, 2, x2, y2, x1);
  std::vector<QRectF> boxes;
  const int from = std::max(FirstNoteColumn, static_cast<int>(std::floor(std::min(x1, x2))));
  const int to = std::min(ColumnsPerRow, static_cast<int>(std::ceil(std::max(x1, x2))));
  for (int c = from; c <= to; ++c) SlurObstacles(c, line, position, side, boxes);
  // And the signs of the chords just after its end that reach back into it,
  // and the dots of those just before its start that reach into it.
  for (const int c : {from - 2, from - 1, to + 1, to + 2})
    if (c >= FirstNoteColumn && c <= ColumnsPerRow) NeighbourSignsAndDots(c, line, position, boxes);
  const double left = std::min(p[0].x(), p[3].x()), right = std::max(p[0].x(), p[3].x());
  // And the marks on its side, where the marks' clearance has moved them.
  if (!boxes.empty())
    for (const MarkAsMoved& m : MarksOfLineAsMoved(line, position).marks)
      if (m.up == (side < 0) && m.ink.right() > left && m.ink.left() < right) boxes.push_back(m.ink);
  // And the slurs and tuplet arcs it encloses on its side, their numbers
  // included.
  for (const QRectF& b : InnerInk(inner, side, left - kSlurGap, right + kSlurGap)) boxes.push_back(b);
  // Lifted off the boxes: the worst place first, by the ends where it lies
  // near one (an end and its control point go out together), by both
  // control points in the middle. Every move goes outward, so none brings
  // back a place already cleared.
  constexpr int kSamples = 48;
  for (int round = 0; round < 64 && !boxes.empty(); ++round) {
    double worst = 0, at = 0;
    for (int k = 0; k <= kSamples; ++k) {
      const double t = static_cast<double>(k) / kSamples;
      const QPointF q = CurveAt(p, t);
      for (const QRectF& b : boxes) {
        if (q.x() < b.left() - kSlurGap / 2 || q.x() > b.right() + kSlurGap / 2) continue;
        const double deficit = side < 0 ? q.y() - (b.top() - kSlurGap) : b.bottom() + kSlurGap - q.y();
        if (deficit > worst) worst = deficit, at = t;
      }
    }
    if (worst < 1) break;
    const double t = at, u = 1 - t;
    const double start = u * u * u + 3 * u * u * t, end = 3 * u * t * t + t * t * t, middle = 3 * u * t;
    const QPointF out(0, side * (worst + 1));
    if (start >= end && start >= middle) {
      p[0] += out / start;
      p[1] += out / start;
    } else if (end >= middle) {
      p[3] += out / end;
      p[2] += out / end;
    } else {
      p[1] += out / middle;
      p[2] += out / middle;
    }
  }
  for (size_t i = 0; i < 4; ++i)
    SetPoint(static_cast<int>(i), vb::CLng(p[i].x() / 15), vb::CLng(p[i].y() / 15));
  return true;
}

// The ends of a tuplet's arc over columns first..last, over the notes, the
// marks over them and the arcs it encloses.
double TupletEndsOff(int first, float row, int last, int line, int position, const std::vector<PlacedArc>& inner) {
  double under = std::min({YFromRowLine(row, position), NotesTop(first, last, line, position),
                           SignsAndDotsTop(first, last, line, position)});
  // And over the ledger lines of notes under the staff (a whole note's, or
  // a note's whose stem points down).
  for (int c = std::max(first, Cells.ColumnLo()); c <= std::min(last, Cells.ColumnHi()); ++c)
    if (LedgersBeyond(c, line, position, under, -1) > 0) under = std::min(under, YFromRowLine(29, position) - kTiePen);
  // Between its ends where the chords' signs moved them (TupletEndColumn):
  // the marks move with their chords.
  const double left = XFromColumnPosDraw(TupletEndColumn(static_cast<float>(first), line, position), line) - kSlurGap;
  const double right = XFromColumnPosDraw(TupletEndColumn(static_cast<float>(last), line, position), line) + kSlurGap;
  for (const MarkAsMoved& m : MarksOfLineAsMoved(line, position).marks)
    if (m.up && m.ink.right() > left && m.ink.left() < right) under = std::min(under, m.ink.top());
  // And over the signs of the chords just after it that reach back under
  // its end, and the dots of those just before it that reach under its start.
  std::vector<QRectF> neighbours;
  for (const int c : {first - 2, first - 1, last + 1, last + 2})
    if (c >= FirstNoteColumn && c <= ColumnsPerRow) NeighbourSignsAndDots(c, line, position, neighbours);
  for (const QRectF& b : neighbours)
    if (b.right() > left && b.left() < right) under = std::min(under, b.top());
  for (const QRectF& b : InnerInk(inner, -1, left, right)) under = std::min(under, b.top());
  return under - RowSpacing;
}

// Places one arc of the line clear of the arcs placed before it.
PlacedArc PlaceArc(const LineArc& arc, int line, int position, const std::vector<PlacedArc>& inner) {
  PlacedArc placed;
  placed.arc = arc;
  if (!arc.slur) {
    // A tuplet's arc rises two rows from its ends, its number over it.
    placed.drawn = true;
    placed.ends = TupletEndsOff(static_cast<int>(arc.x1), arc.y1, static_cast<int>(arc.x2), line, position, inner);
    const double top = placed.ends - 2.0 * RowSpacing - 20.0 * 11 * Zoom * 1.45;
    placed.ink.emplace_back(QPointF(XFromColumnPosDraw(TupletEndColumn(arc.x1, line, position), line), top),
                            QPointF(XFromColumnPosDraw(TupletEndColumn(arc.x2, line, position), line), placed.ends));
    return placed;
  }
  const std::array<BezierPoint, 4> kept = BezierPoints;
  placed.drawn = PlaceSlurOff(arc.x1, arc.y1, arc.x2, arc.y2, line, position, arc.a1, arc.r1, arc.a2, arc.r2, inner,
                              placed.side);
  if (placed.drawn) {
    placed.points = BezierPoints;
    std::array<QPointF, 4> p;
    for (size_t i = 0; i < 4; ++i) p[i] = QPointF(15.0 * BezierPoints[i].x, 15.0 * BezierPoints[i].y);
    // The curve in sixteen pieces, each the box of its stretch.
    constexpr int kPieces = 16;
    QPointF from = CurveAt(p, 0);
    for (int k = 1; k <= kPieces; ++k) {
      const QPointF to = CurveAt(p, static_cast<double>(k) / kPieces);
      placed.ink.push_back(QRectF(from, to).normalized().adjusted(-kSlurHalfPen, -kSlurHalfPen, kSlurHalfPen, kSlurHalfPen));
      from = to;
    }
  }
  BezierPoints = kept;
  return placed;
}

// The arcs of each grid line as placed for a display position, kept until
// a cell of the line's system, the page's measures or the line's place
// change: an arc encloses those of the line that span fewer columns (a
// tuplet the slur over the same columns), which are placed first.
struct KeptArcs {
  std::vector<uint64_t> revisions;
  std::array<double, 16> inputs{};
  int32_t shown = 0;
  std::vector<PlacedArc> arcs;
};
std::vector<std::array<KeptArcs, 2>> g_keptArcs;
// The grid line whose arcs are being placed, or -1.
int32_t g_placingLine = -1;

const std::vector<PlacedArc>& PlacedArcsOfLine(int line, int position) {
  static const std::vector<PlacedArc> kNone;
  if (line < 0 || ArcIdCounter == 0) return kNone;
  const int staves = std::max(1, vb::CLng(Sz(kVoices)));
  const int first = line / staves * staves;
  std::vector<uint64_t> revisions;
  for (int l = first; l < first + staves; ++l) revisions.push_back(Cells.LineRevision(l));
  const std::array<double, 16> inputs = {XFromColumnPosDraw(FirstNoteColumn, line),
                                         XFromColumnPosDraw(FirstNoteColumn + 1, line),
                                         XFromColumnPosDraw(ColumnsPerRow, line),
                                         YFromRowLine(0, position),
                                         YFromRowLine(44, position),
                                         static_cast<double>(RowSpacing),
                                         Zoom,
                                         DigitHalfHeight,
                                         DigitHalfWidth,
                                         Sz(kTidyArcEnds),
                                         Sz(kPlainNotes),
                                         static_cast<double>(FirstNoteColumn),
                                         static_cast<double>(ColumnsPerRow),
                                         static_cast<double>(StaffStyle),
                                         static_cast<double>(FixedColumnWidth),
                                         CurrentPassSurface().atlasGlyphs ? 1.0 : 0.0};
  if (static_cast<size_t>(line) >= g_keptArcs.size()) g_keptArcs.resize(static_cast<size_t>(line) + 1);
  std::array<KeptArcs, 2>& kept = g_keptArcs[static_cast<size_t>(line)];
  const bool known = std::find(revisions.begin(), revisions.end(), 0) == revisions.end();
  for (const KeptArcs& k : kept)
    if (known && k.revisions == revisions && k.inputs == inputs && k.shown == position) return k.arcs;
  // The window and the paper place a line at positions of their own: the
  // older of the two kept goes.
  std::swap(kept[0], kept[1]);
  KeptArcs& k = kept[0];
  // While they are placed, the hairpins of the line (which stand off the
  // arcs) stand where their rows put them.
  const int32_t placingBefore = g_placingLine;
  g_placingLine = line;
  const std::vector<LineArc> arcs = ArcsOfLine(line);
  std::vector<size_t> order(arcs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto width = [&](size_t i) { return std::abs(arcs[i].x2 - arcs[i].x1); };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (width(a) != width(b)) return width(a) < width(b);
    return arcs[a].slur && !arcs[b].slur;
  });
  // The ties of the line go inside every slur and tuplet arc over their
  // notes: a slur over tied notes stands outside their ties, and one that
  // ends at a tied note ends over (or under) the tie's end, never on it.
  std::vector<PlacedArc> ties;
  if (!arcs.empty())
    for (const TieInk& tie : TiesOfLine(line, position)) {
      PlacedArc p;
      p.arc.slur = false;
      p.arc.x1 = static_cast<float>(tie.from);
      p.arc.x2 = static_cast<float>(tie.to);
      p.drawn = true;
      p.side = tie.above ? -1 : 1;
      p.ink.push_back(tie.box);
      ties.push_back(std::move(p));
    }
  // Each stands off those placed before it (and the ties) that share more
  // than an end column with it: two tuplets side by side keep their own
  // heights, and a tie from the last note of a slur on to the next note
  // lies outside it.
  std::vector<PlacedArc> placed;
  placed.reserve(arcs.size());
  for (const size_t i : order) {
    const float from = std::min(arcs[i].x1, arcs[i].x2), to = std::max(arcs[i].x1, arcs[i].x2);
    std::vector<PlacedArc> inner;
    for (const std::vector<PlacedArc>* before : {&ties, &placed})
      for (const PlacedArc& p : *before)
        if (std::min(to, std::max(p.arc.x1, p.arc.x2)) > std::max(from, std::min(p.arc.x1, p.arc.x2)))
          inner.push_back(p);
    placed.push_back(PlaceArc(arcs[i], line, position, inner));
  }
  g_placingLine = placingBefore;
  k = KeptArcs{known ? std::move(revisions) : std::vector<uint64_t>{}, inputs, position, std::move(placed)};
  return k.arcs;
}

// The kept placing of the arc of the line with these ends and curve
// numbers, if it is one of the line's.
const PlacedArc* FindPlacedArc(bool slur, float x1, float y1, float x2, float y2, float a1, float r1, float a2,
                               float r2, int line, int position) {
  for (const PlacedArc& p : PlacedArcsOfLine(line, position)) {
    const LineArc& a = p.arc;
    if (a.slur == slur && a.x1 == x1 && a.y1 == y1 && a.x2 == x2 && a.y2 == y2 &&
        (!slur || (a.a1 == a1 && a.r1 == r1 && a.a2 == a2 && a.r2 == r2)))
      return &p;
  }
  return nullptr;
}

}  // namespace

bool PlacingArcsOf(int line) { return line == g_placingLine; }

bool PlaceSlur(float x1, float y1, float x2, float y2, int line, int position, float a1, float r1, float a2,
               float r2) {
  if (const PlacedArc* p = FindPlacedArc(true, x1, y1, x2, y2, a1, r1, a2, r2, line, position)) {
    if (p->drawn) BezierPoints = p->points;
    return p->drawn;
  }
  int side = -1;
  return PlaceSlurOff(x1, y1, x2, y2, line, position, a1, r1, a2, r2, {}, side);
}

double TupletEnds(int first, float row, int last, int line, int position) {
  for (const PlacedArc& p : PlacedArcsOfLine(line, position))
    if (!p.arc.slur && static_cast<int>(p.arc.x1) == first && p.arc.y1 == row && static_cast<int>(p.arc.x2) == last)
      return p.ends;
  return TupletEndsOff(first, row, last, line, position, {});
}

float TupletEndColumn(float c, int line, int position) {
  // A start carried over from the line before lies left of the notes.
  if (c != std::floor(c) || c < FirstNoteColumn || c > ColumnsPerRow) return c;
  const int column = static_cast<int>(c);
  const double shift = ChordShiftX(column, line, position);
  if (shift == 0) return c;
  const double width = XFromColumnPosDraw(column + 1, line) - XFromColumnPosDraw(column, line);
  return width > 0 ? static_cast<float>(c + shift / width) : c;
}

std::optional<std::pair<double, double>> ArcInkSpan(const LineArc& arc, int line, int position) {
  const PlacedArc* p = FindPlacedArc(arc.slur, arc.x1, arc.y1, arc.x2, arc.y2, arc.a1, arc.r1, arc.a2, arc.r2, line,
                                     position);
  const PlacedArc own = p != nullptr ? PlacedArc{} : PlaceArc(arc, line, position, {});
  if (p == nullptr) p = &own;
  if (!p->drawn) return std::nullopt;
  if (!arc.slur) return std::pair{p->ink.front().top(), p->ends};
  std::array<QPointF, 4> q;
  for (size_t i = 0; i < 4; ++i) q[i] = QPointF(15.0 * p->points[i].x, 15.0 * p->points[i].y);
  std::pair<double, double> span{1e18, -1e18};
  for (int i = 0; i <= 32; ++i) {
    const double y = CurveAt(q, i / 32.0).y();
    span.first = std::min(span.first, y - kSlurHalfPen);
    span.second = std::max(span.second, y + kSlurHalfPen);
  }
  return span;
}

namespace {

// The farthest ink of the line's arcs that pass over columns first..last:
// the top (side -1) or the bottom (side +1).
double ArcsEdge(int first, int last, int line, int position, int side) {
  double edge = -side * 1e18;
  for (const LineArc& arc : ArcsOfLine(line)) {
    if (std::max(arc.x1, arc.x2) < first || std::min(arc.x1, arc.x2) > last) continue;
    if (const auto span = ArcInkSpan(arc, line, position))
      edge = side < 0 ? std::min(edge, span->first) : std::max(edge, span->second);
  }
  return edge;
}

}  // namespace

double ArcsTop(int first, int last, int line, int position) { return ArcsEdge(first, last, line, position, -1); }

double ArcsBottom(int first, int last, int line, int position) { return ArcsEdge(first, last, line, position, +1); }

std::vector<LineArc> ArcsOfLine(int line) {
  // A score whose arcs have never taken an ID holds none.
  if (ArcIdCounter == 0) return {};
  struct Start {
    int32_t id, column, row;
    bool tie;
  };
  std::vector<Start> open;
  std::vector<LineArc> arcs;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, Cells.ColumnLo(), Cells.ColumnHi())) {
    const ScoreCell& cell = at.Cell;
    if (cell.文本串.empty() || !CanCarryArcLabel(cell.符号类别)) continue;
    ForEachArcLabel(cell.文本串, [&](const ArcLabelRead& label) {
      if (label.start) {
        open.push_back(Start{label.id, at.Column, at.Row, label.mark == kTieStartMark});
        return;
      }
      if (label.mark == kTieEndMark) return;
      auto k = std::find_if(open.rbegin(), open.rend(), [&](const Start& s) { return s.id == label.id; });
      const float c = static_cast<float>(at.Column), r = static_cast<float>(at.Row);
      const bool slur = label.mark == kSlurEndMark;
      if (k == open.rend()) {
        if (slur) arcs.push_back(LineArc{true, FirstNoteColumn - 0.9f, r - 4.0f, c, r, 6.06f, 0.37f, 0.5f, 0.35f});
        return;
      }
      float c0 = static_cast<float>(k->column), r0 = static_cast<float>(k->row);
      if (c0 <= FirstNoteColumn && r0 == -3) {
        r0 = r;
        c0 = c0 - (c - c0);
      }
      arcs.push_back(LineArc{slur, c0, r0, c, r, static_cast<float>(label.a1), static_cast<float>(label.r1),
                             static_cast<float>(label.a2), static_cast<float>(label.r2)});
      open.erase(std::next(k).base());
    });
  }
  for (const Start& s : open)
    if (!s.tie)
      arcs.push_back(LineArc{true, static_cast<float>(s.column), static_cast<float>(s.row),
                             static_cast<float>(ColumnsPerRow + 1), static_cast<float>(s.row - 7), 5.95f, 0.38f, 0.33f,
                             0.38f});
  return arcs;
}

namespace {

// The ties of a grid line as the pass draws them.
std::vector<TieInk> TiesOfLine(int line, int position) {
  std::vector<TieInk> inks;
  if (ArcIdCounter == 0 || !LineMap.InRange(position)) return inks;
  struct Start {
    int32_t id, column, row;
  };
  std::vector<Start> open;
  std::vector<TieInk>* const before = g_tieInks;
  const InkTag owner = InkOwner;
  g_tieInks = &inks;
  // Paired as the pass pairs them: an end with the last start of its ID on
  // the line, from the line's start where none is; a start left open runs
  // on to the line's end.
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, Cells.ColumnLo(), Cells.ColumnHi())) {
    const ScoreCell& cell = at.Cell;
    if (cell.文本串.empty() || !CanCarryArcLabel(cell.符号类别)) continue;
    ForEachArcLabel(cell.文本串, [&](const ArcLabelRead& label) {
      if (label.mark == kTieStartMark) {
        open.push_back(Start{label.id, at.Column, at.Row});
      } else if (label.mark == kTieEndMark) {
        auto k = std::find_if(open.rbegin(), open.rend(), [&](const Start& s) { return s.id == label.id; });
        if (k == open.rend()) {
          DrawTieFromLineStart(at.Column, at.Row, line, position, label.direction);
          return;
        }
        DrawTieSegments(at.Column, at.Row, line, k->column, position, label.direction);
        open.erase(std::next(k).base());
      }
    });
  }
  for (const Start& s : open)
    DrawTieToLineEnd(OpenArcRecord{s.column, s.row, line, 1, s.id, 1}, position);
  g_tieInks = before;
  InkOwner = owner;
  return inks;
}

}  // namespace

std::vector<QRectF> TieInksOfLine(int line, int position) {
  std::vector<QRectF> boxes;
  for (const TieInk& tie : TiesOfLine(line, position)) boxes.push_back(tie.box);
  return boxes;
}

void ClearOpenArcs() { OpenArcTable.fill(OpenArcRecord{}); }

void PushOpenArc(int column, int row, int line, int id, bool tie) {
  for (int i = kLastIndex; i >= 1; --i) OpenArcTable[i] = OpenArcTable[i - 1];
  OpenArcTable[0] = OpenArcRecord{column, row, line, 1, id, tie ? 1 : 0};
}

void RemoveOpenArc(int index) {
  if (index < 0 || index > kLastIndex) return;
  for (int i = index; i < kLastIndex; ++i) OpenArcTable[i] = OpenArcTable[i + 1];
  OpenArcTable[kLastIndex] = OpenArcRecord{};
}

int FindOpenArc(int id) {
  for (int i = kLastIndex; i >= 0; --i)
    if (OpenArcTable[i].Id == id) return i;
  return -1;
}

bool IsArcNoteCode(int code) { return code == 5 || code == -1; }

int CountTupletNotes(int startColumn, int endColumn, int line) {
  // A start mirrored into the clef zone may lie left of the grid: count only
  // the columns the grid has.
  const int from = std::max(startColumn, Cells.ColumnLo());
  const int to = std::min(endColumn, Cells.ColumnHi());
  int n = 0;
  for (int c = from; c <= to; ++c) {
    for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
      if (IsTupletNoteCode(Cells.Read(c, r, line).符号类别)) {
        ++n;
        break;
      }
    }
  }
  return n;
}

namespace {

// Draws the slur PlaceSlur places, under its ink tag.
void DrawSlur(float x1, float y1, float x2, float y2, int line, int position, float a1, float r1, float a2,
              float r2) {
  NameArcInk(InkArc::kSlur, position, static_cast<int32_t>(std::floor(x1)), static_cast<int32_t>(std::lround(y1)),
             static_cast<int32_t>(std::ceil(x2)));
  if (PlaceSlur(x1, y1, x2, y2, line, position, a1, r1, a2, r2)) StrokeCurve();
}

}  // namespace

void LayoutCellArcs(int column, int row, int line) {
  if (!Cells.Contains(column, row, line)) return;
  const ScoreCell& cell = Cells.Read(column, row, line);
  if (cell.文本串.empty() || !CanCarryArcLabel(cell.符号类别)) return;
  const int s = LineMapInverse(line);
  ForEachArcLabel(cell.文本串, [&](const ArcLabelRead& label) {
    if (label.start)
      RememberArcStart(column, row, line, label.id, s, label.mark == kTieStartMark);
    else
      DrawArcAtEnd(column, row, line, label.id, s, label.mark, label.direction, static_cast<float>(label.a1),
                   static_cast<float>(label.r1), static_cast<float>(label.a2), static_cast<float>(label.r2));
  });
}

void RememberArcStart(int column, int row, int line, int id, int displayPosition, bool tie) {
  if (ControlSymbolsShown()) DrawIdMark(column, row, id, displayPosition, "t");
  PushOpenArc(column, row, line, id, tie);
}

void DrawArcAtEnd(int column, int row, int line, int id, int displayPosition, std::string_view mark,
                  std::string_view direction, float a1, float r1, float a2, float r2) {
  const int s = displayPosition;
  const int c = column, r = row;
  if (ControlSymbolsShown()) DrawIdMark(c, r, id, s, "w");
  const int k = FindOpenArc(id);
  int32_t out = 0;
  if (k == -1 || OpenArcTable[k].Line != line) {
    // The start is not on this line: come in from the line start, a tie level
    // with its note.
    if (mark == kTieEndMark) {
      DrawTieFromLineStart(c, r, line, s, direction);
      return;
    }
    DrawSlur(FirstNoteColumn - 0.9f, r - 4.0f, static_cast<float>(c), static_cast<float>(r), line, s, 6.06f, 0.37f,
             0.5f, 0.35f);
    return;
  }
  const OpenArcRecord start = OpenArcTable[k];
  float c0 = static_cast<float>(start.Column);
  float r0 = static_cast<float>(start.Row);
  // A start on row -3 of the clef zone stands for an arc from the previous
  // line: it begins as far left of the start cell as the end lies right of it.
  auto fromPreviousLine = [&] {
    if (c0 <= FirstNoteColumn && r0 == -3) {
      r0 = static_cast<float>(r);
      c0 = c0 - (c - c0);
    }
  };
  float cEnd = static_cast<float>(c);
  if (mark == kSlurEndMark) {
    fromPreviousLine();
    DrawSlur(c0, r0, cEnd, static_cast<float>(r), line, s, a1, r1, a2, r2);
  } else if (mark == kTieEndMark) {
    DrawTieSegments(c, r, line, start.Column, s, direction);
  } else if (mark == kTupletEndMark) {
    fromPreviousLine();
    const int countFrom = static_cast<int>(c0);
    const double ends = TupletEnds(countFrom, r0, c, line, s);
    const float endRow = static_cast<float>(r0 + (ends - YFromRowLine(r0, s)) / RowSpacing);
    // Its ends over its first and last chords, moved as they are.
    float from = TupletEndColumn(c0, line, s);
    cEnd = TupletEndColumn(cEnd, line, s);
    NameArcInk(InkArc::kTuplet, s, static_cast<int32_t>(std::floor(c0)), static_cast<int32_t>(std::lround(endRow)), c);
    const float h = DrawArcOfTheSameItem(from, endRow, cEnd, endRow, s, 0, out, a1, r1, a2, r2);
    const int n = CountTupletNotes(countFrom, c, line);
    // The number stands centred on the arc's top, its cell's foot on it.
    const std::string number = vb::Str(n).substr(1);
    if (Surface* t = CurrentPassSurface().surface) {
      t->FontName = TextFont;
      t->FontSize = Zoom * 11;
      t->CurrentX = XFromColumnPosDraw(from + (cEnd - from) / 2.0, line) - t->TextWidth(number) / 2;
      t->CurrentY = YFromRowLine(endRow - out - h, s) - t->TextHeight(number);
      t->Print(number);
    }
    // Written only where it changes: a write renews the line's revision,
    // and with it whatever was worked out from its cells.
    if (Cells.Contains(start.Column, start.Row, start.Line) &&
        Cells.Read(start.Column, start.Row, start.Line).yingl != static_cast<uint8_t>(n & 0xFF))
      Cells(start.Column, start.Row, start.Line).yingl = static_cast<uint8_t>(n & 0xFF);
  }
  RemoveOpenArc(k);
}

void DrawOpenArcs(int column, int row, int displayPosition) {
  if (column + 1 == ColumnsPerRow && row == kCountRow) DrawRemainingArcs(displayPosition);
}

void DrawRemainingArcs(int displayPosition) {
  for (int i = kLastIndex; i >= 0; --i) {
    OpenArcRecord& rec = OpenArcTable[i];
    if (rec.Id == 0 || rec.Open != 1) continue;
    rec.Open = 0;
    if (rec.Tie == 1) {
      DrawTieToLineEnd(rec, displayPosition);
      continue;
    }
    DrawSlur(static_cast<float>(rec.Column), static_cast<float>(rec.Row), static_cast<float>(ColumnsPerRow + 1),
             static_cast<float>(rec.Row - 7), rec.Line, displayPosition, 5.95f, 0.38f, 0.33f, 0.38f);
  }
}
