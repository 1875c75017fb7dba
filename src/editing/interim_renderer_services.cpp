// Interim editing services the renderer calls (replaced on merge).
#include "editing/bar_numbering.h"
#include "editing/metre_fraction.h"

void NumberBars() {}
void DrawMetreFraction(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
