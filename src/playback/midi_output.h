// The one MIDI output of the program, opened at start-up and used by
// everything that sounds.
#pragma once

#include <cstdint>

// 1 while the output is open, 0 after it was closed.
extern int32_t MidiOutOpenFlag;
// Opens the output device; 0 when it is open, an error number otherwise.
int32_t OpenMidiOut();
