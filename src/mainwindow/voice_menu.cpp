/*
 * Ticks the menu item for the voice count in Sz(451), clearing the whole group first so that no
 * earlier tick remains.
 */
#include "mainwindow/voice_menu.h"

#include "mainwindow/control_state.h"
#include "model/score_grid.h"
#include "platform/vb.h"

namespace {
const char* const kVoiceItems[16] = {"DSBYY",    "DSBECZ",   "声部设置3",  "DSBSCZ",     "声部设置5",  "声部设置6",
                                     "声部设置7", "JXBCZ",    "声部设置9",  "声部设置10", "声部设置11", "声部设置12",
                                     "声部设置13", "声部设置14", "声部设置15", "slczld"};
}

void false设置() {
  for (const char* item : kVoiceItems) Controls.MenuChecked[item] = false;
  Controls.Changed();
}

void XXSZ_Click() {
  false设置();
  int n = vb::CLng(Sz(451));
  // Item n sits at index n - 1: 4 voices tick "DSBSCZ". A count outside 1 to 16 ticks nothing.
  if (n >= 1 && n <= 16) Controls.MenuChecked[kVoiceItems[n - 1]] = true;
  for (const char* item : kVoiceItems) Controls.MenuEnabled[item] = true;
  Controls.Changed();
}
