// Interim: the line map lands with the grid routines; until then the new
// score and the page set-up only need the calls to link.
#include "model/line_map.h"

void BuildLineMap() {}
void ComputeLineHeights() {}
