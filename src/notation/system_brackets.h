// The system start: a bracket or piano brace left of a run of grouped
// staves, and the start line that joins them.
#pragma once

#include "notation/bar_lines.h"

// The window's pen (pixels) while a system start's bracket is drawn.
constexpr int kSystemStartPen = 4;

// First stage: the brace (group kind 3) or the bracket (other kinds).
void DrawSystemBracket(const BarContext& b);
// Second stage: the system-start line from the run's top to its bottom.
void DrawSystemStartLine(const BarContext& b);

// The leftmost x, on the window, of the bracket (group kinds 1 and 2) or the
// brace (kind 3) of a system start at staves whose left edge is x0, beside
// the staff at display position `shown`.
double SystemBracketLeft(int32_t kind, double x0, int32_t shown);
