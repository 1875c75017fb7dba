/*
 * Routes opening, closing and sending through one shared device handle guarded by one lock, so a
 * message cannot overlap an open or a close. A reset runs all three in order: close, open, then
 * channel setup.
 */
#include "playback/midi_output.h"

#include "playback/change_marks.h"

std::shared_ptr<MidiOut> MidiOutHandle;
int32_t MidiOutOpenFlag = 0;
int32_t MidiOutOpenResult = kMidiOutOk;

PriorityMutex& MidiOutLock() {
  static PriorityMutex m;
  return m;
}

int32_t OpenMidiOut() {
  std::shared_ptr<MidiOut> device = MidiOutBackend();
  std::lock_guard<PriorityMutex> lock(MidiOutLock());
  MidiOutHandle = device;
  const int32_t result = MidiOutHandle->Open();
  // The flag records that an open was made, whatever its outcome.
  MidiOutOpenFlag = 1;
  MidiOutOpenResult = result;
  return result;
}

int32_t MidiOutShortMsg(uint32_t message) {
  std::lock_guard<PriorityMutex> lock(MidiOutLock());
  // A close keeps the handle, so a message sent after one still reaches the device and returns the
  // device's own result.
  if (!MidiOutHandle) return kMidiOutNotOpen;
  return MidiOutHandle->ShortMsg(message);
}

void CloseMidiOut() {
  {
    std::lock_guard<PriorityMutex> lock(MidiOutLock());
    if (MidiOutHandle) MidiOutHandle->Close();  // the result is of no interest here
  }
  MidiOutOpenFlag = 0;
}

void ResetMidiOut() {
  CloseMidiOut();
  OpenMidiOut();
  SetupChannels(1);
}
