/*
 * The new scroll value is stored before the change handler runs, because the handler reads it back
 * from Controls for the first shown line.
 */
#include "mainwindow/vertical_scroll.h"

#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "model/score_grid.h"

void SetVScroll1Value(int value) {
  if (Controls.ScrollValue == value) return;
  Controls.ScrollValue = value;
  Controls.Changed();
  VScroll1_Change();
}

void VScroll1_Change() {
  Sz(61) = static_cast<Single>(Controls.ScrollValue);
  if (Sz(62) < Sz(61)) Sz(62) = Sz(61);
  int32_t zero = 0, column = 0;
  RedrawScore(zero, zero, zero, column);
}
