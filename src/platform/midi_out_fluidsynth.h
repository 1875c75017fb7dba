// The MIDI output of the program: a FluidSynth synthesizer playing a General
// MIDI SoundFont through the default audio output.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/midi_out.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

// A SoundFont named by the settings; empty or missing means the first General
// MIDI SoundFont found in the system's SoundFont folder.
extern std::string MidiOutSoundFont;

// The SoundFont the synthesizer loads: MidiOutSoundFont when that file
// exists, else the first installed General MIDI SoundFont; empty when none.
std::string FindGeneralMidiSoundFont();

// The synthesizer is made and its SoundFont loaded on the first Open and kept
// for the rest of the run: Close silences every channel and refuses further
// messages (it never destroys the synthesizer), the next Open resets the
// synthesizer to its start state. When no audio output can be started the
// synthesizer runs without one: it opens and takes every message, plays
// nothing, and every Open answers kMidiOutNoAudio.
class FluidSynthMidiOut : public MidiOut {
 public:
  FluidSynthMidiOut() = default;
  ~FluidSynthMidiOut() override;
  FluidSynthMidiOut(const FluidSynthMidiOut&) = delete;
  FluidSynthMidiOut& operator=(const FluidSynthMidiOut&) = delete;

  int32_t Open() override;
  int32_t ShortMsg(uint32_t message) override;
  int32_t Close() override;
  bool IsOpen() const override { return open_; }
  // The synthesizer's voices in use (sounding or dying away).
  int ActiveVoices();

 private:
  int32_t Start();
  void Release();

  std::mutex mutex_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  _fluid_audio_driver_t* driver_ = nullptr;
  std::atomic<bool> open_{false};
  bool silent_ = false;  // running without an audio output
};
