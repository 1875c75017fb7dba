// The MIDI output device: open, send short messages, close.
//
// A short message is one 32-bit number: the status byte in the low byte, the
// first data byte above it and the second data byte above that
// (0x00403C90 = note-on, channel 1, key 60, velocity 64). Open, ShortMsg and
// Close answer a result code, 0 when they succeeded.
//
// Two backends: FluidSynth with a General MIDI SoundFont for the program, and
// a recording backend for tests that keeps every message with its time. The
// backend is chosen once, on first use: the recording one whenever Qt's test
// mode for standard paths is on (every test program) or the environment
// variable TONVALE_MIDI_OUT is "record", otherwise FluidSynth.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Result codes.
enum MidiOutResultCode : int32_t {
  kMidiOutOk = 0,
  kMidiOutError = 1,          // unspecified failure
  kMidiOutNoDevice = 2,       // no synthesizer could be made
  kMidiOutNoSoundFont = 3,    // no General MIDI SoundFont found
  kMidiOutNoAudio = 4,        // no audio output: the synthesizer plays unheard
  kMidiOutNotOpen = 5,        // the device is closed
  kMidiOutBadMessage = 11,    // not a channel message
};

class MidiOut {
 public:
  virtual ~MidiOut() = default;
  virtual int32_t Open() = 0;
  virtual int32_t ShortMsg(uint32_t message) = 0;
  virtual int32_t Close() = 0;
  virtual bool IsOpen() const = 0;
};

// The recording backend: keeps each message sent while open, with the time
// its clock gave (milliseconds).
class RecordingMidiOut : public MidiOut {
 public:
  struct Entry {
    uint32_t timeMs = 0;
    uint32_t message = 0;
    bool operator==(const Entry&) const = default;
  };

  // clock answers the current time in milliseconds; without one the times
  // count from the backend's creation on the steady clock.
  explicit RecordingMidiOut(std::function<uint32_t()> clock = {});

  int32_t Open() override;
  int32_t ShortMsg(uint32_t message) override;
  int32_t Close() override;
  bool IsOpen() const override { return open_; }

  // Messages sent while open, in order.
  std::vector<Entry> messages;
  int opens = 0, closes = 0;
  // The result the next Opens answer (a failed open leaves the device
  // closed; kMidiOutNoAudio opens it, as the synthesizer without an audio
  // device does).
  int32_t openResult = kMidiOutOk;

  // Without a clock the times count from this call.
  void SetClock(std::function<uint32_t()> clock);

 private:
  std::function<uint32_t()> clock_;
  bool open_ = false;
};

// Packs a channel message into the 32-bit form.
constexpr uint32_t MidiShortMessage(int status, int data1, int data2) {
  return static_cast<uint32_t>(status & 0xFF) | (static_cast<uint32_t>(data1 & 0x7F) << 8) |
         (static_cast<uint32_t>(data2 & 0x7F) << 16);
}

// The backend in use (chosen on first use, see above).
std::shared_ptr<MidiOut> MidiOutBackend();
// Puts backend in place of the one in use and returns the old one (nullptr
// makes the next MidiOutBackend() choose again).
std::shared_ptr<MidiOut> InstallMidiOutBackend(std::shared_ptr<MidiOut> backend);
// Installs a fresh recording backend and returns it.
std::shared_ptr<RecordingMidiOut> UseRecordingMidiOut();
