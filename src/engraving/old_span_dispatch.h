// The cells of the older tuplet, tie and span marks (codes 16, 17, 32..39),
// handed to their start and end steps.
#pragma once

// Draws the current cell of the pass (Pass) through the old-mark steps.
void DrawOldSpanMarkCell();
