/*
 * Routes the pass's current cell by its code; an end step draws its curve from the record a start
 * step left, so the start cell must be drawn first.
 */
#include "engraving/old_span_dispatch.h"

#include "engraving/old_span_marks.h"
#include "model/score_grid.h"
#include "drawing/pass_cell.h"

void DrawOldSpanMarkCell() {
  const int c = Pass.Column, r = Pass.Row, l = Pass.Line, shown = Pass.Shown;
  const double x = Pass.X, y = Pass.Y;
  switch (Cells.Read(c, r, l).符号类别) {
    case 16: OldTupletStart(c, r, l, shown, x, y); break;
    case 17: OldTupletEnd(c, r, l, shown, x, y); break;
    case 32: OldTieStart(c, r, l, shown, x, y); break;
    case 33: OldTieEnd(c, r, l, shown, x, y); break;
    // The step reads the code again to pick its record table, so an open 34 is closed by 35, not
    // by 37.
    case 34: case 36: case 38: OldSpanStart(c, r, l, shown, x, y); break;
    case 35: case 37: case 39: OldSpanEnd(c, r, l, shown, x, y); break;
    default: break;
  }
}
