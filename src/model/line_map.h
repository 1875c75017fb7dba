// Display position <-> grid line, and the line heights.
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

extern VbArray<int32_t, -1, 1999> LineMap;
extern VbArray<int32_t, -1, 1999> LineMapInverse;
void BuildLineMap();
void ComputeLineHeights();
