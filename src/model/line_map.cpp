#include "model/line_map.h"

#include <algorithm>
#include <vector>

#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"

VbArray<int32_t, -1, 1999> LineMap;
VbArray<int32_t, -1, 1999> LineMapInverse;

namespace {

// What the last BuildLineMap of KeepLineMapCurrent read and wrote: the
// settings, per line 0..last its kind and run numbers, and both maps.
struct MappedState {
  bool known = false;
  Single voices = 0, lastLine = 0, everyLine = 0;
  std::vector<int32_t> lines;  // 4 values per line
  std::vector<int32_t> map, inverse;
};
MappedState g_mapped;

int LastMappedLine() { return std::min(vb::CLng(static_cast<double>(Sz(kLastLineIndex)) + 18), LineMap.Upper); }

const LineStyle* StyleOfLine(int line) { return LineStyleTable.begin() + (line - LineStyleTable.Lower); }

// The kind and the run numbers of lines 0..last.
void LineValues(int last, std::vector<int32_t>& out) {
  out.clear();
  for (const LineStyle* s = StyleOfLine(0); s <= StyleOfLine(last); ++s)
    out.insert(out.end(), {s->LineKind, s->SystemLineCount, s->SystemLineIndex, s->RunEnd});
}

bool SameLineValues(int last, const std::vector<int32_t>& kept) {
  if (kept.size() != 4 * static_cast<size_t>(last + 1)) return false;
  const int32_t* k = kept.data();
  for (const LineStyle* s = StyleOfLine(0); s <= StyleOfLine(last); ++s, k += 4)
    if (s->LineKind != k[0] || s->SystemLineCount != k[1] || s->SystemLineIndex != k[2] || s->RunEnd != k[3])
      return false;
  return true;
}

bool SameValues(const std::vector<int32_t>& kept, const int32_t* now, size_t n) {
  return kept.size() == n && std::equal(kept.begin(), kept.end(), now);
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
  const int last = std::min(vb::CLng(Sz(kLastLineIndex)), LineMap.Upper);
  for (int i = 0; i <= last; ++i) {
    LineStyle& style = LineStyleTable(LineMap(i));
    style.Height = style.ExtraSpacing + LineSpacing;
  }
}

void KeepLineMapCurrent() {
  const int last = LastMappedLine();
  if (g_mapped.known && g_mapped.voices == Sz(kVoices) && g_mapped.lastLine == Sz(kLastLineIndex) &&
      g_mapped.everyLine == Sz(kLineSettingsMode) && SameValues(g_mapped.map, LineMap.begin(), g_mapped.map.size()) &&
      SameValues(g_mapped.inverse, LineMapInverse.begin(), g_mapped.inverse.size()) &&
      SameLineValues(last, g_mapped.lines))
    return;
  BuildLineMap();
  g_mapped.known = true;
  g_mapped.voices = Sz(kVoices);
  g_mapped.lastLine = Sz(kLastLineIndex);
  g_mapped.everyLine = Sz(kLineSettingsMode);
  LineValues(last, g_mapped.lines);
  g_mapped.map.assign(LineMap.begin(), LineMap.end());
  g_mapped.inverse.assign(LineMapInverse.begin(), LineMapInverse.end());
}
