// The fixed frame of a page: staff lines, line labels, the guide line and
// the system-start line of every system with more than one shown staff.
#pragma once

#include <cstdint>

// 1 while the skeleton requests the system starts: every line then counts
// as grouped with its neighbours and the lines' own group kinds are ignored.
extern int32_t SkeletonFlag;

void DrawStaffSkeleton();

// The print mark of a line: 2 on its system-start cell leaves it off paper
// (unless the page option prints empty lines too).
bool LineLeftOffPaper(int32_t line);
