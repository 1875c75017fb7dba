// Digits of numbered notation that stand right of their column: a bar line
// moved right for the chord before it leaves the sign of a digit right after
// it no room, and the digit moves on right with what goes with it.
#pragma once

#include <cstdint>

// How far (twips, on whole pixels of the window) the digits of numbered
// notation in the column of the line stand right of the column's x, and with
// them everything drawn at their place (their signs and augmentation dots,
// the octave dots over them, the underlines, dashes and time lines under
// them, the arcs on them): where the column comes right after a bar line of
// the line and the sign of one of its digits would come within a gap of the
// bar line's ink as the bar line stands (moved right for the chord before
// it, where it cannot move left for the sign), as far as keeps that gap, and
// where that bar line moved right, as far as keeps the gap clear of the
// digits themselves and their underlines; and
// where the digits of the nearest column before it, one or two columns back
// with no bar line between, moved on, as far as keeps them as far apart as
// they stood (no farther than a digit's width and a gap). Never so far that
// the last digit of such a run comes within a gap of the bar line after it,
// nor a digit nearer the next than the narrowest digits allow (crowded
// digits are drawn narrower, DigitWidthShare). 0 for every other column,
// and for a column holding no digit.
double DigitShiftX(int32_t column, int32_t line, int32_t position);
