// The map from display position to grid line (leaving out lines that are not
// shown), its reverse, and the heights of the shown lines.
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

// LineMap(p): the grid line shown at display position p; LineMap(-1) is -1.
extern VbArray<int32_t, -1, 1999> LineMap;
// The grid line shown at display position p; `past` where p lies outside the map.
inline int32_t ShownLine(int32_t position, int32_t past = -1) {
  return LineMap.InRange(position) ? LineMap(position) : past;
}
// LineMapInverse(line): the display position of a grid line; for a line not
// shown, the position of the nearest shown line before it (0 when none).
extern VbArray<int32_t, -1, 1999> LineMapInverse;

// Rebuilds LineMap and LineMapInverse for the lines 0..Sz(kLastLineIndex) + 18
// and gives each shown line its run's line count and its index within the run.
void BuildLineMap();
// BuildLineMap as the page pass wants it before every page: run only when
// what it reads or writes differs from what its last run here left (the
// voices per system Sz(kVoices), the last line Sz(kLastLineIndex),
// Sz(kLineSettingsMode), the two maps) or the line styles may have been
// written since (their revision); otherwise everything already stands as a
// run would leave it.
void KeepLineMapCurrent();
// Changes whenever KeepLineMapCurrent built the maps again: after it, what
// was worked out from the maps at an unchanged revision still holds.
uint64_t LineMapRevision();
// Height of every shown line: its extra spacing + LineSpacing.
void ComputeLineHeights();
