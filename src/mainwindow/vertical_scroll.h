// The main window's vertical scroll bar: its value is the first shown line.
#pragma once

// Gives the scroll bar a new value; its change handler runs only when the
// value differs from the one it holds.
void SetVScroll1Value(int value);
// The change handler: the value becomes the first shown line Sz(61), the
// last line in use grows to it when needed, and the page is redrawn.
void VScroll1_Change();
