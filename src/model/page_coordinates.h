// Grid position <-> page position in twips.
#pragma once

#include <cstdint>

double XFromColumn(double column, int32_t line);
double XFromColumnPos(double column, int32_t line);
double XFromColumnPosDraw(double column, int32_t line);
double ColumnWidth(int32_t line);
double HeaderWidth(int32_t line);
int32_t HeaderExtra();
int32_t HeaderSymbolCount(int32_t line);
double YFromRowLine(double row, int32_t shown);
double TopRowAtOffset(int32_t k);
int32_t VisibleLineCount();
