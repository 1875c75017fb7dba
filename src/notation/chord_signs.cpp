#include "notation/chord_signs.h"

#include <utility>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "drawing/mark_clearance.h"
#include "drawing/pass_surface.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_settings.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/music_glyphs.h"
#include "drawing/pass_cell.h"
#include "drawing/note_glyphs.h"
#include "notation/arc_pairing.h"
#include "notation/bar_lines.h"
#include "notation/bar_room_stop.h"
#include "notation/moved_marks.h"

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
// The farthest a chord moves right for its signs, in rows, wherever
// kChordInkReachRight allows no more.
constexpr double kMostShift = 6.0;
// The farthest the signs of a chord reach left of its column's x, in rows:
// each column of signs is under two staff spaces wide.
constexpr double kSignsReachRows = 16.0;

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

[[gnu::flatten]] bool HasStaffNote(int32_t column, int32_t line) {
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
// the chord's place on the page. With `toBeams`, the stem of a beamed note
// runs on to where its group's beam may lie (set by the heads of the whole
// group), and takes in the beam's end there; otherwise it is as long as an
// unbeamed one's.
std::vector<QRectF> InkOfChordAt(int32_t column, int32_t line, int32_t position, double x, bool toBeams = false) {
  std::vector<QRectF> ink;
  const double space = 2.0 * RowSpacing;
  // The top and bottom of the notes' ink, their beams included, once
  // asked (NaN: not yet).
  double beamTop = std::numeric_limits<double>::quiet_NaN(), beamBottom = beamTop;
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
      double length = 3.5 * space * size;
      if (toBeams && cell.共组合标 != 0) {
        if (down) {
          if (std::isnan(beamBottom)) beamBottom = NotesBottom(column, column, line, position);
          length = std::max(length, beamBottom - y);
        } else {
          if (std::isnan(beamTop)) beamTop = NotesTop(column, column, line, position);
          length = std::max(length, y - beamTop);
        }
      }
      ink.push_back(QRectF(std::min(stemX, x), down ? y : y - length, half, length));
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

// True when ink of the line, drawn at the shown position, stands where a
// bar line of the line runs: down the staff, and on between the staves
// where the bar line joins them to the staff above or below.
bool MeetsBarLine(const QRectF& ink, int32_t line, int32_t position) {
  const double top = line > 0 && BarRunsOnBelow(line - 1) ? -1e18 : YFromRowLine(19, position);
  const double bottom = BarRunsOnBelow(line) ? 1e18 : YFromRowLine(27, position);
  return ink.bottom() > top && ink.top() < bottom;
}

// The kind of the bar line in the column of the line, or 0.
[[gnu::always_inline]] inline int32_t BarKindAt(int32_t column, int32_t line) {
  if (!Cells.Contains(column, kBarRow, line)) return 0;
  const int32_t kind = Cells.Read(column, kBarRow, line).符号类别;
  return IsBarKind(kind) ? kind : 0;
}

// True for a column whose staff notes stand within the ledger lines' half
// column of its x: none has a dot, a flag of its own or a second beside it,
// and none is a whole note.
[[gnu::flatten]] bool PlainChord(int32_t column, int32_t line) {
  if (!Cells.Contains(column, kTopPitchRow, line)) return true;
  int32_t last = -100;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5) continue;
    if (cell.附点音符 != 0 || cell.增减时线 == 3 || (cell.增减时线 > 12 && cell.共组合标 == 0) || at.Row == last + 1)
      return false;
    last = at.Row;
  }
  return true;
}

// True for a column right after a bar line, close enough for the heads,
// stems and ledger lines of its staff notes to reach it (a column without
// any moves nowhere, whatever this says).
// `barAsked`, where given, becomes true where the answer took a bar line's
// move (then it follows more than the columns column - 2..column).
bool JustAfterABar(int32_t column, int32_t line, bool* barAsked = nullptr) {
  if (column - 2 <= FirstColumn) return false;
  for (int32_t c = column - 1; c >= column - 2; --c) {
    const int32_t kind = BarKindAt(c, line);
    if (kind == 0) continue;
    if (!PlainChord(column, line)) return true;
    if (barAsked != nullptr) *barAsked = true;
    // A plain chord's ink stands within half a column of its x (twips,
    // with a pixel to spare).
    const double x = XFromColumn(c, line);
    return BarInkReach(kind, x + BarShiftX(c, line, line)) + kColumnGap * RowSpacing >
           XFromColumn(column, line) - FixedColumnWidth / 2.0 - 15;
  }
  return false;
}

// What the staff notes of a column hold that moves a chord: whether one is
// there at all; whether what they draw before their heads reaches back
// towards the chord before them (an accidental, or a head set aside left
// of a stem pointing down, for a second); and whether their dots may stand
// further right than a lone note's single dot (past a head set aside right
// of its stem for a second, past a flag or a whole note's wider head, or
// two of them), where the chord one or two columns on may meet them.
struct ColumnScan {
  bool staffNote = false, reachesBack = false, farDots = false;
};
[[gnu::flatten]] ColumnScan ScanColumn(int32_t column, int32_t line) {
  ColumnScan scan;
  if (!Cells.Contains(column, kTopPitchRow, line)) return scan;
  int32_t last = -100;
  bool dotted = false, second = false, wide = false;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5) continue;
    scan.staffNote = true;
    if (!scan.reachesBack && AccidentalGlyph(cell.升降记号) != 0) scan.reachesBack = true;
    if (at.Row == last + 1) {
      second = true;
      if (!scan.reachesBack && cell.CrossLineMark == 0 &&
          SecondSetAsideLeft(column, at.Row, line, NoteSize(cell), NoteSize(Cells.Read(column, last, line))))
        scan.reachesBack = true;
    }
    if (cell.附点音符 == 1 || cell.附点音符 == 2) {
      dotted = true;
      wide = wide || cell.附点音符 == 2 || cell.增减时线 == 3 || (cell.增减时线 > 12 && cell.共组合标 == 0);
    }
    last = at.Row;
  }
  scan.farDots = dotted && (second || wide);
  return scan;
}

// True when a staff note of the column has an accidental, or a head set
// aside left of its stem for a second (a stem pointing down): what it draws
// before its heads reaches back towards the chord before it.
bool ReachesBack(int32_t column, int32_t line) { return ScanColumn(column, line).reachesBack; }

// True where the nearest chord before the column, one or two columns back,
// has dots standing further right than a lone note's (ScanColumn).
bool FarDotsJustBefore(int32_t column, int32_t line) {
  for (int32_t c = column - 1; c >= column - 2 && c > FirstColumn; --c) {
    const ColumnScan scan = ScanColumn(c, line);
    if (scan.staffNote) return scan.farDots;
  }
  return false;
}

double WorkOutChordShiftX(int32_t column, int32_t line, int32_t position);

}  // namespace

bool SecondSetAsideLeft(int32_t column, int32_t row, int32_t line, double size, double sizeAbove) {
  return SecondOffset(column, row, line, size) < 0 || SecondOffset(column, row - 1, line, sizeAbove) < 0;
}

namespace {

// The farthest a bar line moves right (twips): half a column, so that it
// stays within its column.
double MostBarShift() { return FixedColumnWidth / 2.0; }

// What the column holds on the lines first..first+staves-1 between the top
// pitch row and the bar row: nothing, bar lines only, or anything else.
enum class ColumnHolds { kNothing, kBarLines, kMore };
ColumnHolds WhatColumnHolds(int32_t column, int32_t first, int32_t staves) {
  ColumnHolds holds = ColumnHolds::kNothing;
  for (int32_t l = first; l < first + staves; ++l)
    for (const GridPlace& at : std::as_const(Cells).Occupied(l, l, column, column, kTopPitchRow, kBarRow)) {
      if (at.Cell.符号类别 == 0) continue;
      if (at.Row != kBarRow || !IsBarKind(at.Cell.符号类别)) return ColumnHolds::kMore;
      holds = ColumnHolds::kBarLines;
    }
  return holds;
}

// The nearest column before (step -1) or after (step 1) the column, within
// a chord's reach, that holds anything on the lines first..first+staves-1
// between the top pitch row and the bar row, where it holds bar lines and
// nothing else: its column; 0 where it holds more, or none does.
int32_t BarsAloneBeside(int32_t column, int32_t first, int32_t staves, int step) {
  int32_t from = step > 0 ? column + 1 : std::max(FirstColumn + 1, column - kNeighbourReach);
  int32_t to = step > 0 ? std::min(ColumnsPerRow, column + kNeighbourReach) : column - 1;
  int32_t nearest = 0;
  for (int32_t l = first; l < first + staves && from <= to; ++l)
    for (const GridPlace& at : std::as_const(Cells).Occupied(l, l, from, to, kTopPitchRow, kBarRow)) {
      if (at.Cell.符号类别 == 0) continue;
      // Anything but a bar line in the column beside it: none nearer.
      if (at.Column == column + step && (at.Row != kBarRow || !IsBarKind(at.Cell.符号类别))) return 0;
      nearest = at.Column;
      // Nearer columns only on the lines after this one.
      if (step > 0) {
        to = at.Column;
        break;
      }
      from = at.Column;
    }
  if (nearest == 0 || WhatColumnHolds(nearest, first, staves) != ColumnHolds::kBarLines) return 0;
  return nearest;
}

// The farthest the bar line of the column of the line's system may move
// right: half a column, or on into the empty columns after it, where what
// the next column holding anything on a line of the system draws stands
// far enough for the bar's ink to keep a column and a gap clear of it (a chord
// squeezed before the bar by its signs needs more than half a column; what
// stands after the bar does not move for it). Into empty columns no
// farther than a chord before it moved its most needs (kChordInkReachRight);
// past a chord after it that moves on for it, at most two columns; up to bar
// lines standing alone in the next column holding anything, which move on
// for it, as near as they leave it room. With nothing after it up to the
// line's end, half a column, or with `pastLineEnd` on into the line's last
// columns (LineEndBarRoom).
double BarRoom(int32_t column, int32_t line, int32_t position, bool pastLineEnd = false);

// How far right (twips) the chord of the column may stand: no farther than
// keeps its heads clear of the chord after it, nor its heads, stems, flags,
// dots and ledger lines clear of the bar line after it moved its most, nor
// what it draws right of its x within kChordInkReachRight (a pixel to spare
// for the rounding of its move); at most that, or kMostShift rows where
// more. Where it wants more room than the chord after it leaves, that chord
// moves on as far as it may itself, and so on along the chords after it,
// `pushes` of them at most. With `pastLineEnd` (asked for a chord short of
// room from the chord before it, and for the chords it pushes on), a bar
// line that closes the line moves on into its last columns for it; a bar
// line standing before the chord asks without, and moves back for it
// itself (BarMoveLeft).
double ChordRoomRight(int32_t column, int32_t line, int32_t position, double want = 0, int pushes = 0,
                      bool pastLineEnd = false);
// How far the chord of the column moves on for a chord before it that wants
// `want` more room than it leaves (ChordRoomRight), at least 0.
[[gnu::cold]] [[gnu::noinline]] double PushRoom(int32_t column, int32_t line, int32_t position, double want,
                                                int pushes, bool pastLineEnd) {
  return std::max(0.0, ChordRoomRight(column, line, position, want, pushes, pastLineEnd));
}
// How many chords after it a chord short of room for its signs pushes on.
constexpr int kPushesOn = 8;

// The shifts of one line's chords kept during a pass, by column (NaN: not
// asked yet).
struct KeptShifts {
  int passes = 0;
  // The pass alive now (each pass, and the pass resumed after one within
  // it, has its own number); 0 while none is.
  uint64_t pass = 0, lastPass = 0;
  int32_t staves = 1;  // of each system, during the pass
  // The systems whose bar lines the pass found current, by number.
  std::vector<size_t> checked;
  struct Line {
    int32_t line = 0, position = 0, firstColumn = 0;
    std::vector<double> shift;
  };
  // The lines asked, lines[0..used): the storage of the others is used
  // again.
  std::vector<Line> lines;
  size_t used = 0;
  size_t last = 0;  // the line asked last
};
KeptShifts g_kept;

// What a bar line's move is worked out from besides the cells of its
// system's lines.
struct BarInputs {
  float zoom = 0;
  int32_t rowSpacing = 0, fixedColumnWidth = 0, firstColumn = 0, columnsPerRow = 0, staves = 0;
  double joined = 0;  // the grid's setting that joins the bar lines of a group
  double columnsStart = 0, columnWidth = 0;  // of the system
  uint64_t runsOn = 0;  // bit k: the bar lines of its staff k run on to staff k + 1
  bool operator==(const BarInputs&) const = default;
};

// The bits kept of a column with the system's bar lines (SystemBars::
// mayShift): its scan (ScanColumn) once made; whether its chord may move
// for what it holds or what stands before it (MayShift), and whether it may
// for what the cells alone say (its signs or heads set aside, dots just
// before it, or a bar line just before a chord that is not plain), once
// known; and whether the chord before it may move for what the cells say or
// be pushed on itself, and so may push it on, once known. -1 for nothing
// known.
enum : int16_t {
  kScanned = 1,
  kStaffNote = 2,
  kReachesBack = 4,
  kFarDots = 8,
  kMayKnown = 16,
  kMay = 32,
  kPushKnown = 64,
  kPush = 128,
  kCellsMay = 256,
};

// Forgets whether the chords of the columns kept in [from, to) may be
// pushed on.
void DropPushAnswers(int16_t* from, int16_t* to) {
  for (int16_t* a = from; a < to; ++a)
    if (*a >= 0) *a = static_cast<int16_t>(*a & ~(kPushKnown | kPush));
}

// The bar lines' moves of one system, worked out when first asked after its
// cells or their inputs changed, and kept from pass to pass.
struct SystemBars {
  bool known = false;
  BarInputs inputs;
  std::vector<uint64_t> revisions;  // of its lines, as worked out from
  uint64_t pass = 0;                // the pass that last found them current
  uint64_t workedOutIn = 0;         // the pass that last worked them out
  uint64_t addedIn = 0;             // the pass that last worked one out
  uint64_t keptIn = 0;              // the window's pass that last drew them
  // Worked out in one pass after an edit, whose chords may set their stems
  // as they are drawn: the next pass works them out once more.
  bool again = false;
  std::vector<double> shift;  // by column from FirstColumn; NaN: not asked yet
  // What is known of each staff's columns: the notes' scan, and whether the
  // chord may move (MayShift); by staff and column from FirstColumn, -1:
  // nothing yet.
  std::vector<int16_t> mayShift;
  // The answers of MayShift that asked a bar line's move, by the same
  // index: every other answer follows the cells of its column and the two
  // before it alone, and outlasts an edit of other columns of the system.
  std::vector<size_t> mayShiftAskedBar;
  // By staff: the first column whose notes have signs or a head set aside
  // left, or dots standing further right than a lone note's, as the scans
  // tell it (no chord before it moves for what the cells say, and none is
  // pushed on), once found, else -1; and the last column looked at for it
  // (the line's first column, which holds its start, is not).
  std::vector<int32_t> firstMover, moverLookedTo;
  std::vector<double> drawn;  // as the window last drew them; NaN: not drawn
};
std::vector<SystemBars> g_systems;  // by system
// The cells' newest revision and the inputs as the window last drew them.
uint64_t g_drawnLatest = 0;
BarInputs g_drawnInputs;
bool g_drawnKnown = false;
// Some system the window drew is worked out once more by the next pass.
bool g_drawnAgain = false;

int32_t Staves() { return g_kept.pass != 0 ? g_kept.staves : std::max(1, static_cast<int32_t>(Sz(kVoices))); }

// The systems of the grid's lines are numbered from that of its first line
// (the lines before line 0 stand in systems of their own).
int32_t FloorDiv(int32_t line, int32_t staves) { return line >= 0 ? line / staves : -((-line + staves - 1) / staves); }
int32_t SystemOf(int32_t line, int32_t staves) { return FloorDiv(line, staves) - FloorDiv(kFirstLine, staves); }
int32_t SystemFirstLine(int32_t line, int32_t staves) { return FloorDiv(line, staves) * staves; }

BarInputs InputsOf(int32_t staves) {
  BarInputs in;
  in.zoom = Zoom;
  in.rowSpacing = RowSpacing;
  in.fixedColumnWidth = FixedColumnWidth;
  in.firstColumn = FirstColumn;
  in.columnsPerRow = ColumnsPerRow;
  in.staves = staves;
  in.joined = Sz(kJoinGroupBarLines);
  return in;
}

void SystemInputs(BarInputs& in, int32_t first) {
  in.columnsStart = XFromColumn(FirstColumn + 1, first);
  in.columnWidth = XFromColumn(FirstColumn + 2, first) - in.columnsStart;
  for (int32_t k = 0; k < in.staves && k < 64; ++k)
    if (BarRunsOnBelow(first + k)) in.runsOn |= uint64_t{1} << k;
}

// The kept moves of the system of the line, current: checked once a pass
// (the pass changes no cell its bar lines move for), and on every ask
// outside one.
SystemBars& BarsCheckedOf(int32_t line, int32_t staves, size_t s);

SystemBars& BarsOf(int32_t line, int32_t /*position*/) {
  const int32_t staves = Staves();
  const size_t s = static_cast<size_t>(SystemOf(line, staves));
  // Asked for every chord: the system found current by the pass is
  // answered at once, the check kept out of line.
  if (s < g_systems.size()) {
    SystemBars& b = g_systems[s];
    if (b.known && g_kept.pass != 0 && b.pass == g_kept.pass) return b;
  }
  return BarsCheckedOf(line, staves, s);
}

[[gnu::noinline]] SystemBars& BarsCheckedOf(int32_t line, int32_t staves, size_t s) {
  if (s >= g_systems.size()) g_systems.resize(s + 1);
  SystemBars& b = g_systems[s];
  if (b.known && g_kept.pass != 0 && b.pass == g_kept.pass) return b;
  const int32_t first = SystemFirstLine(line, staves);
  BarInputs in = InputsOf(staves);
  SystemInputs(in, first);
  bool current = b.known && !(b.again && g_kept.pass != 0) && b.inputs == in &&
                 b.revisions.size() == static_cast<size_t>(staves);
  for (int32_t k = 0; k < staves && current; ++k)
    current = b.revisions[static_cast<size_t>(k)] == Cells.LineRevision(first + k);
  if (!current) {
    const size_t columns = static_cast<size_t>(std::max(0, ColumnsPerRow - FirstColumn + 1));
    // The answers of MayShift outlast the edit where neither the columns
    // they read nor anything else they follow changed since they were
    // found (the cells then were those of the revisions kept; no answer
    // reads a column before FirstColumn).
    if (b.known && b.inputs == in && b.revisions.size() == static_cast<size_t>(staves) &&
        b.mayShift.size() == columns * static_cast<size_t>(staves)) {
      // By staff, the first column written: whether a chord may be pushed
      // on follows every chord before it, and is asked again from there on.
      std::vector<size_t> dropped(static_cast<size_t>(staves), columns);
      // An answer that asked a bar line's move is asked again; what the
      // cells alone say of its chord stays.
      for (const size_t at : b.mayShiftAskedBar)
        if (b.mayShift[at] >= 0) b.mayShift[at] = static_cast<int16_t>(b.mayShift[at] & ~(kMayKnown | kMay));
      for (int32_t k = 0; k < staves; ++k) {
        const int32_t line = first + k;
        const uint64_t was = b.revisions[static_cast<size_t>(k)];
        int16_t* answers = b.mayShift.data() + static_cast<size_t>(k) * columns;
        size_t& from = dropped[static_cast<size_t>(k)];
        if (Cells.LineRevision(line) != was) {
          const bool listed = Cells.ForColumnsWrittenSince(line, FirstColumn, ColumnsPerRow, was, [&](int32_t c) {
            for (int32_t d = c; d <= c + 2 && d <= ColumnsPerRow; ++d) answers[d - FirstColumn] = -1;
            from = std::min(from, static_cast<size_t>(c - FirstColumn));
          });
          if (!listed) {
            std::fill(answers, answers + columns, int16_t{-1});
            from = 0;
          }
        }
        DropPushAnswers(answers + std::min(from, columns), answers + columns);
        // What was looked at before the first column written stands.
        int32_t& lookedTo = b.moverLookedTo[static_cast<size_t>(k)];
        int32_t& mover = b.firstMover[static_cast<size_t>(k)];
        const int32_t written = FirstColumn + static_cast<int32_t>(std::min(from, columns));
        if (mover >= written) mover = -1;
        lookedTo = std::min(lookedTo, std::max(FirstColumn, written - 1));
      }
    } else {
      b.mayShift.assign(columns * static_cast<size_t>(staves), -1);
      b.firstMover.assign(static_cast<size_t>(staves), -1);
      b.moverLookedTo.assign(static_cast<size_t>(staves), FirstColumn);
    }
    b.mayShiftAskedBar.clear();
    b.known = true;
    b.inputs = in;
    b.revisions.resize(static_cast<size_t>(staves));
    for (int32_t k = 0; k < staves; ++k) b.revisions[static_cast<size_t>(k)] = Cells.LineRevision(first + k);
    b.shift.assign(columns, std::numeric_limits<double>::quiet_NaN());
    b.drawn.resize(columns, std::numeric_limits<double>::quiet_NaN());
    b.workedOutIn = g_kept.pass;
  }
  b.pass = g_kept.pass;
  if (g_kept.pass != 0) g_kept.checked.push_back(s);
  return b;
}

int16_t ScanBits(const ColumnScan& scan) {
  return static_cast<int16_t>(kScanned | (scan.staffNote ? kStaffNote : 0) | (scan.reachesBack ? kReachesBack : 0) |
                              (scan.farDots ? kFarDots : 0));
}

// The bits kept at index `i` of a column, its scan made where not yet.
int16_t ScannedBits(std::vector<int16_t>& kept, size_t i, int32_t column, int32_t line) {
  if (kept[i] < 0 || (kept[i] & kScanned) == 0)
    kept[i] = static_cast<int16_t>(std::max<int16_t>(kept[i], 0) | ScanBits(ScanColumn(column, line)));
  return kept[i];
}

[[gnu::noinline]] bool PushedOnKnown(int32_t column, int32_t line, size_t k);

// Looks for the staff's first column whose notes may move their chord or
// the one after it (SystemBars::firstMover) up to the column before the
// one at index k of the system's kept bits; true where none is found.
[[gnu::noinline]] bool NoMoverBefore(int32_t line, size_t k, size_t system) {
  const size_t columns = static_cast<size_t>(ColumnsPerRow - FirstColumn + 1);
  const size_t staff = k / columns, at = staff * columns;
  const int32_t to = FirstColumn + static_cast<int32_t>(k % columns) - 1;
  SystemBars& b = g_systems[system];
  int16_t* kept = b.mayShift.data() + at - FirstColumn;
  for (int32_t c = b.moverLookedTo[staff] + 1; c <= to; ++c) {
    int16_t bits = kept[c];
    if (bits < 0 || (bits & kScanned) == 0)
      kept[c] = bits = static_cast<int16_t>(std::max<int16_t>(bits, 0) | ScanBits(ScanColumn(c, line)));
    if ((bits & (kReachesBack | kFarDots)) != 0) {
      b.moverLookedTo[staff] = b.firstMover[staff] = c;
      return false;
    }
  }
  b.moverLookedTo[staff] = std::max(b.moverLookedTo[staff], to);
  return true;
}

// True where no chord before the column, at index k of its system's kept
// bits, can push it on: none before it moves for what the cells say.
inline bool NothingPushes(int32_t column, int32_t line, size_t k, size_t system) {
  const size_t staff = k / static_cast<size_t>(ColumnsPerRow - FirstColumn + 1);
  const SystemBars& b = g_systems[system];
  if (b.firstMover[staff] >= 0) return column <= b.firstMover[staff];
  return b.moverLookedTo[staff] >= column - 1 || NoMoverBefore(line, k, system);
}

// Whether a column's chord may stand right of its x: kMoves for one with
// signs or a head set aside left, right after a bar line, or one or two
// columns after dots standing further right than a lone note's; kPushed for
// one whose nearest chord before it (within a chord's reach) may move for
// what the cells say or be pushed on itself, and so may push it on; kStays
// for any other. Kept with the system's bar lines, and so is each column's
// scan, which the chords after it look at: a line without such dots asks
// nothing more of them.
enum MayMove : int { kStays = 0, kMoves = 1, kPushed = 2 };
MayMove MayShift(int32_t column, int32_t line) {
  if (column < FirstColumn || column > ColumnsPerRow)
    return ReachesBack(column, line) || JustAfterABar(column, line) || FarDotsJustBefore(column, line) ? kMoves
                                                                                                        : kStays;
  const int32_t staves = Staves();
  const size_t k = static_cast<size_t>(line - SystemFirstLine(line, staves)) *
                       static_cast<size_t>(ColumnsPerRow - FirstColumn + 1) +
                   static_cast<size_t>(column - FirstColumn);
  const size_t system = static_cast<size_t>(SystemOf(line, staves));
  std::vector<int16_t>* kept = &BarsOf(line, line).mayShift;
  if (const int16_t known = (*kept)[k]; known >= 0 && (known & kMayKnown) != 0) {
    if ((known & kMay) != 0) return kMoves;
    if ((known & kPushKnown) != 0) return (known & kPush) != 0 ? kPushed : kStays;
    if (NothingPushes(column, line, k, system)) {
      (*kept)[k] = static_cast<int16_t>(known | kPushKnown);
      return kStays;
    }
    return PushedOnKnown(column, line, k) ? kPushed : kStays;
  }
  // The scans of the column and of the two before it, each made once.
  auto scan = [&](size_t i, int32_t c) { return ScannedBits(*kept, i, c, line); };
  bool may = (scan(k, column) & kReachesBack) != 0;
  // The chord one or two columns before it: whether it may push this one
  // on, where known.
  int16_t pushed = -1;
  if (!may)
    for (size_t back = 1; back <= 2 && column - static_cast<int32_t>(back) > FirstColumn; ++back) {
      const int16_t before = scan(k - back, column - static_cast<int32_t>(back));
      if ((before & kStaffNote) == 0) continue;
      may = (before & kFarDots) != 0;
      if ((before & kCellsMay) != 0) pushed = kPush;
      else if ((before & (kMayKnown | kPushKnown)) == (kMayKnown | kPushKnown)) pushed = before & kPush;
      break;
    }
  // Worked out before it is stored: the work may ask other systems.
  bool barAsked = false;
  if (!may) may = JustAfterABar(column, line, &barAsked);
  if (!may && pushed < 0 && NothingPushes(column, line, k, system)) pushed = 0;
  SystemBars& stored = g_systems[system];
  int16_t bits = static_cast<int16_t>(kMayKnown | (may ? kMay : 0) | (may && !barAsked ? kCellsMay : 0));
  int16_t kept16 = static_cast<int16_t>(stored.mayShift[k] & ~(kMayKnown | kMay | kCellsMay));
  if (pushed >= 0) kept16 = static_cast<int16_t>((kept16 & ~(kPushKnown | kPush)) | kPushKnown | pushed);
  stored.mayShift[k] = static_cast<int16_t>(kept16 | bits);
  if (barAsked) stored.mayShiftAskedBar.push_back(k);
  if (may) return kMoves;
  if (pushed >= 0) return pushed != 0 ? kPushed : kStays;
  return PushedOnKnown(column, line, k) ? kPushed : kStays;
}

// Whether the chord before the column at index k of its system's kept
// bits, the nearest within a chord's reach, may move for what the cells
// say or be pushed on itself (and so may push this one on): worked out and
// kept with them. A chord that moves only for a bar line moved right before
// it pushes nothing on: the bar line comes no nearer it than leaves it its
// room.
bool PushedOnKnown(int32_t column, int32_t line, size_t k) {
  const int32_t staves = Staves();
  const size_t system = static_cast<size_t>(SystemOf(line, staves));
  std::vector<int16_t>* kept = &BarsOf(line, line).mayShift;
  int32_t before = 0;
  for (int32_t back = 1; back <= kNeighbourReach && column - back > FirstColumn; ++back)
    if ((ScannedBits(*kept, k - static_cast<size_t>(back), column - back, line) & kStaffNote) != 0) {
      before = column - back;
      break;
    }
  bool pushed = false;
  if (before != 0) {
    const size_t b = k - static_cast<size_t>(column - before);
    // Worked out before it is stored: the work may ask other systems.
    if ((g_systems[system].mayShift[b] & kMayKnown) == 0) MayShift(before, line);
    pushed = (g_systems[system].mayShift[b] & kCellsMay) != 0;
    if (!pushed) {
      if ((g_systems[system].mayShift[b] & kPushKnown) == 0) PushedOnKnown(before, line, b);
      pushed = (g_systems[system].mayShift[b] & kPush) != 0;
    }
  }
  int16_t& stored = g_systems[system].mayShift[k];
  stored = static_cast<int16_t>(stored | kPushKnown | (pushed ? kPush : 0));
  return pushed;
}

// How far (twips) the chord of the column stands right of its x where the
// chord before it may push it on: as far as it must to keep clear of that
// chord where that chord moved, else 0.
[[gnu::noinline]] double PushedShiftX(int32_t column, int32_t line, int32_t position) {
  const int32_t before = NeighbourChord(column, line, -1);
  return before != 0 && ChordShiftX(before, line, position) > 0 ? WorkOutChordShiftX(column, line, position) : 0;
}

// How far (twips) the chord of the column stands right of its x, worked out
// afresh.
double ShiftOf(int32_t column, int32_t line, int32_t position) {
  switch (MayShift(column, line)) {
    case kMoves:
      return WorkOutChordShiftX(column, line, position);
    case kPushed:
      return PushedShiftX(column, line, position);
    default:
      return 0;
  }
}

// The passes a pass within them interrupted, outermost first.
struct InterruptedPass {
  uint64_t pass = 0;
  int32_t staves = 1;
  std::vector<size_t> checked;
};
std::vector<InterruptedPass> g_passStack;

}  // namespace

ChordShiftsKept::ChordShiftsKept() {
  ++g_kept.passes;
  g_passStack.push_back({g_kept.pass, g_kept.staves, std::move(g_kept.checked)});
  g_kept.pass = ++g_kept.lastPass;
  g_kept.staves = std::max(1, static_cast<int32_t>(Sz(kVoices)));
  g_kept.checked.clear();
  g_kept.used = 0;
}

ChordShiftsKept::~ChordShiftsKept() {
  --g_kept.passes;
  if (!g_passStack.empty()) {
    g_kept.pass = g_passStack.back().pass;
    g_kept.staves = g_passStack.back().staves;
    g_kept.checked = std::move(g_passStack.back().checked);
    g_passStack.pop_back();
  }
  // The pass resumed works its shifts out afresh.
  g_kept.used = 0;
}

namespace {

// Outside a pass: the shifts worked out while one is asked, each once (a
// chord asks the chords before it, which ask theirs in turn), and kept on
// while a ChordShiftsAskedTogether is alive.
struct ShiftAsked {
  int32_t column, line, position;
  bool operator==(const ShiftAsked&) const = default;
};
struct ShiftAskedHash {
  size_t operator()(const ShiftAsked& k) const {
    uint64_t h = static_cast<uint32_t>(k.line);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.column);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.position);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};
struct ShiftsOutsideAPass {
  std::unordered_map<ShiftAsked, double, ShiftAskedHash> known;
  int depth = 0;   // asks under way
  int scopes = 0;  // ChordShiftsAskedTogether alive
};
ShiftsOutsideAPass g_outside;

[[gnu::cold]] [[gnu::noinline]] double ShiftOutsideAPass(int32_t column, int32_t line, int32_t position) {
  if (g_outside.depth == 0 && g_outside.scopes == 0) g_outside.known.clear();
  const ShiftAsked key{column, line, position};
  if (const auto found = g_outside.known.find(key); found != g_outside.known.end()) return found->second;
  ++g_outside.depth;
  const double shift = ShiftOf(column, line, position);
  --g_outside.depth;
  g_outside.known.emplace(key, shift);
  return shift;
}

}  // namespace

ChordShiftsAskedTogether::ChordShiftsAskedTogether() {
  if (g_outside.scopes++ == 0 && g_outside.depth == 0) g_outside.known.clear();
}

ChordShiftsAskedTogether::~ChordShiftsAskedTogether() {
  if (--g_outside.scopes == 0 && g_outside.depth == 0) g_outside.known.clear();
}

double ChordShiftX(int32_t column, int32_t line, int32_t position) {
  if (g_kept.passes == 0) return ShiftOutsideAPass(column, line, position);
  // The line asked last first: a pass asks line by line, and a bar line
  // asks the staves of its system.
  KeptShifts::Line* kept = nullptr;
  if (g_kept.last < g_kept.used && g_kept.lines[g_kept.last].line == line) {
    kept = &g_kept.lines[g_kept.last];
  } else {
    for (size_t i = g_kept.used; i-- > 0;)
      if (g_kept.lines[i].line == line) {
        kept = &g_kept.lines[i];
        g_kept.last = i;
        break;
      }
  }
  if (kept == nullptr) {
    if (g_kept.used == g_kept.lines.size()) g_kept.lines.emplace_back();
    KeptShifts::Line& l = g_kept.lines[g_kept.used];
    l.line = line;
    l.position = position;
    l.firstColumn = Cells.ColumnLo();
    l.shift.assign(static_cast<size_t>(std::max(0, Cells.ColumnHi() - Cells.ColumnLo() + 1)),
                   std::numeric_limits<double>::quiet_NaN());
    kept = &l;
    g_kept.last = g_kept.used++;
  }
  const size_t k = static_cast<size_t>(column - kept->firstColumn);
  if (column < kept->firstColumn || k >= kept->shift.size())
    return ShiftOf(column, line, position);
  if (!std::isnan(kept->shift[k])) return kept->shift[k];
  // Worked out before it is stored: the work asks other columns and lines,
  // which may add lines to the list.
  const size_t at = static_cast<size_t>(kept - g_kept.lines.data());
  const double shift = ShiftOf(column, line, position);
  g_kept.lines[at].shift[k] = shift;
  return shift;
}

namespace {

// The room of a bar line with nothing after it up to the line's end (which
// closes the line, its staff lines ending at it), for a chord before it
// that has not the room for its signs from the chord before that (nothing
// else gives way there): on into the line's last columns, as far as keeps
// its ink within the last one, and at least half a column.
[[gnu::cold]] [[gnu::noinline]] double LineEndBarRoom(int32_t column, int32_t line) {
  const int32_t staves = Staves();
  const int32_t first = SystemFirstLine(line, staves);
  const double x = XFromColumn(column, line);
  double reach = 0;
  for (int32_t l = first; l < first + staves; ++l)
    if (const int32_t kind = BarKindAt(column, l)) reach = std::max(reach, BarInkReach(kind, x) - x);
  const double end = XFromColumn(ColumnsPerRow + 1, line) - reach - x;
  return std::clamp(end, MostBarShift(), std::max(2.0 * FixedColumnWidth, kChordInkReachRight));
}

// The row of the staff's middle line: a volta bracket stored over it is
// drawn over the notes.
constexpr int32_t kMiddleRow = 23;

double BarRoom(int32_t column, int32_t line, int32_t position, bool pastLineEnd) {
  const int32_t staves = Staves();
  const int32_t first = SystemFirstLine(line, staves);
  const int32_t last = std::min(ColumnsPerRow, column + kNeighbourReach);
  // The first column after the bar holding anything on any line of the
  // system (a note, a digit, a mark, a text, a bar line); the line's end
  // stops it too. The end of a volta bracket over the staff does not: the
  // bracket stands over the notes, its hook over the staff's top line,
  // above the bar line.
  int32_t stop = last + 1;
  bool more = false;  // the column holds a digit, a mark, an octave sign or a hairpin
  for (int32_t l = first; l < first + staves; ++l)
    for (const GridPlace& at :
         std::as_const(Cells).Occupied(l, l, column + 1, std::min(stop, last), kTopPitchRow, kBarRow)) {
      // The line's cells come column by column: none further on is nearer.
      if (at.Column > stop) break;
      if (const int32_t code = at.Cell.符号类别; code != 0 && !((code == 34 || code == 35) && at.Row < kMiddleRow)) {
        if (at.Column < stop) more = false;
        stop = at.Column;
        more = more || (at.Row != kBarRow && MayLetBarLineOn(code));
      }
    }
  // Digits, marks, octave lines and hairpins there stop it only where their
  // ink stands where it runs, digits and marks where their ink begins
  // (WhatStopsBarLine).
  BarStop past;
  if (more) {
    past = WhatStopsBarLine(column, first, staves, last, position);
    stop = past.stop;
  }
  if (stop > ColumnsPerRow && past.inkLeft > 1e17) return pastLineEnd ? LineEndBarRoom(column, line) : MostBarShift();
  const double x = XFromColumn(column, line);
  const double gap = kColumnGap * RowSpacing;
  double reach = 0;
  for (int32_t l = first; l < first + staves; ++l)
    if (const int32_t kind = BarKindAt(column, l)) reach = std::max(reach, BarInkReach(kind, x) - x);
  const double held = past.inkLeft - gap - reach - x;
  if (stop > ColumnsPerRow)
    return std::clamp(std::min(pastLineEnd ? LineEndBarRoom(column, line) : MostBarShift(), held), MostBarShift(),
                      std::max(2.0 * FixedColumnWidth, kChordInkReachRight));
  double room = XFromColumn(stop, line) - FixedColumnWidth - gap - reach - x;
  // Bar lines and nothing else there move on for this one as far as they
  // may themselves (WorkOutBarShiftX): this one comes as near them, moved
  // their most, as keeps a gap clear of their ink.
  if (WhatColumnHolds(stop, first, staves) == ColumnHolds::kBarLines) {
    const double next = XFromColumn(stop, line) + BarRoom(stop, line, position);
    double left = 1e18;
    for (int32_t l = first; l < first + staves; ++l)
      if (const int32_t kind = BarKindAt(stop, l)) left = std::min(left, BarInkLeftReach(kind, next));
    room = std::max(room, left - gap - reach - x);
  }
  // Chords of nothing but staff notes right after the bar line move on for
  // it as far as it comes near them (a chord with signs, or one just after
  // a bar line): the bar line may come as near as keeps each within the
  // room it has to move. The marks of the column (articulations, palette
  // symbols) go with its chord: where the chord moves for this bar line it
  // moves on for them too (MarksBarNeed), and the bar line comes as near
  // them as it does to its heads; a mark on a line whose chord does not
  // move for it stops the bar line where it would meet it unmoved
  // (wherever it moves up or down).
  if (stop <= column + 2) {
    const double at = XFromColumn(stop, line);
    bool notesOnly = true;
    std::vector<std::pair<int32_t, QRectF>> marks;  // by line, at the column's x
    for (int32_t l = first; l < first + staves && notesOnly; ++l)
      for (const GridPlace& p : std::as_const(Cells).Occupied(l, l, stop, stop, kTopPitchRow, kBarRow)) {
        const int32_t code = p.Cell.符号类别;
        if (code == 0 || (code == 5 && p.Row <= kBottomPitchRow)) continue;
        if ((code == 34 || code == 35) && p.Row < kMiddleRow) continue;
        const QRectF mark = p.Row <= kBottomPitchRow ? MarkInkAt(code, at, 0) : QRectF();
        if (mark.isEmpty()) {
          notesOnly = false;
          break;
        }
        marks.emplace_back(l, mark);
      }
    if (notesOnly) {
      double pushed = 2.0 * FixedColumnWidth;
      for (int32_t l = first; l < first + staves; ++l) {
        double left = 1e18, moves = 0;
        bool carried = false;  // the chord moves for this bar line, marks and all
        if (HasStaffNote(stop, l)) {
          left = at;
          for (const Sign& s : SignsOf(stop, l, position)) left = std::min(left, at + s.ink.left());
          for (const QRectF& o : InkOfChordAt(stop, l, position, at))
            if (MeetsBarLine(o, l, position)) left = std::min(left, o.left());
          // A chord moves for the bar lines of its own line only (and by
          // whole pixels: a pixel less).
          if (BarKindAt(column, l) != 0) {
            moves = ChordRoomRight(stop, l, position) - 15;
            carried = true;
          }
        }
        double unmoved = 1e18;
        for (const auto& [markLine, mark] : marks)
          if (markLine == l && mark.left() < left) {
            if (carried) left = mark.left();
            else unmoved = std::min(unmoved, mark.left());
          }
        pushed = std::min(pushed, std::min(left + std::max(0.0, moves), unmoved) - gap - reach - x);
      }
      room = std::max(room, pushed);
    }
  }
  room = std::min(room, held);
  return std::clamp(room, MostBarShift(), std::max(2.0 * FixedColumnWidth, kChordInkReachRight));
}

double ChordRoomRight(int32_t column, int32_t line, int32_t position, double want, int pushes, bool pastLineEnd) {
  const double x = XFromColumn(column, line);
  const double gap = kColumnGap * RowSpacing;
  double right = 0;
  for (const QRectF& o : InkOfChordAt(column, line, position, 0)) right = std::max(right, o.right());
  double most = std::max(kMostShift * RowSpacing, kChordInkReachRight - 15 - right);
  const int32_t after = NeighbourChord(column, line, 1);
  if (after != 0) {
    double room = XFromColumn(after, line) - x - GlyphInk(141, 20 * Zoom, 0, 0).width() - gap;
    if (pushes > 0 && room < want)
      room += PushRoom(after, line, position, want - std::max(0.0, room), pushes - 1, pastLineEnd);
    most = std::min(most, std::max(0.0, room));
  }
  // The bar line after it moved as far as it may (a pixel less, for the
  // rounding of the chord's move to whole pixels).
  for (int32_t c = column + 1; c <= std::min(ColumnsPerRow, column + kNeighbourReach) && c != after; ++c) {
    const int32_t kind = BarKindAt(c, line);
    if (kind == 0) continue;
    const double left =
        BarInkLeftReach(kind, XFromColumn(c, line) + BarRoom(c, line, position, pastLineEnd) - 15) - gap;
    double right = x;
    for (const QRectF& o : InkOfChordAt(column, line, position, x))
      if (MeetsBarLine(o, line, position)) right = std::max(right, o.right());
    most = std::min(most, std::max(0.0, left - right));
    break;
  }
  return most;
}

// The bar line nearest before a chord that its signs, or its heads, stems
// and ledger lines, may reach: its column (0 for none), its kind, and
// whether it stands before the chord before (where only signs passing over
// that chord reach it).
struct BarBefore {
  int32_t column = 0, kind = 0;
  bool pastBefore = false;
};
BarBefore NearestBarBefore(int32_t column, int32_t line, int32_t position, const std::vector<Sign>& signs,
                           int32_t before) {
  const double x = XFromColumn(column, line);
  double signsLeft = 1e18;
  for (const Sign& s : signs) signsLeft = std::min(signsLeft, x + s.ink.left());
  for (int32_t c = column - 1; c >= std::max(FirstColumn + 1, column - kNeighbourReach); --c) {
    if (!Cells.Contains(c, kBarRow, line)) break;
    const bool pastBefore = before != 0 && c < before;
    // No farther back than a bar line moved its most could meet a sign.
    if (pastBefore && XFromColumn(c, line) + 2.5 * FixedColumnWidth + kColumnGap * RowSpacing < signsLeft) break;
    const int32_t kind = Cells.Read(c, kBarRow, line).符号类别;
    if (IsBarKind(kind)) return {c, kind, pastBefore};
  }
  return {};
}

// How far right (twips) the chord of the column must stand for the marks of
// its column on its line (articulations, palette symbols, which go with it)
// to keep `reach` clear of a bar line right before it that moved right,
// wherever they move up or down (BarRoom lets the bar line come as near as
// this leaves them); no farther than the chord has room to move, past which
// the drawing moves a mark along its row past the bar line.
[[gnu::cold]] [[gnu::noinline]] double MarksBarNeed(int32_t column, int32_t line, int32_t position,
                                                    double reach) {
  const double x = XFromColumn(column, line);
  double need = 0;
  for (const GridPlace& p : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow))
    if (const QRectF mark = MarkInkAt(p.Cell.符号类别, x, 0); !mark.isEmpty())
      need = std::max(need, reach - mark.left());
  return need > 0 ? std::min(need, ChordRoomRight(column, line, position)) : 0;
}

// How far right (twips) the chord of the column must stand for its signs,
// and its heads, stems and ledger lines where the bar line runs (no chord
// standing between them), to keep clear of that bar line drawn at `barX`;
// and for its marks where the bar line moved right (MarksBarNeed).
double BarNeedOf(int32_t column, int32_t line, int32_t position, const std::vector<Sign>& signs,
                 const BarBefore& bar, double barX) {
  const double x = XFromColumn(column, line);
  const double reach = BarInkReach(bar.kind, barX) + kColumnGap * RowSpacing;
  double need = 0;
  for (const Sign& s : signs) need = std::max(need, reach - (x + s.ink.left()));
  if (!bar.pastBefore) {
    for (const QRectF& o : InkOfChordAt(column, line, position, x))
      if (MeetsBarLine(o, line, position)) need = std::max(need, reach - o.left());
    if (barX > XFromColumn(bar.column, line)) need = std::max(need, MarksBarNeed(column, line, position, reach));
  }
  return need;
}

// How far right (twips) the bar line of the column moves, on every staff of
// its system alike, for what stands before it: as far as the heads, stems,
// flags, dots and ledger lines of the chords before it on any of those
// staves need to keep clear of it where it runs, and as far as a bar line
// before it that moved on, with nothing but empty columns between them,
// needs to keep a gap clear of it; within its own column, or into the empty
// ones after it, on whole pixels of the window. 0 where nothing before it
// reaches it. What stands after it plays no part (a bar line moving left
// asks the ones before it how far they move right).
double RightBarShift(int32_t column, int32_t line, int32_t position) {
  const int32_t staves = Staves();
  const int32_t first = SystemFirstLine(line, staves);
  const double x = XFromColumn(column, line);
  const double gap = kColumnGap * RowSpacing;
  double need = 0;
  for (int32_t l = first; l < first + staves; ++l) {
    const int32_t kind = BarKindAt(column, l);
    if (kind == 0) continue;
    // A chord further than two columns before it reaches it only where it
    // moved right for its signs, and so does a plain chord.
    const int32_t before = NeighbourChord(column, l, -1);
    if (before == 0 || ((before < column - 2 || PlainChord(before, l)) && ChordShiftX(before, l, position) <= 0))
      continue;
    const double left = BarInkLeftReach(kind, x);
    // The chord's ink on this line, at the heights of the line the bar is
    // drawn on (the rows of every staff lie alike about its lines).
    const double at = XFromColumn(before, line) + ChordShiftX(before, l, position);
    for (const QRectF& o : InkOfChordAt(before, l, position, at))
      if (MeetsBarLine(o, l, position)) need = std::max(need, o.right() + gap - left);
  }
  // The bar lines before it, with nothing but empty columns between, where
  // they moved on: a gap clear of their ink.
  for (int32_t c = column - 1; c >= std::max(FirstColumn + 1, column - kNeighbourReach); --c) {
    const ColumnHolds holds = WhatColumnHolds(c, first, staves);
    if (holds == ColumnHolds::kNothing) continue;
    if (holds == ColumnHolds::kMore) break;
    int32_t held = first;
    while (BarKindAt(c, held) == 0) ++held;
    const double shift = RightBarShift(c, held, position);
    if (shift <= 0) break;
    const double at = XFromColumn(c, line) + shift;
    double right = -1e18, left = 1e18;
    for (int32_t l = first; l < first + staves; ++l) {
      if (const int32_t kind = BarKindAt(c, l)) right = std::max(right, BarInkReach(kind, at));
      if (const int32_t kind = BarKindAt(column, l)) left = std::min(left, BarInkLeftReach(kind, x));
    }
    need = std::max(need, right + gap - left);
    break;
  }
  if (need <= 0) return 0;
  // Within its own column, or into the empty ones after it, and on whole
  // pixels of the window, as the chords.
  if (need > MostBarShift()) need = std::min(need, BarRoom(column, line, position, true));
  return 15.0 * std::ceil(need / 15.0 - 1e-6);
}

// The ink of the bar lines of the column on the lines first..first+staves-1,
// drawn at x: its left edge and its right edge.
[[gnu::cold]] std::pair<double, double> BarsInkAcross(int32_t column, int32_t first, int32_t staves, double x) {
  double left = 1e18, right = -1e18;
  for (int32_t l = first; l < first + staves; ++l)
    if (const int32_t kind = BarKindAt(column, l)) {
      left = std::min(left, BarInkLeftReach(kind, x));
      right = std::max(right, BarInkReach(kind, x));
    }
  return {left, right};
}

// How far left (twips, on whole pixels of the window) the bar line of the
// column may move, on every staff of its system alike: into the empty
// columns before it, as far as keeps a gap clear of what stands there
// (notes moved for their signs, their marks, bar lines), and no farther
// than two columns, which a partial redraw of the columns around it still
// takes in. Bar lines standing alone before it, with nothing but empty
// columns between, that nothing before them moves right follow it as far as
// they may themselves: it comes as near them, moved their most, as keeps a
// gap clear of their ink. 0 or less where anything stands in its own
// column, or it has no room.
[[gnu::cold]] double BarLeftRoom(int32_t column, int32_t line, int32_t position) {
  const int32_t staves = Staves();
  const int32_t first = SystemFirstLine(line, staves);
  const double x = XFromColumn(column, line);
  const double gap = kColumnGap * RowSpacing;
  int32_t follows = BarsAloneBeside(column, first, staves, -1);
  if (follows != 0) {
    int32_t held = first;
    while (BarKindAt(follows, held) == 0) ++held;
    if (RightBarShift(follows, held, position) > 0) follows = 0;
  }
  // The rightmost ink before it on the system's lines; the first note
  // column counts as taken, where the line's metre may stand. The bar lines
  // that follow it, and those before them (which their own room takes in),
  // are left to their room.
  const int32_t from = std::max(FirstNoteColumn, column - kNeighbourReach);
  double taken = XFromColumn(FirstNoteColumn, line) + FixedColumnWidth / 2.0;
  for (int32_t l = first; l < first + staves; ++l) {
    for (const GridPlace& at : std::as_const(Cells).Occupied(l, l, from, column, kFirstRow, kBarRow)) {
      const int32_t code = at.Cell.符号类别;
      if (code == 0 || (at.Column == column && at.Row == kBarRow)) continue;
      if (at.Column == column) return 0;
      if (code == 5 && at.Row >= kTopPitchRow && at.Row <= kBottomPitchRow) continue;
      const double cx = XFromColumn(at.Column, line);
      QRectF mark;
      if (at.Row == kBarRow && IsBarKind(code)) {
        if (at.Column > follows)
          taken = std::max(taken, BarInkReach(code, cx + BarShiftX(at.Column, l, position)));
        continue;
      }
      // Marks, octave lines, hairpins and free texts over or under the
      // staves, which move only away from them, stay clear of it.
      if (at.Row >= kTopPitchRow && at.Row <= kBottomPitchRow) {
        if (StandsBeyondBarLines(at.Column, at.Row, l, code, first, staves, position)) continue;
        mark = MarkInkAt(code, cx + ChordShiftX(at.Column, l, position), 0);
      }
      taken = std::max(taken, mark.isEmpty() ? cx + FixedColumnWidth / 2.0 : mark.right());
    }
    for (int32_t c = from; c < column; ++c) {
      if (!HasStaffNote(c, l)) continue;
      for (const QRectF& o : InkOfChordAt(c, l, position, XFromColumn(c, line) + ChordShiftX(c, l, position)))
        if (MeetsBarLine(o, l, position)) taken = std::max(taken, o.right());
    }
  }
  double room = 2.0 * FixedColumnWidth;
  const double left = BarsInkAcross(column, first, staves, x).first;
  room = std::min(room, left - gap - taken);
  if (follows != 0) {
    const double before = std::max(0.0, BarLeftRoom(follows, line, position));
    room = std::min(room, left - gap - BarsInkAcross(follows, first, staves, XFromColumn(follows, line)).second +
                              before);
  }
  return 15.0 * std::floor(room / 15.0 + 1e-6);
}

// How far left (twips) the bar line of the column, of `kind`, has to move
// to keep a gap clear of the sign of `digit`, the cell in the middle of the
// staff right after it, where that is a digit of numbered notation with a
// sign (which stands two thirds of a nominal column before the digit); 0 or
// less for any other cell.
[[gnu::cold]] double DigitSignNeed(const ScoreCell& digit, int32_t column, int32_t line, int32_t kind) {
  if (!(digit.符号类别 == -1 || (digit.符号类别 >= 1 && digit.符号类别 <= 3))) return 0;
  const int glyph = AccidentalGlyph(digit.升降记号);
  if (glyph == 0) return 0;
  const double sign = XFromColumn(column + 1, line) - NominalColumnWidth / 1.5;
  return BarInkReach(kind, XFromColumn(column, line)) + kColumnGap * RowSpacing -
         GlyphInk(glyph, SignPoints(), sign, 0).left();
}

// How far left (twips) the bar line of the column moves, on every staff of
// its system alike: where the chord right after it on a staff has not the
// room its signs (or its heads) need between the bar line and what follows
// it (the next chord, the next bar line moved its most), where the sign of
// a digit of numbered notation right after it would meet it, or where bar
// lines standing alone right after it, with nothing but empty columns
// between, moved left, the bar line moves left into the empty columns
// before it as far as its room allows (BarLeftRoom). 0 where every such chord has the
// room, or where anything stands in the bar line's own column.
double BarMoveLeft(int32_t column, int32_t line, int32_t position) {
  const int32_t staves = Staves();
  const int32_t first = SystemFirstLine(line, staves);
  const double x = XFromColumn(column, line);
  double want = 0;
  for (int32_t l = first; l < first + staves; ++l) {
    const int32_t kind = BarKindAt(column, l);
    if (kind == 0) continue;
    if (column < ColumnsPerRow && Cells.Contains(column + 1, 23, l))
      if (const ScoreCell& digit = Cells.Read(column + 1, 23, l); digit.升降记号 != 0)
        want = std::max(want, DigitSignNeed(digit, column, line, kind));
    const int32_t after = NeighbourChord(column, l, 1);
    if (after == 0 || after > column + 3 || !ReachesBack(after, l)) continue;
    const std::vector<Sign> signs = SignsOf(after, l, position);
    const BarBefore bar = NearestBarBefore(after, l, position, signs, NeighbourChord(after, l, -1));
    if (bar.column != column) continue;
    want = std::max(want, BarNeedOf(after, l, position, signs, bar, x) - ChordRoomRight(after, l, position));
  }
  // Bar lines alone after it that moved left: a gap clear of their ink,
  // where it stands alone too (as they count on it, BarLeftRoom).
  if (want <= 0) {
    if (const int32_t next = BarsAloneBeside(column, first, staves, 1);
        next != 0 && WhatColumnHolds(column, first, staves) == ColumnHolds::kBarLines) {
      int32_t held = first;
      while (BarKindAt(next, held) == 0) ++held;
      if (const double shift = BarShiftX(next, held, position); shift < 0)
        want = BarsInkAcross(column, first, staves, x).second + kColumnGap * RowSpacing -
               BarsInkAcross(next, first, staves, XFromColumn(next, line) + shift).first;
    }
  }
  if (want <= 0) return 0;
  // On whole pixels of the window, as the chords.
  const double move = std::min(15.0 * std::ceil(want / 15.0 - 1e-6), BarLeftRoom(column, line, position));
  return std::max(0.0, move);
}

double WorkOutBarShiftX(int32_t column, int32_t line, int32_t position) {
  const double right = RightBarShift(column, line, position);
  return right > 0 ? right : -BarMoveLeft(column, line, position);
}

// The systems of the shown lines first..first+count-1, each once.
template <typename Visit>
void ForEachShownSystem(int32_t first, int32_t count, Visit visit) {
  const int32_t staves = Staves();
  int32_t lastSystem = -1;
  for (int32_t shown = std::max(first, 0); shown < first + count && shown <= 1999; ++shown) {
    const int32_t line = LineMap(shown);
    if (!Cells.Contains(FirstColumn, kLineStartRow, line) || SystemOf(line, staves) == lastSystem) continue;
    lastSystem = SystemOf(line, staves);
    visit(line, shown);
  }
}

}  // namespace

double MostBarMove() { return std::max(2.0 * FixedColumnWidth, kChordInkReachRight) + 15; }

double BarShiftX(int32_t column, int32_t line, int32_t position) {
  if (BarKindAt(column, line) == 0) return 0;
  SystemBars& b = BarsOf(line, position);
  const size_t k = static_cast<size_t>(column - FirstColumn);
  if (column < FirstColumn || k >= b.shift.size()) return WorkOutBarShiftX(column, line, position);
  if (std::isnan(b.shift[k])) {
    // Worked out before it is stored: the work may ask other systems.
    const double shift = WorkOutBarShiftX(column, line, position);
    SystemBars& kept = g_systems[static_cast<size_t>(SystemOf(line, Staves()))];
    kept.shift[k] = shift;
    kept.addedIn = g_kept.pass;
    return shift;
  }
  return b.shift[k];
}

bool BarShiftsMovedNear(int32_t column, int32_t first, int32_t count) {
  // No cell written and nothing else changed since the window drew its
  // page: nothing moved.
  const int32_t staves = Staves();
  const BarInputs in = InputsOf(staves);
  if (g_drawnKnown && !g_drawnAgain && g_drawnLatest == Cells.LatestLineRevision() && g_drawnInputs == in)
    return false;
  bool moved = false;
  ForEachShownSystem(first, count, [&](int32_t line, int32_t shown) {
    const SystemBars& b = BarsOf(line, shown);
    if (b.workedOutIn != g_kept.pass) return;  // as drawn
    const int32_t from = std::max(FirstColumn + 1, column - kNeighbourReach - 1);
    const int32_t to = std::min(ColumnsPerRow, column + kNeighbourReach + 1);
    const int32_t system = SystemFirstLine(line, staves);
    for (int32_t c = from; c <= to && !moved; ++c) {
      double now = 0;
      for (int32_t l = system; l < system + staves; ++l)
        if (BarKindAt(c, l) != 0) {
          now = BarShiftX(c, l, shown);
          break;
        }
      const double drawn = g_systems[static_cast<size_t>(SystemOf(line, staves))].drawn[static_cast<size_t>(c - FirstColumn)];
      moved = now != (std::isnan(drawn) ? 0 : drawn);
    }
  });
  return moved;
}

void KeepBarShiftsAsDrawn(bool whole) {
  if (g_kept.pass == 0) return;
  const int32_t staves = Staves();
  g_drawnAgain = false;
  for (const size_t s : g_kept.checked) {
    SystemBars& b = g_systems[s];
    if (b.pass != g_kept.pass || b.keptIn == g_kept.pass) continue;
    b.keptIn = g_kept.pass;
    // What the pass worked out is what it drew.
    if (b.workedOutIn == g_kept.pass || b.addedIn == g_kept.pass)
      for (size_t k = 0; k < b.shift.size(); ++k)
        if (whole || !std::isnan(b.shift[k])) b.drawn[k] = b.shift[k];
    // The pass visited the lines' cells, and set the stems of chords it
    // drew for the first time: what it worked out after an edit is worked
    // out once more by the next pass, what it found current stays so.
    b.again = b.workedOutIn == g_kept.pass && !b.again;
    g_drawnAgain = g_drawnAgain || b.again;
    if (!b.again) {
      const int32_t first = (static_cast<int32_t>(s) + FloorDiv(kFirstLine, staves)) * staves;
      for (int32_t k = 0; k < staves; ++k) b.revisions[static_cast<size_t>(k)] = Cells.LineRevision(first + k);
    }
  }
  g_kept.checked.clear();
  g_drawnKnown = true;
  g_drawnLatest = Cells.LatestLineRevision();
  g_drawnInputs = InputsOf(staves);
}

namespace {

// The moves the window last drew the chords of each shown line with.
struct DrawnChordLine {
  int32_t line = 0, firstColumn = 0;
  std::vector<double> shift;  // by column from firstColumn; NaN or none: not moved
};
// The lines the window showed, g_drawnChords[0..g_drawnChordLines): the
// storage of the others is used again.
std::vector<DrawnChordLine> g_drawnChords;
size_t g_drawnChordLines = 0;
bool g_chordsDrawnKnown = false;
// The cells' newest revision as the window last drew its chords.
uint64_t g_chordsDrawnLatest = 0;
// What ChordsMovedNear found in the pass g_movesFoundIn: each chord moved,
// by its line's place in g_drawnChords, with its move now.
struct FoundMove {
  size_t drawn = 0;
  int32_t column = 0;
  double shift = 0;
};
std::vector<FoundMove> g_movesFound;
uint64_t g_movesFoundIn = 0;

DrawnChordLine* DrawnChordsOf(int32_t line) {
  for (size_t i = 0; i < g_drawnChordLines; ++i)
    if (g_drawnChords[i].line == line) return &g_drawnChords[i];
  return nullptr;
}

double DrawnShift(const DrawnChordLine& drawn, int32_t column) {
  const size_t k = static_cast<size_t>(column - drawn.firstColumn);
  if (column < drawn.firstColumn || k >= drawn.shift.size() || std::isnan(drawn.shift[k])) return 0;
  return drawn.shift[k];
}

}  // namespace

ChordsMoved ChordsMovedNear(int32_t column, int32_t first, int32_t count) {
  ChordsMoved found;
  g_movesFound.clear();
  g_movesFoundIn = g_kept.pass;
  if (!g_chordsDrawnKnown) {
    found.known = false;
    return found;
  }
  // No cell written since the window drew its chords: none moved.
  if (g_chordsDrawnLatest == Cells.LatestLineRevision()) return found;
  // The lines written since; every line where that is not known.
  std::vector<int32_t> written;
  const bool listed =
      Cells.ForLinesWrittenSince(g_chordsDrawnLatest, [&](int32_t line) { written.push_back(line); });
  const int32_t last = std::min(first + count - 1, 1999);
  for (int32_t shown = std::max(first, 0); shown <= last; ++shown) {
    const int32_t line = LineMap(shown);
    if (!Cells.Contains(FirstColumn, kLineStartRow, line)) continue;
    if (listed && std::find(written.begin(), written.end(), line) == written.end()) continue;
    const DrawnChordLine* drawn = DrawnChordsOf(line);
    if (drawn == nullptr) {
      found.known = false;
      return found;
    }
    // A chord looks back at the chords and the bar line before it, and
    // makes room for the chord after it and for the bar line after it,
    // which makes room for what stands after it in turn: further back than
    // the chords that look at the column, a chord drawn moved may have lost
    // the room a bar line left it.
    const int32_t near = column - kNeighbourReach - 1;
    int32_t to = std::min(ColumnsPerRow, column + kNeighbourReach + 1);
    for (int32_t c = std::max(FirstColumn + 1, near - kNeighbourReach - 1); c <= to; ++c) {
      const double was = DrawnShift(*drawn, c);
      if (c < near && was == 0) continue;
      // A chord that may not move stands where it stood unmoved.
      if (was == 0 && !MayShift(c, line)) continue;
      const double now = HasStaffNote(c, line) ? ChordShiftX(c, line, shown) : 0;
      if (now == was) continue;
      found.chords.push_back({shown, c});
      g_movesFound.push_back({static_cast<size_t>(drawn - g_drawnChords.data()), c, now});
      // The chords after it look at where it stands now.
      to = std::min(ColumnsPerRow, std::max(to, c + kNeighbourReach + 1));
    }
  }
  return found;
}

void KeepChordShiftsAsDrawn(bool whole, int32_t first, int32_t count) {
  if (g_kept.pass == 0) return;
  if (whole) {
    // Every chord the pass drew asked its move: the pass's moves are what
    // the window shows (their storage taken over; the pass works out any
    // asked after this afresh).
    if (g_drawnChords.size() < g_kept.used) g_drawnChords.resize(g_kept.used);
    g_drawnChordLines = 0;
    for (size_t i = 0; i < g_kept.used; ++i) {
      KeptShifts::Line& kept = g_kept.lines[i];
      DrawnChordLine& drawn = g_drawnChords[g_drawnChordLines++];
      drawn.line = kept.line;
      drawn.firstColumn = kept.firstColumn;
      std::swap(drawn.shift, kept.shift);
    }
    g_kept.used = 0;
    // A shown line that asked none holds no chord that moved.
    const int32_t last = std::min(first + count - 1, 1999);
    for (int32_t shown = std::max(first, 0); shown <= last; ++shown) {
      const int32_t line = LineMap(shown);
      if (DrawnChordsOf(line) != nullptr) continue;
      if (g_drawnChords.size() == g_drawnChordLines) g_drawnChords.emplace_back();
      DrawnChordLine& drawn = g_drawnChords[g_drawnChordLines++];
      drawn.line = line;
      drawn.firstColumn = 0;
      drawn.shift.clear();
    }
    g_chordsDrawnKnown = true;
  } else if (g_movesFoundIn == g_kept.pass) {
    for (const FoundMove& m : g_movesFound) {
      DrawnChordLine& drawn = g_drawnChords[m.drawn];
      if (drawn.shift.empty()) {
        drawn.firstColumn = Cells.ColumnLo();
        drawn.shift.assign(static_cast<size_t>(std::max(0, Cells.ColumnHi() - Cells.ColumnLo() + 1)),
                           std::numeric_limits<double>::quiet_NaN());
      }
      const size_t k = static_cast<size_t>(m.column - drawn.firstColumn);
      if (m.column >= drawn.firstColumn && k < drawn.shift.size()) {
        drawn.shift[k] = m.shift;
      } else {
        // Where its columns were never asked, the line is drawn whole again
        // at the next redraw of a few columns.
        g_chordsDrawnKnown = false;
      }
    }
  }
  g_movesFound.clear();
  g_chordsDrawnLatest = Cells.LatestLineRevision();
}

namespace {

// How far (twips) the chord of the column moves on because the chord
// before it, moved `beforeShift` right, stands past the room the column
// leaves it (ChordRoomRight: its heads a gap clear of this one's x): pushed
// on for its signs, or moved for the bar line before it where a chord
// before that bar line moved it right. The chords follow one another across
// the staff whatever rows they hold; 0 or less where it stands within it.
[[gnu::cold]] [[gnu::noinline]] double FollowOn(int32_t before, double beforeShift, int32_t column, int32_t line) {
  const double room = XFromColumn(column, line) - XFromColumn(before, line) - GlyphInk(141, 20 * Zoom, 0, 0).width() -
                      kColumnGap * RowSpacing;
  return beforeShift - std::max(0.0, room);
}

// The chord before `column` where its ink (its dots, a flag, a second set
// aside right), at its place as moved, reaches right past `left`, or 0. A
// chord's ink stays within kChordInkReachRight of its x, so that only a
// chord standing near, such as one before a rest, is asked.
[[gnu::cold]] [[gnu::noinline]] int32_t ReachesPast(int32_t column, int32_t line, int32_t position, double left) {
  const int32_t before = NeighbourChord(column, line, -1);
  if (before == 0 || XFromColumn(before, line) + kChordInkReachRight <= left) return 0;
  const double at = XFromColumn(before, line) + ChordShiftX(before, line, position);
  for (const QRectF& o : InkOfChordAt(before, line, position, at))
    if (o.right() > left) return before;
  return 0;
}

double WorkOutChordShiftX(int32_t column, int32_t line, int32_t position) {
  const std::vector<Sign> signs = SignsOf(column, line, position);
  const int32_t before = NeighbourChord(column, line, -1);
  const double x = XFromColumn(column, line);
  const double gap = kColumnGap * RowSpacing;
  // What the chord draws at and left of its place, where it stands
  // unmoved: its signs, its heads (set aside left for a second where its
  // stem points down) and their ledger lines.
  std::vector<QRectF> back;
  double backLeft = 1e18;
  for (const Sign& s : signs) back.push_back(s.ink.translated(x, 0));
  if (before != 0)
    for (const QRectF& o : InkOfChordAt(column, line, position, x)) back.push_back(o);
  for (const QRectF& b : back) backLeft = std::min(backLeft, b.left());
  // Each keeps clear of the chord before it: of its notes, and of its signs
  // where the chord's own signs reach back past its heads; and of a chord
  // further back where they pass over the one before it.
  double need = 0;
  for (int32_t c = before; c != 0;) {
    const double at = XFromColumn(c, line) + ChordShiftX(c, line, position);
    std::vector<QRectF> ink = InkOfChordAt(c, line, position, at, true);
    if (backLeft < at)
      for (const Sign& s : SignsOf(c, line, position)) ink.push_back(s.ink.translated(at, 0));
    for (const QRectF& o : ink)
      for (const QRectF& b : back)
        if (o.top() < b.bottom() && b.top() < o.bottom()) need = std::max(need, o.right() + gap - b.left());
    const int32_t next = backLeft >= XFromColumn(c, line) ? ReachesPast(c, line, position, backLeft - gap)
                                                          : NeighbourChord(c, line, -1);
    c = next != 0 && next >= column - kNeighbourReach ? next : 0;
  }
  // Nor does it stand under or over the heads of the chord before it where
  // that one moved past the room this one leaves it (a column without notes
  // has nothing to move).
  if (before != 0 && !back.empty())
    if (const double moved = ChordShiftX(before, line, position); moved > 0)
      need = std::max(need, FollowOn(before, moved, column, line));
  // Nor over the bar line nearest before it, which runs the staff's height
  // and on to the staves it joins: whatever the cap below, the signs stay
  // right of it, and so do the heads, stems and ledger lines where the bar
  // line runs, by its ink's reach on any surface (at its place, moved for
  // the chord before it), so that the chord moves alike on the window and
  // on paper.
  // Signs that pass over the chord before it, clear of its notes (they
  // stand above or below them), may reach a bar line before that chord.
  double barNeed = 0;
  if (const BarBefore bar = NearestBarBefore(column, line, position, signs, before); bar.column != 0)
    barNeed = BarNeedOf(column, line, position, signs, bar,
                        XFromColumn(bar.column, line) + BarShiftX(bar.column, line, position));
  if (need <= 0 && barNeed <= 0) return 0;
  need = std::max(std::min(need, ChordRoomRight(column, line, position, need, kPushesOn, true)), barNeed);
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
    const double x = XFromColumn(column, line) + ChordShiftX(column, line, position);
    ink.push_back(GlyphInk(kDotGlyph, 20 * Zoom, x + dots.first, y + dots.dy));
    if (dots.count == 2) ink.push_back(GlyphInk(kDotGlyph, 20 * Zoom, x + dots.second, y + dots.dy));
  }
  return ink;
}

double ChordAccidentalX(int32_t column, int32_t row, int32_t line, int32_t position) {
  const double x = XFromColumn(column, line) + ChordShiftX(column, line, position);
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
    const auto [top, bottom] = SignAndDotsOfNote(at.Cell, at.Column, at.Row, line, YFromRowLine(at.Row, position));
    edge = farther(edge, side < 0 ? top : bottom);
  }
  return edge;
}

}  // namespace

bool HasSignOrDots(const ScoreCell& cell) { return cell.升降记号 != 0 || cell.附点音符 == 1 || cell.附点音符 == 2; }

std::pair<double, double> SignAndDotsOfNote(const ScoreCell& cell, int32_t column, int32_t row, int32_t line,
                                            double y) {
  std::pair<double, double> edges{1e18, -1e18};
  if (!HasSignOrDots(cell)) return edges;
  auto take = [&edges](const QRectF& ink) {
    edges.first = std::min(edges.first, ink.top());
    edges.second = std::max(edges.second, ink.bottom());
  };
  if (const int glyph = AccidentalGlyph(cell.升降记号)) take(GlyphInk(glyph, SignPoints(), 0, y));
  if (const NoteDotPlaces dots = StaffNoteDots(column, row, line); dots.count > 0)
    take(GlyphInk(kDotGlyph, 20 * Zoom, 0, y + dots.dy));
  return edges;
}

double SignsAndDotsBottom(int32_t first, int32_t last, int32_t line, int32_t position) {
  return SignsAndDotsEdge(first, last, line, position, +1);
}

double SignsAndDotsTop(int32_t first, int32_t last, int32_t line, int32_t position) {
  return SignsAndDotsEdge(first, last, line, position, -1);
}

namespace {

// The width (twips) of a black head's ink.
double NoteHeadWidth() {
  static double zoom = -1, width = 0;
  if (zoom != Zoom) {
    zoom = Zoom;
    width = 20 * LookupMusicGlyph(1, 141, 20 * Zoom).outline.boundingRect().width();
  }
  return width;
}

}  // namespace

std::pair<int32_t, int32_t> ColumnsUnderMark(int32_t column, double left, double right, int32_t line,
                                             int32_t position) {
  const double clear = MarkClearance();
  const double x = XFromColumn(column, line) + ChordShiftX(column, line, position);
  // What the notes of a column draw stands within two heads' widths of the
  // column's x on either side: a head and the head of a second set aside
  // beyond it (a stem-up chord's flags and a head's dots stand within that
  // on the right); a chord moved right for its signs takes its ink along.
  const double reach = 2 * NoteHeadWidth() + clear;
  int32_t first = column - 1, last = column + 1;
  while (first - 1 >= FirstNoteColumn &&
         XFromColumn(first - 1, line) + ChordShiftX(first - 1, line, position) + reach > x + left)
    --first;
  while (last + 1 <= ColumnsPerRow && XFromColumn(last + 1, line) - reach < x + right) ++last;
  // The signs of a chord further on, standing in as many columns before its
  // heads as its notes need, may reach back under the mark.
  for (int32_t k = last + 1;
       k <= ColumnsPerRow && XFromColumn(k, line) - SignsReachBack() < x + right + clear; ++k)
    if (SignsLeft(k, line, position) < x + right + clear) last = k;
  return {first, last};
}

double SignsReachBack() { return kSignsReachRows * RowSpacing; }

std::pair<double, double> SignsReachingBack(int32_t last, double right, int32_t line, int32_t position) {
  std::pair<double, double> edges{1e18, -1e18};
  const int32_t end = std::min(ColumnsPerRow, Cells.ColumnHi());
  for (int32_t k = std::max(last + 1, Cells.ColumnLo());
       k <= end && XFromColumn(k, line) - SignsReachBack() < right; ++k) {
    if (!Cells.Contains(k, kCountRow, line) || Cells.Read(k, kCountRow, line).符号类别 == 0) continue;
    const std::vector<Sign> signs = SignsOf(k, line, position);
    if (signs.empty()) continue;
    const double x = XFromColumn(k, line) + ChordShiftX(k, line, position);
    for (const Sign& s : signs)
      if (x + s.ink.left() < right) {
        edges.first = std::min(edges.first, s.ink.top());
        edges.second = std::max(edges.second, s.ink.bottom());
      }
  }
  return edges;
}

double SignsLeft(int32_t column, int32_t line, int32_t position) {
  const std::vector<Sign> signs = SignsOf(column, line, position);
  if (signs.empty()) return 1e18;
  double left = 1e18;
  for (const Sign& s : signs) left = std::min(left, s.ink.left());
  return XFromColumn(column, line) + ChordShiftX(column, line, position) + left;
}

uint64_t ChordShiftsPass() { return g_kept.pass; }

