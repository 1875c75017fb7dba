// Slurs, ties and tuplet brackets placed with two clicks: the first click
// writes the start label, the second the end label (for a slur across columns
// after the curve dialog has shaped it).
#pragma once

#include <cstdint>

// Before a click of an arc tool changes anything: true, after a message,
// when the label it would write would take the place of a label of the same
// kind that another arc has there, or its end would fall on its own start;
// the tool then waits for another click.
bool ArcClickRefused(int32_t column, int32_t row, int32_t line);
// Places the start of the armed arc tool at the cell; false when no arc tool
// is armed.
bool PlaceArcStart(int32_t column, int32_t row, int32_t line);
// Places the end of the arc whose start is placed; -2 when it did, 0 when no
// arc tool waits for its end.
int32_t PlaceArcEnd(int32_t column, int32_t row, int32_t line);

// The first click of a two-click tool (slur, tie, tuplet, volta, hairpin)
// remembers the undo step that holds what it wrote.
void RememberCurveStart();
// Takes a placed start out again when another tool is chosen before its end:
// the cells the first click wrote get back what they held, and no redo can
// place the start again.
void TakeBackCurveStart();
