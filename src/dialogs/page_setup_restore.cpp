#include "dialogs/page_setup_restore.h"

#include <algorithm>

#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "platform/vb.h"

namespace {

// The ranges of the page set-up's offset and spacing bars.
struct BarRange {
  int index, lo, hi;
};
constexpr BarRange kBarRanges[] = {{1194, -600, 600},   {1195, -195, 195}, {1196, -990, 990},
                                   {1197, -1995, 1995}, {1198, -1000, 990}, {1199, -956, 956},
                                   {1200, -810, 1590},  {1201, 0, 390},     {1202, -30, 30},
                                   {1203, -10, 10}};

// A stored value as the bar of index takes it: rounded, within its range.
int BarValue(int index, float stored) {
  double v = vb::RoundHalfEven(stored);
  for (const BarRange& r : kBarRanges)
    if (r.index == index) v = std::clamp(v, static_cast<double>(r.lo), static_cast<double>(r.hi));
  return static_cast<int>(v);
}

// The change handler of the bar that shows Sz(index); the bars follow Sz
// while the window is loaded, so a value equal to Sz changes nothing. A
// stored value outside the bar's range is taken at the nearest end.
void SetBar(int index) {
  const int v = BarValue(index, StoredPageSettings(index));
  switch (index) {
    case 1199:
      PageOriginX += v - vb::CLng(Sz(1199));
      break;
    case 1198:
      PageOriginY += v - vb::CLng(Sz(1198));
      break;
    case 1202:
      ScoreWidth = (ColumnsPerRow - FirstColumn) * v + BaseScoreWidth;
      SpacingShiftX = vb::CLng(-(static_cast<double>(ColumnsPerRow) * v) / 2.0);
      break;
    case 1200:
      LineSpacing = v + BaseLineSpacing;
      break;
    default:
      break;
  }
  Sz(index) = static_cast<float>(v);
  if (index == 1200) ComputeLineHeights();
}

}  // namespace

void 保留初始化() {
  StoredPageSettings(1221) = 1;
  // The check boxes show Sz(1180..1192) as read; their handler keeps the
  // lyric switch in step with box 0.
  Sz(1119) = Sz(1180);
  if (StoredPageSettings(1211) == 1) {
    Sz(1211) = 1;
    PageMarginY = -75;
  } else {
    Sz(1211) = 0;
    PageMarginY = 105;
  }
  for (int index : {1203, 1199, 1197, 1195, 1198, 1196, 1201, 1194, 1202, 1200, 1203}) SetBar(index);
  StoredPageSettings(1221) = 0;
}
