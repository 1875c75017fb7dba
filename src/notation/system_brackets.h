// The system start: a bracket or piano brace left of a run of grouped
// staves, and the start line that joins them.
#pragma once

#include "notation/bar_lines.h"

// First stage: the brace (group kind 3) or the bracket (other kinds).
void DrawSystemBracket(const BarContext& b);
// Second stage: the system-start line from the run's top to its bottom.
void DrawSystemStartLine(const BarContext& b);
