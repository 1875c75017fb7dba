// Interim: beams land with the beam engraver; until then beamed notes show
// their heads only.
#include "notation/beam_groups.h"

void DrawBeamGroup(int32_t&, int32_t&, int32_t&, int32_t&, uint8_t&, double) {}
