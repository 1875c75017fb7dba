// Interim line map: every normal line shown in order, heights from spacing.
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"

VbArray<int32_t, -1, 1999> LineMap;
VbArray<int32_t, -1, 1999> LineMapInverse;

void BuildLineMap() {
  LineMap(-1) = -1;
  LineMap(0) = 0;
  int p = -1;
  int last = vb::CLng(Sz(62) + 18);
  for (int L = 0; L <= last && L <= 1999; ++L) {
    if (Sz(1237) != 0 || LineStyleTable(L).LineKind == 0) LineMap(++p) = L;
    LineMapInverse(L) = p < 0 ? 0 : p;
  }
}

void ComputeLineHeights() {
  for (int i = 0; i <= vb::CLng(Sz(62)); ++i) {
    LineStyle& s = LineStyleTable(LineMap(i));
    s.Height = s.ExtraSpacing + LineSpacing;
  }
}
