#include "model/page_coordinates.h"

#include "model/layout_values.h"
#include "model/score_grid.h"

// Least form until the coordinate routines are in: even columns and lines.
double XFromColumn(int column, int) {
  return LeftMargin + ViewOffsetX + PageOriginX + (column - FirstColumn) * NominalColumnWidth;
}

double YFromRowLine(double row, int p) {
  return TopMargin + PageOriginY + (p - Sz(61)) * LineSpacing + row * RowSpacing;
}

int VisibleLineCount() { return ScreenLineCount; }
