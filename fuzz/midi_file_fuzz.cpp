// Any bytes given to the MIDI file reader alone: the tracks read or the file
// refused, never a crash, a sanitizer report or a hang; the track count the
// reader answers is the count of lists it made.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("midi_file")
