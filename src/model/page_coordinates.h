// Conversions between grid positions (column, row, line) and page positions
// in twips, on the window and while printing, and the number of lines on the
// page. The horizontal routines take a grid line: its system's header (the
// widest key signature of its staves) and, on the first system, the indent
// give its x. A display position is no grid line once a line before it is
// left out of the page (a hidden line, a text line), and then names another
// system. The vertical routines take display positions.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/vb_array.h"

extern int FirstColumn;
extern int32_t RowSpacing;
extern int32_t PrintFlag;

// The parts of a line's x that do not depend on the column, as a page pass
// keeps them (see PageGeometryKept): lineStart is not a number while unknown.
struct LineXParts {
  double lineStart = std::numeric_limits<double>::quiet_NaN();  // x of FirstColumn
  double columnsStart = 0;                                       // with the header
  double width = 0;                                              // of a column
};
constexpr int kKeptFirstLine = -15;
constexpr int kKeptLineCount = 2000 - kKeptFirstLine + 1;
// The kept x of lines kKeptFirstLine.. while a PageGeometryKept lives, else
// null.
extern const LineXParts* KeptLineXs;
// The kept distance to each display position and its top row (index
// position + 1; the distance not a number while unknown), likewise; the
// tops only while the window is drawn.
constexpr int kKeptPositionCount = 2002;
extern const double* KeptTops;
extern const double* KeptTopRows;
// x of a fractional column on a line, worked out (and kept) where not kept.
double XFromRealColumn(double column, int line);
// x of a fractional column on a line whose parts are x.
inline double XOnLine(const LineXParts& x, double column) {
  if (column == FirstColumn) return x.lineStart;
  return x.columnsStart + (column - FirstColumn) * x.width;
}

// x of a column on a line; the Pos/PosDraw variants take fractional columns.
// A pass asks thousands of times: the kept x is read inline.
inline double XFromKeptColumn(double column, int line) {
  if (KeptLineXs != nullptr && line >= kKeptFirstLine && line - kKeptFirstLine < kKeptLineCount) {
    const LineXParts& x = KeptLineXs[line - kKeptFirstLine];
    if (!std::isnan(x.lineStart)) return XOnLine(x, column);
  }
  return XFromRealColumn(column, line);
}
inline double XFromColumn(int column, int line) { return XFromKeptColumn(column, line); }
inline double XFromColumnPos(double column, int line) { return XFromKeptColumn(column, line); }
inline double XFromColumnPosDraw(double column, int line) { return XFromKeptColumn(column, line); }
// Width of one column of the line's system, and of the first system.
double ColumnWidth(int line);
double ColumnWidthTop();
// Width of the clef-and-key header at the start of the line's system.
int HeaderWidth(int line);
int HeaderExtra();
// The widest key signature (in symbols) among the system's counted lines.
int HeaderSymbolCount(int line);
// The column under x on the line (window only).
int ColumnFromX(double x, int line);

// The room (twips) a page's layout gives between display position p - 1 and
// p beyond their heights, where the lowest ink of the one would otherwise
// meet the highest ink of the other (0 where they are clear). Worked out for
// the lines a page shows before it is drawn (engraving/line_room.h); every
// vertical routine below adds it: the page's y, the bands the pointer hits.
extern VbArray<int32_t, -1, 2000> LineRoomAbove;
// Gives display position p the room above it. Where that changes its room
// while a page pass keeps the tops of its positions (PageGeometryKept), the
// tops kept of p and of every position below it, which stood on the room
// before, are worked out again when next asked.
void SetLineRoomAbove(int p, int32_t room);
// The room (twips) every system leaves between the header its staves start
// with (clef, key signature and, on the first system, metre) and its first
// note column, where a note, a digit, a rest or a sign of a system's first
// columns would otherwise stand within a staff space of its header's ink
// (0 where they all stand clear). Worked out before a page is drawn
// (engraving/header_room.h) and never stored with the score. The columns of
// every system start that much further right, each a share of it narrower,
// so that a system still ends where it did and the columns of the systems
// keep standing under each other as the grid has them.
extern int32_t HeaderRoom;
// How far right of where it would stand without that room the column's x
// lies on a line (0 at its line start).
double HeaderRoomShift(double column, int line);
// The distance from the middle line of display position p - 1 to that of p
// on the page drawn now, without the room: about p's own height, as the y of
// their rows lies (not the mean of the two heights).
double MiddleLineStep(int p);

// y of a row on display position p.
double YFromRowLineWorkedOut(double row, int p);
inline double YFromRowLine(double row, int p) {
  // While a pass keeps them, the kept top of a position on the window gives
  // the y inline, by the same expression as the worked-out one.
  if (KeptTops != nullptr && p + 1 >= 0 && p + 1 < kKeptPositionCount) {
    const double top = KeptTops[p + 1];
    if (!std::isnan(top)) return top + RowSpacing * (row - KeptTopRows[p + 1]);
  }
  return YFromRowLineWorkedOut(row, p);
}
// y of a row on the line k positions below the first shown one (printing
// caps it lower than YFromRowLine).
double LineOffsetY(double row, int k);
// Display position under y, counting from the first display position; no
// value outside every band.
std::optional<int> LineFromY(int first, double y);
// Row (real, -3..44) under y; no value outside every band.
std::optional<double> RowFromY(int first, double y);
// Lines on the page: the current page's line count while printing, else
// ScreenLineCount.
int VisibleLineCount();
// Row at the top edge of the band of display position p (window only; no
// value while printing or above the first shown position).
std::optional<double> TopRowAtPosition(int p);
// Row at the top edge of the band k positions below the first shown one.
double TopRowAtOffset(int k);

// A page pass asks for the same header widths and line tops thousands of
// times, and changes nothing they are worked out from while it runs (the
// key signatures, the line kinds and heights, the first shown line, the
// margins). While a PageGeometryKept lives, each is worked out once and kept;
// the results are the very numbers worked out without it. Nested ones share
// what the outermost keeps.
class PageGeometryKept {
 public:
  PageGeometryKept();
  ~PageGeometryKept();
  PageGeometryKept(const PageGeometryKept&) = delete;
  PageGeometryKept& operator=(const PageGeometryKept&) = delete;
};
