// Playing a Standard MIDI File: FluidSynth's own MIDI file player on a
// synthesizer of its own, loaded with a General MIDI SoundFont whose path is
// passed in. The song player's two devices (the player bar and the song
// list played in a loop) are each one of these.
//
// FluidSynth's player is timed by the samples its synthesizer renders. Its
// own status says "playing" until the last notes have rung out and a grace
// of about two seconds has passed; a song here ends with its last event (or
// its End of Track): the device counts the player's ticks against the
// song's last tick. What still sounds then fades under the next song on the
// same device (its channels' settings go back to their start, its sounds
// are not cut); a stop before the end silences it at once.
//
// Without an audio output nothing would render: such a device renders its
// synthesizer itself, unheard, at the pace of the system clock, so that its
// songs end when they would have been heard to end. Rendering and the
// player's making and unmaking never overlap (one lock).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;

// The device's state, as the song player asks for it.
enum class SongDeviceMode { NotReady, Stopped, Playing };

class SongDevice {
 public:
  virtual ~SongDevice() = default;
  // Opens a song; false when it cannot be read as a MIDI file.
  virtual bool Open(const std::string& path) = 0;
  // Starts the opened song; false when none is open.
  virtual bool Play() = 0;
  virtual void Stop() = 0;
  // Closes the song; a closed device is "not ready".
  virtual void Close() = 0;
  virtual SongDeviceMode Mode() = 0;
  // The file opened last (empty when none).
  virtual std::string FileName() const = 0;
};

// Where a song device's sound goes, and what times its songs.
enum class SongOutput {
  // The audio output, which times the songs; where none can be started the
  // device plays on as Silent does.
  Audio,
  // No audio output: the songs keep the system clock's time, so they end
  // and the next can start as when they are heard.
  Silent,
  // No audio output: the songs move on only by what Render renders.
  Offline,
};

class FluidSongDevice : public SongDevice {
 public:
  // soundFont: the SoundFont to load.
  FluidSongDevice(std::string soundFont, SongOutput output = SongOutput::Audio);
  ~FluidSongDevice() override;
  FluidSongDevice(const FluidSongDevice&) = delete;
  FluidSongDevice& operator=(const FluidSongDevice&) = delete;

  bool Open(const std::string& path) override;
  bool Play() override;
  void Stop() override;
  void Close() override;
  SongDeviceMode Mode() override;
  std::string FileName() const override { return file_; }

  // Renders frames stereo frames into left and right (offline use).
  void Render(int frames, std::vector<float>& left, std::vector<float>& right);
  // Frames a second of the synthesizer's output.
  double SampleRate() const;
  // The voices the synthesizer still sounds (a song's last notes while they
  // fade).
  int SoundingVoices() const;

 private:
  bool Start();
  // The player's tick: the song has ended once it reaches the last tick.
  static int OnTick(void* data, int tick);
  // The audio output's rendering, under the render lock.
  static int RenderForOutput(void* data, int len, int nfx, float* fx[], int nout, float* out[]);
  // Every channel back to its start state, without cutting what sounds.
  void ResetChannels();
  // Lets the notes held by a pedal go into their release.
  void ReleaseHeldNotes();
  void Release();
  // Renders the synthesizer unheard at the pace of the system clock while a
  // song is open.
  void KeepTime();
  void SetSongOpen(bool open);
  void StopClock();

  std::string soundFont_;
  SongOutput output_;
  std::string file_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  _fluid_player_t* player_ = nullptr;
  _fluid_audio_driver_t* driver_ = nullptr;
  // The clock's rendering thread of a device without an audio output.
  std::thread clock_;
  std::mutex clockMutex_;
  std::condition_variable clockWake_;
  bool clockStop_ = false;
  bool songOpen_ = false;
  // Held while the synthesizer renders and while a player is made, stopped
  // or unmade (the player runs inside the rendering).
  std::mutex renderMutex_;
  // Set by the player's tick once the song has passed its last event.
  std::atomic<bool> ended_{false};
  // Each channel's bank and program when the synthesizer was made.
  std::array<int, 16> startBank_{}, startProgram_{};
};
