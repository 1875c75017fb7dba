// Interim: the renderer lands with the page engraving.
#include "engraving/redraw_score.h"

void RedrawScore(int32_t&, int32_t&, int32_t&, int32_t&) {}
