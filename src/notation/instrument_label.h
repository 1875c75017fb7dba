// The instrument label at the start of each shown line of the first system.
#pragma once

#include <cstdint>

void DrawInstrumentLabel(int32_t column, int32_t row, int32_t unused, int32_t originX, int32_t originY,
                         int32_t shown, int32_t line);
