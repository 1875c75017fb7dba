// Interim editing services the renderer calls (replaced on merge).
#include "editing/metre_fraction.h"

void DrawMetreFraction(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
