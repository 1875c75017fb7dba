// The MIDI output of the program: a FluidSynth synthesizer playing a General
// MIDI SoundFont through the default audio output.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// A plain file that starts as a SoundFont does ("RIFF", a length, "sfbk").
bool LooksLikeSoundFont(const std::string& path);

// The synthesizer and its audio output are made on the first Open and kept
// for the rest of the run. The SoundFont is checked then and loaded on a
// thread of its own, its samples read as the presets in use need them: a
// channel takes its preset (and the preset's samples are read) at its first
// program change or its first note, so a program that never sounds a channel
// never holds its samples. The messages sent while it loads wait and go to
// the synthesizer, in order, as soon as it has loaded (a SoundFont that fails
// to load leaves the synthesizer without sound). Close silences every channel
// and refuses further messages (it never destroys the synthesizer), the next
// Open resets the synthesizer to its start state. When no audio output can be started the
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
  // Waits until the SoundFont load has ended; true when it loaded.
  bool WaitForSoundFont();
  // The program chosen on a channel (0..15), as the synthesizer holds it
  // (-1 before the first Open).
  int ChannelProgram(int channel);

 private:
  int32_t Start();
  void Release();
  void LoadSoundFont(const std::string& path);
  void Apply(uint32_t message);
  // Gives a channel that has no preset yet the one a reset would give it.
  void ChoosePreset(int channel);

  std::mutex mutex_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  _fluid_audio_driver_t* driver_ = nullptr;
  std::atomic<bool> open_{false};
  bool silent_ = false;  // running without an audio output
  std::thread loader_;
  bool loading_ = false;        // the SoundFont is being loaded
  bool fontLoaded_ = false;
  std::vector<uint32_t> waiting_;  // messages sent while it loads
  std::array<bool, 16> presetChosen_{};  // the channel holds its preset
  std::condition_variable loadEnded_;
};
