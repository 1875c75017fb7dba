#include "model/line_map.h"

#include <algorithm>

#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"

VbArray<int32_t, -1, 1999> LineMap;
VbArray<int32_t, -1, 1999> LineMapInverse;

void BuildLineMap() {
  LineMap(-1) = -1;
  LineMap(0) = 0;
  int p = -1;  // last display position used
  int run = 1;
  const int parts = vb::CInt(Sz(451));
  // The map reaches 18 lines past the last line in use; it never reaches past
  // its own end, whatever Sz(62) holds.
  const int last = std::min(vb::CLng(static_cast<double>(Sz(62)) + 18), LineMap.Upper);
  const bool everyLine = Sz(1237) != 0;
  for (int L = 0; L <= last; ++L) {
    if (everyLine || LineStyleTable(L).LineKind == 0) {
      ++p;
      LineMap(p) = L;
      if (vb::IntDiv(L, parts) != vb::IntDiv(L + 1, parts)) {
        // L ends its system: number the shown lines of the run that ends here.
        for (int j = p - run + 1, k = 0; j <= p; ++j, ++k) {
          LineStyle& style = LineStyleTable(LineMap(j));
          style.SystemLineCount = run;
          style.SystemLineIndex = k;
          if (k == 1) LineStyleTable(LineMap(p)).RunEnd = 0;
        }
        run = 1;
      } else {
        ++run;
      }
    }
    LineMapInverse(L) = p < 0 ? 0 : p;
  }
}

void ComputeLineHeights() {
  const int last = std::min(vb::CLng(Sz(62)), LineMap.Upper);
  for (int i = 0; i <= last; ++i) {
    LineStyle& style = LineStyleTable(LineMap(i));
    style.Height = style.ExtraSpacing + LineSpacing;
  }
}
