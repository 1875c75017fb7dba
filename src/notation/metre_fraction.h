// The metre fraction printed at a line start when the metre changes.
#pragma once

#include <cstdint>

void DrawMetreFraction(int32_t column, int32_t row, int32_t unused1, int32_t originX, int32_t unused2,
                       int32_t shown, int32_t unused3);
