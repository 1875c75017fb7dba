#include "notation/beam_state.h"

int32_t StemOffsetDown = 0;
int32_t StemOffsetUp = 0;
double CachedNoteSize = 0;

void ResetBeamSlopeState() {
  StemOffsetDown = 0;
  StemOffsetUp = 0;
  CachedNoteSize = 0;
}
