// The controls that stand beside the shown lines of the main window.
#pragma once

// The y offsets of the four line slots: LineSlotTop + k x LineSpacing.
void SetLineSlotOffsets();
// Places everything beside the shown lines: the line slots, and (once the
// window has them) the lyric boxes, line buttons and cursor lines.
void PlaceLineControls();
// Places the lyric text boxes beside the shown lines.
void PlaceLineTextBoxes();
