// Beam groups of staff notes.
#pragma once

#include <cstdint>

// Draws the beam group that ends at this note (the cell's beam mark is 3).
void DrawBeamGroup(int32_t& position, int32_t& column, int32_t& row, int32_t& line, uint8_t& voice,
                   double size);
