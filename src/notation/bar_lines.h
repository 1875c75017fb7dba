// Bar lines, repeat signs and system starts. The renderer hands every
// kBarRow bar cell to DrawBarLine in display order; a bar of staves joined
// by a bracket or brace is drawn once, at the last staff of its run, from
// the top recorded at the run's first staff.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "drawing/mark_clearance.h"

// Per-slot tables, indexed (table column 0..86, page slot 0..36); y in
// twips, 0 = nothing set.
constexpr int32_t kBarTableColumns = 87;
constexpr int32_t kBarTableSlots = 37;
using BarSlotTable = std::array<std::array<int32_t, kBarTableSlots>, kBarTableColumns>;
extern BarSlotTable BarTopY, StaffTopY, BarBottomY, StaffBottomY;

// Where the bar lines that join the staff of a page slot to the staff below
// it break for the verses of its line, which hang between them: from the
// top of the first verse's text cell to the foot of the last, on the window
// as on paper (twips; top above bottom, none where top is below bottom).
// The page pass sets it as it draws the line's verses, before the bar lines
// of the staff below are drawn.
struct BarVerseGap {
  double top = 1, bottom = 0;
};
extern std::array<BarVerseGap, kBarTableSlots> BarVerseGaps;
// Sets the gap of the slot of the shown position (none with top below
// bottom).
void SetBarVerseGap(int32_t shown, double top, double bottom);

// The last grid line counted (-1 for line 0) and the run counters of the
// group kinds 0..3.
struct BarRunState {
  int32_t LastBarLine = 0;
  std::array<int32_t, 4> GroupRunCounts{};
};
// Used by system starts, and by every bar while joined bars are on.
extern BarRunState JoinedRunState;
// Used by the other bars while each staff draws its own bar.
extern BarRunState SeparateRunState;

void ResetBarLineTables();
int32_t LineGroupKind(int32_t shown);

// mode 0 from the renderer, 3 from the staff skeleton (start line only); x,
// table column and y are work positions; kind 4, 241..251 or 252; barCheck
// is the cell's bar-check flag.
void DrawBarLine(int32_t mode, int32_t originX, int32_t originY, int32_t column, int32_t row, int32_t& x,
                 int32_t& tableColumn, int32_t& y, int32_t line, int32_t shown, int32_t kind, double barCheck);

// What one call of DrawBarLine knows about the bar it draws; the bracket and
// kind drawings read it.
struct BarContext {
  int32_t TableColumn = 0, Slot = 0, FirstSlot = 0;
  int32_t KindHere = 0, KindAbove = 0, KindBelow = 0;
  int32_t StepAbove = 0, StepBelow = 0;
  int32_t KindZeroCount = 0;
  int32_t Shown = 0;      // display position of the slot
  int32_t ShownAbove = 0; // display position of the staff drawn above (DrawnNeighbour)
  int32_t GridLine = 0;   // grid line shown in the slot
  int32_t Visible = 0;    // lines on the page
  int32_t Top = 0, Bottom = 0, X = 0;
  bool GoesOnBelow = false;  // the run goes on below the page
  double Y(double row) const;
  double YAbove(double row) const;
};

// True for the kinds a line left off paper leaves off with its staff: the
// plain bar line (its empty bars are marked so), kind 250 and the system
// start. The other kinds are printed on such a line too.
constexpr bool LeftOffWithItsLine(int32_t kind) { return kind == 4 || kind == 250 || kind == 252; }
// The display position of the nearest line above (step -1) or below (+1)
// that the pass draws a bar of `kind` on: paper leaves empty lines off, and
// the bar lines, braces and brackets of a system join only the staves it
// prints. On the window, and past the page's first or last slot, the
// position next to `shown`.
int32_t DrawnNeighbour(int32_t shown, int32_t step, int32_t kind);

// The kind drawings: the main line, then the second lines, dots and texts,
// and the segno after the bar.
void DrawBarMainLine(const BarContext& b, int32_t kind);

// True for the kinds of a bar cell (4, 241..251).
bool IsBarKind(int32_t kind);
// The final bar line (thin and thick) that ends the piece.
constexpr int32_t kFinalBarKind = 251;
// The column of the final bar line that ends the piece in a line: right of
// it stand at most the plain bar lines of empty bars (those a new score
// lays before anything is entered), which the piece's end leaves out; 0
// when no final bar line ends the line so.
int32_t PieceEndColumn(int32_t line);
// The right edge (twips) of the ink of a bar of `kind` whose main line
// stands at x, drawn on the pass surface (a start repeat with its dots).
double BarInkRight(int32_t kind, double x);
// The farthest right the ink of that bar reaches on any surface: what is
// placed after a bar keeps clear of it by this, so that it stands alike on
// the window and on paper.
double BarInkReach(int32_t kind, double x);
// The farthest left the ink of that bar reaches on any surface (an end
// repeat with its dots): what stands before a bar keeps clear of it by this.
double BarInkLeftReach(int32_t kind, double x);
// True when the plain bar lines of the grid line run on down to the staff
// of the next line, joined with it.
bool BarRunsOnBelow(int32_t line);
// The ink of the bar lines of the grid line shown at `position` that a mark
// of the line keeps clear of, on any surface (the widest pens): the lines of
// each, down its staff and on through the gap to the staff above or below
// where they join it (BarRunsOnBelow), and the repeat dots on its staff.
std::vector<BarLineInk> BarLinesAcross(int32_t line, int32_t position);
void DrawBarSecondLines(const BarContext& b, int32_t kind);
void DrawSegno(const BarContext& b);
