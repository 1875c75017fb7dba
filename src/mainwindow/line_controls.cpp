/*
 * Recomputes the four line-slot offsets, then reports the control state changed.
 */
#include "mainwindow/line_controls.h"

#include "mainwindow/control_state.h"
#include "model/layout_values.h"

void PlaceLineControls() {
  for (int k = 0; k <= 3; ++k) LineSlotOffsets(k) = LineSlotTop + k * LineSpacing;
  Controls.Changed();
}
