// Undo steps: every editor starts a step and saves each cell before it
// changes it.
#pragma once

// Starts a new undo step; the following saved cells belong to it.
void BeginUndoStep();
// Saves the edited fields of Cells(column, row, line) into the current step.
void SaveCellForUndo(int column, int row, int line);
