// The items of the tools menu "可心工具" that act on the score or switch what
// the page shows.
#include "mainwindow/tools_menu.h"

#include "model/player_flags.h"

#include <cmath>
#include <string>

#include "editing/auto_bar_lines.h"
#include "editing/block_editor.h"
#include "editing/tidy_passes.h"
#include "editing/voice_count.h"
#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/window_controls.h"
#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "model/score_grid.h"
#include "notation/grid_upkeep.h"
#include "platform/message_box.h"
#include "platform/vb.h"
#include "playback/score_compiler.h"

namespace {

// An option toggle: 0 and 1 swap.
Single Toggle(int index) {
  // The distance from 1 does the swap: |0 - 1| = 1 and |1 - 1| = 0. The new value is returned, so
  // callers can set a check mark from it without reading the setting again.
  Sz(index) = std::fabs(Sz(index) - 1);
  return Sz(index);
}

void Check(const char* item, bool on) {
  Controls.MenuChecked[item] = on;
  Controls.Changed();
}

void ShowPlayMarkInterval() {
  Controls.StatusPanels[1] = "系统信息:调试音符数 =" + vb::Str(Sz(kPlayMarkInterval));
  Controls.Changed();
}

void ShowTempo() {
  Controls.StatusPanels[2] = "调试速度:" + vb::Str(Sz(kTempo));
  Controls.Changed();
}

}  // namespace

void jxjx_Click() {
  AutoBarLines();
  RedrawWholePage();
}

void kusjcu_Click() { DeleteMarkedBlock(); }

void jccw_Click() {
  // The flag flips before the compile, so that the compile and the redraw after it both run under
  // the new setting.
  Toggle(kShowBarErrors);
  CompileScore();
  RedrawWholePage();
}

void zdbqxz_Click() { AutoFillRests(); }

void ZiDongZenLi() {
  if (BarInterval == 0) {
    MsgBox("请先在“小节间隔”中选择每行的小节数，再整理乐谱。", kOkOnly + kExclamation);
    return;
  }
  // The passes re-lay the whole score and cannot be undone piecemeal; a
  // pass that cannot grow the score ends the tidy there.
  if (ReflowBars() && SpaceByDuration() && GroupBeatsNumbered()) EvenBarWidths();
  // These steps run even when a pass stopped the chain, because the passes before it may already
  // have moved notes.
  TrimScoreLines();
  ResetUndoRing();
  Sz(kScoreModified) = 1;
  RedrawWholePage();
}

void zlyp_Click() { ZiDongZenLi(); }

void CCYF_Click() {
  if (Toggle(kPlainNotes) == 1) {
    Check("CCYF", true);
    // Only the menu item is locked here; the stored guide-line setting keeps its value for when
    // plain notes go off again.
    Controls.MenuEnabled["KCXT"] = false;
  } else {
    Controls.MenuEnabled["KCXT"] = true;
    Check("CCYF", false);
  }
  Controls.Changed();
  RedrawWholePage();
}

void ZDDD_Click() { Check("ZDDD", Toggle(kAutoStemFlip) == 1); }

void KCXT_Click() {
  Check("KCXT", Toggle(kGuideLine) == 1);
  RedrawWholePage();
  Sz(kHoverStale) = 1;
}

void CCBZ_Click() {
  const bool on = Toggle(kReferenceRuler) == 1;
  Check("CCBZ", on);
  Form1.Picture1Visible = on;
  Form1.Changed();
  RedrawWholePage();
}

void LXTS_Click() {
  Check("LXTS", Toggle(kHideControlSymbols) == 1);
  RedrawWholePage();
}

void mhyp_Click() {
  Check("mhyp", Toggle(kTidyArcEnds) != 0);
  RedrawWholePage();
}

void JWGYF_Click() {
  // The limit is tested before the step: 95 becomes 100 and then stays, while 98 would still go to
  // 103.
  if (Sz(kPlayMarkInterval) < 100) Sz(kPlayMarkInterval) += 5;
  ShowPlayMarkInterval();
}

void JIANWGYF_Click() {
  // 10 becomes 5 and stays there, so steps down from a multiple of 5 never reach 0.
  if (Sz(kPlayMarkInterval) > 5) Sz(kPlayMarkInterval) -= 5;
  ShowPlayMarkInterval();
}

void WYZSUWES_Click() {
  // A tempo of 570 still passes the test and becomes 590, where it stops.
  if (Sz(kTempo) < 580) Sz(kTempo) += 20;
  ShowTempo();
}

void YZSDJRS_Click() {
  // 40 becomes 20, the last step down, since 20 fails the test.
  if (Sz(kTempo) > 30) Sz(kTempo) -= 20;
  ShowTempo();
}
