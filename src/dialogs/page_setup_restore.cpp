#include "dialogs/page_setup_restore.h"

#include <algorithm>

#include "dialogs/page_setup_state.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "platform/vb.h"

namespace {

// The ranges of the page set-up's offset and spacing bars.
using SeZiWindow::State;
struct BarRange {
  int index, lo, hi;
  int State::*shown;
  void (*set)(int);
};
constexpr BarRange kBars[] = {
    {1194, -600, 600, &State::LyricY, SeZiWindow::SetLyricYBar},
    {1195, -195, 195, &State::LyricX, SeZiWindow::SetLyricXBar},
    {1196, -990, 990, &State::TitleY, SeZiWindow::SetTitleYBar},
    {1197, -1995, 1995, &State::TitleX, SeZiWindow::SetTitleXBar},
    {1198, -1000, 990, &State::PageY, SeZiWindow::SetPageYBar},
    {1199, -956, 956, &State::PageX, SeZiWindow::SetPageXBar},
    {1200, -810, 1590, &State::LineSpacing, SeZiWindow::SetLineSpacingBar},
    {1201, 0, 390, &State::LyricSpacing, SeZiWindow::SetLyricSpacingBar},
    {1202, -30, 30, &State::NoteSpacing, SeZiWindow::SetNoteSpacingBar},
    {1203, -10, 10, &State::DashSpacing, SeZiWindow::SetDashSpacingBar}};

// The bar that shows Sz(index) takes the stored value, rounded; a stored
// value outside the bar's range is taken at the nearest end. The bar stands
// at the setting in force first, so its change handler runs exactly when the
// stored value differs from that setting (the origins move by the
// difference).
void SetBar(int index) {
  for (const BarRange& r : kBars) {
    if (r.index != index) continue;
    SeZiWindow::Form.*r.shown = vb::CLng(Sz(index));
    const double v = std::clamp(vb::RoundHalfEven(StoredPageSettings(index)), static_cast<double>(r.lo),
                                static_cast<double>(r.hi));
    r.set(static_cast<int>(v));
  }
}

}  // namespace

void 保留初始化() {
  StoredPageSettings(1221) = 1;
  SeZiWindow::EnsureLoaded();
  SeZiWindow::PageSetupFilling = 1;
  for (int k = 0; k <= 12; ++k) SeZiWindow::Form.Checked[static_cast<size_t>(k)] = StoredPageSettings(1180 + k) == 0;
  // The check boxes' handler keeps the lyric switch in step with box 0.
  Sz(1119) = Sz(1180);
  SeZiWindow::PageSetupFilling = 0;
  SeZiWindow::Option1_Click(StoredPageSettings(1211) == 1 ? 1 : 0);
  for (int index : {1203, 1199, 1197, 1195, 1198, 1196, 1201, 1194, 1202, 1200, 1203}) SetBar(index);
  StoredPageSettings(1221) = 0;
}
