// Places the controls that stand beside the seven visible lines (lyric
// boxes, line-settings buttons, playback cursor lines), computes the four
// line-slot offsets of the page, and lays the main window's fixed controls
// out when its size changes. Works on Form1 and Controls; the Qt window
// applies the result.
//
// The line slots are LineSlotOffsets (model/layout_values.h), the page's
// centring offset ViewOffsetX, and the row at which the line controls stand
// StaffBottomRow (27, the bottom staff line).
#pragma once

#include <string>

// SetLineSlotOffsets, PlaceLineTextBoxes and PlaceCursorLines, in this order.
void PlaceLineControls();
// Text1(0..6) and Command1(0..6) beside the visible lines.
void PlaceLineTextBoxes();
// Line1(0..6) at the start of the visible lines.
void PlaceCursorLines();
// LineSlotOffsets(k) := LineSlotTop + k x LineSpacing, k = 0..3.
void SetLineSlotOffsets();
// The resize layout: scroll bar, bottom frame, page centring and the twelve
// palette toolbars. A size that a control refuses (a negative scroll-bar
// height) throws std::invalid_argument and ends the layout at that step.
void LayoutMainWindow();

// Width in pixels of the digit "1" in a font at a size (points), as the
// window's screen measures it.
int DigitOneWidthPixels(const std::string& fontName, double size);
