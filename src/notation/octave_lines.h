// The dotted line from an octave sign to the next octave sign of its row.
#pragma once

// Declared with the other page furniture in notation/page_furniture.h:
//   void DrawOctaveLine(int32_t column, int32_t row, int32_t line);
#include "notation/page_furniture.h"
