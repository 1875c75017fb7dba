// Beam groups of a page pass.
#pragma once

#include <cstdint>

void DrawBeamGroup(int32_t shown, int32_t column, int32_t row, int32_t line, uint8_t& voice, double size);
