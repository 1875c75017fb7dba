// Interim: the old span marks land with their engraver; until then older
// tuplet, tie and slur marks are not drawn.
#include "engraving/old_span_marks.h"

void OldTupletStart(CellContext&) {}
void OldTupletEnd(CellContext&) {}
void OldTieStart(CellContext&) {}
void OldTieEnd(CellContext&) {}
void OldDigitTieChain(CellContext&) {}
void OldSlurTextStart(CellContext&) {}
void OldSlurTextEnd(CellContext&) {}
