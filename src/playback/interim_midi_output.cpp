// Interim: the MIDI output layer lands with its backends; until then nothing
// sounds and opening always succeeds.
#include "playback/midi_output.h"

int32_t MidiOutOpenFlag = 0;

int32_t OpenMidiOut() {
  MidiOutOpenFlag = 1;
  return 0;
}
