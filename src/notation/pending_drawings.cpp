// Drawings of the page pass that the beam, arc and page-furniture code will
// fill in; until then they draw nothing.
#include "notation/beam_groups.h"
#include "notation/page_furniture.h"

void DrawGraceNotes(int32_t, int32_t, int32_t) {}
void DrawOctaveLine(int32_t, int32_t, int32_t) {}

