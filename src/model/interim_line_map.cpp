// Interim line map (replaced by the line-map module on merge).
#include "model/line_map.h"

#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"

VbArray<int32_t, -1, 1999> LineMap;
VbArray<int32_t, -1, 1999> LineMapInverse;

void BuildLineMap() {
  int32_t P = vb::CLng(Sz(451));
  if (P < 1) P = 1;
  LineMap(-1) = -1;
  LineMap(0) = 0;
  int32_t p = -1, run = 1, last = vb::CLng(Sz(62) + 18);
  if (last > 1999) last = 1999;
  for (int32_t L = 0; L <= last; ++L) {
    bool shown = Sz(1237) != 0 || LineStyleTable(L).LineKind == 0;
    if (shown) {
      ++p;
      LineMap(p) = L;
      if (L / P != (L + 1) / P) {
        for (int32_t k = 0; k < run; ++k) {
          LineStyle& s = LineStyleTable(LineMap(p - run + 1 + k));
          s.SystemLineCount = run;
          s.SystemLineIndex = k;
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
  int32_t last = vb::CLng(Sz(62));
  for (int32_t i = 0; i <= last && i <= 1999; ++i) {
    LineStyle& s = LineStyleTable(LineMap(i));
    s.Height = s.ExtraSpacing + LineSpacing;
  }
}
