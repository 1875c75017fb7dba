#include "mainwindow/line_controls.h"

#include "model/layout_values.h"

void SetLineSlotOffsets() {
  for (int k = 0; k <= 3; ++k) LineSlotOffsets(k) = LineSlotTop + k * LineSpacing;
}

void PlaceLineControls() { SetLineSlotOffsets(); }
