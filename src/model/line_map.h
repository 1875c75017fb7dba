// The map from display position to grid line, and the height of every line.
#pragma once

// Rebuilds LineMap and LineMapInverse and numbers the shown lines of each system.
void BuildLineMap();
// Gives every shown line its height (extra spacing + LineSpacing).
void ComputeLineHeights();
