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

#include "platform/priority_mutex.h"

#include "platform/midi_out.h"

// The device last opened; a close leaves it in place until the next open.
extern std::shared_ptr<MidiOut> MidiOutHandle;
// 1 after OpenMidiOut, 0 after CloseMidiOut.
extern int32_t MidiOutOpenFlag;
// What the last OpenMidiOut answered (kMidiOutOk before the first).
extern int32_t MidiOutOpenResult;

// The lock that guards MidiOutHandle: the note sender, the echo of the MIDI
// input and the user-interface thread all send under it.
PriorityMutex& MidiOutLock();

// Opens the output device; 0 when it is open, an error number otherwise
// (the start-up asks whether to go on when it is not open at all). MidiOutOpenFlag is 1 after
// every open: it records that an open was made. A synthesizer without an
// audio device still opens and takes messages (it plays silently) and
// answers kMidiOutNoAudio.
int32_t OpenMidiOut();
// Closes the MIDI output (MidiOutHandle keeps its value until the next
// OpenMidiOut); MidiOutOpenFlag becomes 0. Closing never destroys the device.
void CloseMidiOut();
// Silences every sounding note: closes and opens the output again and gives
// every voice its channel and program ("消除余音").
void ResetMidiOut();
// Sends one short message through MidiOutHandle; the device's result code
// (kMidiOutNotOpen when there is no device).
int32_t MidiOutShortMsg(uint32_t message);
