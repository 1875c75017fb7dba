// The page renderer.
#pragma once

#include <cstdint>

// Repaints the whole visible page (column 0) or one column and its two
// neighbours; only the fourth argument is read.
void RedrawScore(int32_t& a, int32_t& b, int32_t& d, int32_t& column);
