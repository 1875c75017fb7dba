#include "playback/midi_output.h"

// Least form until the MIDI output is in: nothing is sent.
int32_t MidiOutShortMsg(uint32_t) { return 0; }
