// Bar lines and repeat signs.
#pragma once

#include <cstdint>

// Draws one bar line of the given kind at the cell's column, joining it across
// the lines of a system; x, the work position and y may be changed.
void DrawBarLine(int32_t mode, int32_t originX, int32_t originY, int32_t column, int32_t row, int32_t& x,
                 int32_t& workPosition, int32_t& y, int32_t line, int32_t position, int32_t kind,
                 int32_t value);
