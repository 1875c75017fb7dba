// Small tests on cell codes of the score grid.
#pragma once

#include <cstdint>

// 1 for the bar-line codes 4, 241..251 and 253 (not 252), else 0.
int16_t IsBarLineCode(int code);
