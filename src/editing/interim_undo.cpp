// Interim undo entry points so that the cell routines link; the undo rings
// replace this file.
#include "editing/undo.h"

void BeginUndoStep() {}

void SaveCellForUndo(int, int, int) {}
