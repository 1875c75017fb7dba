// The one MIDI output of the program.
#pragma once

#include <cstdint>

extern int32_t MidiOutOpenFlag;
// Opens the MIDI output; 0 when it is open, an error number otherwise.
int32_t OpenMidiOut();
// Sends one short message (status + 256 x data1 + 65536 x data2) on the output.
void SendShortMessage(uint32_t message);
