// Change marks applied when the compiler, the player or the renderer reach a bar.
#pragma once

#include <cstdint>

// Returns 1 when the bar's change mark is in use and was copied into Sz.
int32_t ApplyChangeMark(int32_t column, int32_t row, int32_t line, int32_t mode);
