#include "mainwindow/status_bar.h"

#include "mainwindow/control_state.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "platform/vb.h"

void UpdateStatusPanels() {
  Controls.StatusPanels[2] = MessageTexts[32] + vb::Str(Sz(299));
  Controls.StatusPanels[3] = MessageTexts[33] + vb::Str(Sz(412)) + "/" + vb::Str(Sz(413));
  Controls.StatusPanels[4] = MessageTexts[34] + vb::Str(Sz(451)) + MessageTexts[35];
  Controls.StatusPanels[5] = MessageTexts[36] + vb::Str(Sz(61) + 1) + MessageTexts[37];
  Controls.StatusPanels[6] = MessageTexts[34] + vb::Str(Controls.ScrollMax) + MessageTexts[37];
  Controls.Changed();
}
