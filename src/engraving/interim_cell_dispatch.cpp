// Interim: arc layout lands with the arc engraver.
#include "engraving/cell_dispatch.h"

int32_t OldMarkArcId = 0;

void LayoutCellArcs(int32_t&, int32_t&, int32_t&) {}
