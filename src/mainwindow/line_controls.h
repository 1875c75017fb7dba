// The controls beside the shown lines: line slots, lyric boxes, cursor lines.
#pragma once

// Recomputes the four line-slot positions from the line spacing.
void PlaceLineControls();
