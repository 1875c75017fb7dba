// The clef and key signature at the start of a line.
#pragma once

#include <cstdint>

// Draws the line's key signature and clef (and the metre on the first system).
void DrawLineStartClef(uint8_t& clef, int16_t& key, int32_t x, int32_t y, int32_t position);
