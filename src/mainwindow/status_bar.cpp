#include "mainwindow/status_bar.h"

#include "editing/bar_check.h"
#include "mainwindow/control_state.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/vb.h"

void UpdateStatusPanels() {
  Controls.StatusPanels[2] = MessageTexts[32] + vb::Str(Sz(kTempo));
  Controls.StatusPanels[3] = MessageTexts[33] + vb::Str(Sz(kMetreNumerator)) + "/" + vb::Str(Sz(kMetreDenominator));
  Controls.StatusPanels[4] = MessageTexts[34] + vb::Str(Sz(kVoices)) + MessageTexts[35];
  Controls.StatusPanels[5] = MessageTexts[36] + vb::Str(Sz(kFirstShown) + 1) + MessageTexts[37];
  Controls.StatusPanels[6] = MessageTexts[34] + vb::Str(Controls.ScrollMax) + MessageTexts[37];
  // A bar verdict follows its bar through undo, redo, deletions and moves;
  // once the bar holds no note it goes.
  if (IsBarVerdict(Controls.StatusPanels[1])) {
    const char* verdict = CheckedBarVerdict();
    Controls.StatusPanels[1] = verdict ? verdict : "系统信息：欢迎使用。";
  }
  Controls.Changed();
}
