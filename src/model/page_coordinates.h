// Conversions between grid positions (column, row, line) and page positions
// in twips, and the number of lines on the page.
#pragma once

// x of a column on a line.
double XFromColumn(int column, int line);
// y of a row on display position p.
double YFromRowLine(double row, int p);
// Lines on the page.
int VisibleLineCount();
