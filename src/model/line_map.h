// The map from display position to grid line (leaving out lines that are not
// shown), its reverse, and the heights of the shown lines.
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

// LineMap(p): the grid line shown at display position p; LineMap(-1) is -1.
extern VbArray<int32_t, -1, 1999> LineMap;
// LineMapInverse(line): the display position of a grid line.
extern VbArray<int32_t, -1, 1999> LineMapInverse;

// Rebuilds LineMap and LineMapInverse.
void BuildLineMap();
// Height of every shown line: its extra spacing + LineSpacing.
void ComputeLineHeights();
