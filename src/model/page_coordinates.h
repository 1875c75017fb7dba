// Conversions between grid positions (column, row, line) and page positions
// in twips, on the window and while printing, and the number of lines on the
// page. The horizontal routines take a grid line or a display position (it
// only selects the system); the vertical ones take display positions.
#pragma once

#include <optional>

// x of a column on a line; the Pos/PosDraw variants take fractional columns.
double XFromColumn(int column, int line);
double XFromColumnPos(double column, int line);
double XFromColumnPosDraw(double column, int line);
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

// y of a row on display position p.
double YFromRowLine(double row, int p);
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
