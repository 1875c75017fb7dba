#include "dialogs/page_setup_restore.h"

#include <algorithm>

#include "dialogs/page_setup_state.h"
#include "model/page_settings.h"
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
    {kLyricDown, -600, 600, &State::LyricY, SeZiWindow::SetLyricYBar},
    {kLyricAcross, -195, 195, &State::LyricX, SeZiWindow::SetLyricXBar},
    {kTitleOffsetY, -990, 990, &State::TitleY, SeZiWindow::SetTitleYBar},
    {kTitleOffsetX, -1995, 1995, &State::TitleX, SeZiWindow::SetTitleXBar},
    {kPageOffsetY, -1000, 990, &State::PageY, SeZiWindow::SetPageYBar},
    {kPageOffsetX, -956, 956, &State::PageX, SeZiWindow::SetPageXBar},
    {kLineSpacingAdjust, -810, 1590, &State::LineSpacing, SeZiWindow::SetLineSpacingBar},
    {kLyricSpacing, 0, 390, &State::LyricSpacing, SeZiWindow::SetLyricSpacingBar},
    {kNoteSpacing, -30, 30, &State::NoteSpacing, SeZiWindow::SetNoteSpacingBar},
    {kDashSpacing, -10, 10, &State::DashSpacing, SeZiWindow::SetDashSpacingBar}};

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
  StoredPageSettings(kPageBoxesFilling) = 1;
  SeZiWindow::EnsureLoaded();
  SeZiWindow::PageSetupFilling = 1;
  for (int k = 0; k <= 12; ++k)
    SeZiWindow::Form.Checked[static_cast<size_t>(k)] = StoredPageSettings(kPageSettingsBase + k) == 0;
  // The check boxes' handler keeps the lyric switch in step with box 0.
  Sz(kHideLyrics) = Sz(kPageHideLyrics);
  SeZiWindow::PageSetupFilling = 0;
  SeZiWindow::Option1_Click(StoredPageSettings(kPaper16K) == 1 ? 1 : 0);
  for (int index : {kDashSpacing, kPageOffsetX, kTitleOffsetX, kLyricAcross, kPageOffsetY, kTitleOffsetY,
                    kLyricSpacing, kLyricDown, kNoteSpacing, kLineSpacingAdjust, kDashSpacing})
    SetBar(index);
  StoredPageSettings(kPageBoxesFilling) = 0;
}
