// Labels of slurs, ties and tuplet arcs in the cells that start and end them.
#pragma once

#include <cstdint>

// The last arc ID given out; the next arc placed gets ArcIdCounter + 1.
extern int32_t ArcIdCounter;
