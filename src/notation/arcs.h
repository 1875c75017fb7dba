// Slurs, ties and tuplet arcs of a page pass.
#pragma once

#include <cstdint>

void ClearOpenArcs();
void DrawOpenArcs(int32_t column, int32_t row, int32_t line, int32_t unused, int32_t shown);
float DrawArc(double x1, double y1, double x2, double y2, int32_t shown, int32_t shape, int32_t& d, float& a1,
              float& r1, float& a2, float& r2);
void LayoutCellArcs(int32_t column, int32_t row, int32_t line);
