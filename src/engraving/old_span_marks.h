// The tuplets, ties and slurs of older scores: start and end marks that draw
// the curve between them when the end is reached.
#pragma once

#include "engraving/staff_digit_cells.h"

// Steps run with the cell context of the cell being drawn.
void OldTupletStart(CellContext& cell);
void OldTupletEnd(CellContext& cell);
void OldTieStart(CellContext& cell);
void OldTieEnd(CellContext& cell);
void OldDigitTieChain(CellContext& cell);
void OldSlurTextStart(CellContext& cell);
void OldSlurTextEnd(CellContext& cell);
