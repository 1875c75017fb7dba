#include "model/line_map.h"

// Least form until the line map is in: no line is hidden.
VbArray<int32_t, -1, 1999> LineMap;
VbArray<int32_t, -1, 1999> LineMapInverse;

void BuildLineMap() {
  for (int p = -1; p <= 1999; ++p) {
    LineMap(p) = p;
    LineMapInverse(p) = p;
  }
}

void ComputeLineHeights() {}
