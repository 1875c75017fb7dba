// The input dispatcher: the one way by which a committed click on the page
// (or a numbered-notation key) becomes an edit of the grid. It maps the
// position to a cell, refuses clicks off the page and in the protected clef
// zone, serves the pending two-click operations, opens the undo step and
// applies the current tool.
#pragma once

#include <cstdint>
#include <optional>

// The position to act on, in twips of the main window.
extern int32_t EntryX, EntryY;

// Acts at (EntryX, EntryY); stackChords not 0 lets numbered digits stack into
// the chord slots of the column.
void PlaceSymbolAtCursor(int32_t stackChords);

// The grid cell under a point of the page: display position, grid line,
// column and row (0 when the point lies on no row of its line).
struct PageCell {
  int32_t position = 0, line = 0, column = 0, row = 0;
};
// No value when the point lies on none of the shown lines.
std::optional<PageCell> CellAtPoint(double x, double y);

// Where a click is refused: outside the note columns, at the top of the page
// or near the bottom of the window (the point's y and the cell under it).
bool OutsideEntryBounds(double y, const PageCell& cell);
// Where the clef zone is protected against the current tool.
bool InProtectedClefZone(const PageCell& cell);
