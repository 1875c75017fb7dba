// Numbered notation: the time lines that bind the digits of one beat group.
#pragma once

#include <cstdint>

// Draws the joining segments, stubs and run-on of the beat group that ends
// at the digit (column, row) of the line shown at displayPosition. Called
// once per group, for the group's last digit (code 2).
void DrawDigitTimeLines(int32_t& line, int32_t& column, int32_t& row, int32_t& displayPosition);
