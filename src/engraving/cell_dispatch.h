// Cell drawings of the renderer's dispatch whose engravers live elsewhere.
#pragma once

#include <cstdint>

// Lays out and draws the arcs whose labels the cell's text carries.
void LayoutCellArcs(int32_t& column, int32_t& row, int32_t& line);
// The arc ID that the old slur-text marks pass on.
extern int32_t OldMarkArcId;
