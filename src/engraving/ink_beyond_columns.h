// Ink of the staff notes of a column that reaches past the columns a
// redraw around it renews, kept as the window shows it so that a partial
// redraw renews it where it stood and where it stands.
#pragma once

#include <QRectF>
#include <cstdint>
#include <vector>

#include "notation/chord_signs.h"

// The ink of the staff notes of a column that reaches past the columns
// beside it (the column before the one before it to the column after the
// one after it, which a redraw around it renews): dots set aside right of
// a head moved right for a second, or after a flag, two of them, signs in
// several columns before the heads. The window's pass notes each such ink
// it draws (its signs and dots), and what it drew becomes what the window
// shows at its end (KeepInkBeyondAsDrawn): for the whole page, or for the
// columns a redraw around `column` renewed (those beside it, the chords it
// moved, and each it drew).
void NoteInkBeyondTheColumnsBeside(int32_t column, int32_t line, const QRectF& ink);
void KeepInkBeyondAsDrawn(bool whole, int32_t column, const std::vector<MovedChord>& moved);
// A stretch across (twips) of a shown line.
struct InkAcross {
  int32_t shown = 0;
  double left = 0, right = 0;
};
// Where the ink of the staff notes of the columns beside `column`, on the
// shown lines written since the window drew its page, reaches past the
// columns beside each of them, as the window shows it and as a pass draws
// it now: each such column's ink across, to be renewed whole. Nothing on a
// page whose columns draw none such (or where no cell was written since).
// Asked while the window's pass keeps the shifts.
std::vector<InkAcross> InkBeyondTheColumnsNear(int32_t column, int32_t first, int32_t count);

