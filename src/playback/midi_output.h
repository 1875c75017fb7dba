// The one MIDI output of the program, opened at start-up and used by
// everything that sounds. Silencing is done by closing it (CloseMidiOut) and
// opening it again (OpenMidiOut).
//
// The handle is shared with the MIDI input's callback thread, which echoes
// what it receives: every use of the handle goes through MidiOutLock().
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/midi_out.h"

// The device last opened; a close leaves it in place until the next open.
extern std::shared_ptr<MidiOut> MidiOutHandle;
// 1 while the output is open, 0 after it was closed.
extern int32_t MidiOutOpenFlag;

// The lock that guards MidiOutHandle.
std::mutex& MidiOutLock();

// Opens the output device; 0 when it is open, an error number otherwise.
// MidiOutOpenFlag is 1 after a successful open.
int32_t OpenMidiOut();
// Closes the MIDI output (MidiOutHandle keeps its value until the next
// OpenMidiOut); MidiOutOpenFlag becomes 0.
void CloseMidiOut();
// Sends one short message through MidiOutHandle; the device's result code
// (kMidiOutNotOpen when there is no device).
int32_t MidiOutShortMsg(uint32_t message);
