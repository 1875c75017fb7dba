// Labels of slurs, ties and tuplet arcs in the cells that start and end them.
#pragma once

#include <cstdint>

// The last arc ID given out; the next arc placed gets ArcIdCounter + 1.
extern int32_t ArcIdCounter;

// The ID of the arc label in the text of Cells(column, row, line), 0 when the
// text carries none.
int32_t GetArcId(int column, int row, int line);
