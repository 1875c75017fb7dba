// Labels of slur, tie and tuplet ends carried in a cell's text.
#pragma once

#include <cstdint>

// The ID of the arc label in the text of Cells(column, row, line), 0 when the
// text carries none.
int32_t GetArcId(int column, int row, int line);
