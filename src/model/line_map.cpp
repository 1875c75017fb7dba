#include "model/line_map.h"

#include <algorithm>
#include <vector>

#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/revision.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"

VbArray<int32_t, -1, 1999> LineMap;
VbArray<int32_t, -1, 1999> LineMapInverse;

namespace {

// What the last BuildLineMap of KeepLineMapCurrent read and wrote: the
// settings, the line styles' revision it left, and both maps.
struct MappedState {
  bool known = false;
  Single voices = 0, lastLine = 0, everyLine = 0;
  uint64_t styles = 0;
  std::vector<int32_t> map, inverse;
  uint64_t revision = NewRevision();
};
MappedState g_mapped;

bool SameValues(const std::vector<int32_t>& kept, const int32_t* now, size_t n) {
  return kept.size() == n && std::equal(kept.begin(), kept.end(), now);
}

// Writes a value of line L's style only where it differs, so that a table
// left as it was keeps its revision.
void SetStyleValue(int L, int32_t LineStyle::*field, int32_t v) {
  if (LineStyleTable.Read(L).*field != v) LineStyleTable(L).*field = v;
}

}  // namespace

void BuildLineMap() {
  LineMap(-1) = -1;
  LineMap(0) = 0;
  int p = -1;  // last display position used
  int run = 1;
  const int parts = vb::CInt(Sz(kVoices));
  // The map reaches 18 lines past the last line in use; it never reaches past
  // its own end, whatever Sz(kLastLineIndex) holds.
  const int last = std::min(vb::CLng(static_cast<double>(Sz(kLastLineIndex)) + 18), LineMap.Upper);
  const bool everyLine = Sz(kLineSettingsMode) != 0;
  for (int L = 0; L <= last; ++L) {
    if (everyLine || LineStyleTable.Read(L).LineKind == 0) {
      ++p;
      LineMap(p) = L;
      if (vb::IntDiv(L, parts) != vb::IntDiv(L + 1, parts)) {
        // L ends its system: number the shown lines of the run that ends here.
        for (int j = p - run + 1, k = 0; j <= p; ++j, ++k) {
          SetStyleValue(LineMap(j), &LineStyle::SystemLineCount, run);
          SetStyleValue(LineMap(j), &LineStyle::SystemLineIndex, k);
          if (k == 1) SetStyleValue(LineMap(p), &LineStyle::RunEnd, 0);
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
  const int last = std::min(vb::CLng(Sz(kLastLineIndex)), LineMap.Upper);
  for (int i = 0; i <= last; ++i) {
    const int L = LineMap(i);
    SetStyleValue(L, &LineStyle::Height, LineStyleTable.Read(L).ExtraSpacing + LineSpacing);
  }
}

void KeepLineMapCurrent() {
  if (g_mapped.known && g_mapped.voices == Sz(kVoices) && g_mapped.lastLine == Sz(kLastLineIndex) &&
      g_mapped.everyLine == Sz(kLineSettingsMode) && g_mapped.styles == LineStyleTable.Revision() &&
      SameValues(g_mapped.map, LineMap.begin(), g_mapped.map.size()) &&
      SameValues(g_mapped.inverse, LineMapInverse.begin(), g_mapped.inverse.size()))
    return;
  BuildLineMap();
  g_mapped.known = true;
  g_mapped.voices = Sz(kVoices);
  g_mapped.lastLine = Sz(kLastLineIndex);
  g_mapped.everyLine = Sz(kLineSettingsMode);
  g_mapped.styles = LineStyleTable.Revision();
  g_mapped.map.assign(LineMap.begin(), LineMap.end());
  g_mapped.inverse.assign(LineMapInverse.begin(), LineMapInverse.end());
  g_mapped.revision = NewRevision();
}

uint64_t LineMapRevision() { return g_mapped.revision; }
