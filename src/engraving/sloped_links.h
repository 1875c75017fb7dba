// Linked groups: the straight link line under a run of linked notes (codes
// -5 first, -3 between, -2 last), its second and third lines, stubs and the
// stems up to the notes, on the window only (a page leaves them out).
#pragma once

#include <cstdint>

// Indices in Sz of the last group-closing digit drawn; the cell drawings
// write them, the link drawing reads them.
inline constexpr int kClosingDigitColumn = 34;  // column of the last group-closing digit drawn
inline constexpr int kClosingDigitRow = 35;     // its row
inline constexpr int kClosingDigitLine = 36;    // its line

// Draws the group that ends at the cell (Sz(kClosingDigitColumn),
// Sz(kClosingDigitRow)) of grid line `line`; the renderer calls it at the
// group's last note.
void DrawSlopedLinks(int32_t line);
