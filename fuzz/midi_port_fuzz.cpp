// Any bytes as the MIDI input settings "MidiPort.ini", read as at start.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("midi_port")
