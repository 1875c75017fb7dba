// Cell routines and the growth of the grid.
#pragma once

#include <cstdint>

// 1 while the grid grows and the scroll bar's maximum is being changed; the
// scroll bar's change handler does nothing meanwhile.
extern int32_t GridGrowing;
