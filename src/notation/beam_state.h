// Values the beam drawing keeps from one beam group to the next.
#pragma once

#include <cstdint>

extern int32_t StemOffsetDown;  // stem x offset for stems down (twips, negative)
extern int32_t StemOffsetUp;    // stem x offset for stems up (twips, positive)
extern double CachedNoteSize;   // note size the offsets were measured for

// Forgets the measured offsets so that the next group measures the head again.
void ResetBeamSlopeState();
