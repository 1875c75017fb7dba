// The one MIDI output of the program.
#pragma once

#include <cstdint>

// Sends one short message through the output; the device's result code.
int32_t MidiOutShortMsg(uint32_t message);
