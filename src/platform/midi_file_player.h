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
// songs end when they would have been heard to end; its clock sleeps while
// no song plays. Rendering and the player's making and unmaking never
// overlap (one lock).
//
// A song is read whole (no larger than kLargestMidiFileBytes) when it is
// opened, and read into the player's events on the device's own loading
// thread: that takes a second or more for a song of many megabytes, and
// neither the window nor the rendering waits for it. The player keeps its
// time on a synthesizer of its own that sounds nothing, rendered step by
// step with the device's synthesizer, and sends its events to the device's.
#pragma once

#include <array>
#include <memory>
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
struct _fluid_midi_event_t;

// The device's state, as the song player asks for it.
enum class SongDeviceMode { NotReady, Stopped, Playing };

// How the opening of a song went.
enum class SongOpen {
  Opened,
  NotAMidiFile,  // no plain file that can be read, or no MIDI file
  TooLarge,      // larger than kLargestMidiFileBytes: refused from its size, unread
};

class SongDevice {
 public:
  virtual ~SongDevice() = default;
  // Opens a song: reads it and begins to load it.
  virtual SongOpen Open(const std::string& path) = 0;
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

  SongOpen Open(const std::string& path) override;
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
  // True while the song opened last is still being loaded.
  bool Loading() const;

 private:
  struct Song;
  bool Start();
  // The player's tick: the song has ended once it reaches the last tick.
  static int OnTick(void* data, int tick);
  // Where the player's events go: the device's synthesizer once the song
  // plays, kept for then before.
  static int OnEvent(void* data, _fluid_midi_event_t* event);
  // The audio output's rendering, under the render lock.
  static int RenderForOutput(void* data, int len, int nfx, float* fx[], int nout, float* out[]);
  // Renders frames of the device's synthesizer in steps of the synthesizer's
  // own block, the song's player keeping time before each step; sound(at,
  // count) renders the synthesizer's frames from at. The render lock held.
  template <typename Sound>
  void RenderSteps(int frames, Sound&& sound);
  // The song's time and events for one step (the render lock held).
  void AdvanceSong(int frames);
  // The loading thread: loads the songs handed to it, unmakes those closed.
  void LoadSongs();
  // Hands the song to the loading thread to be unmade.
  void Discard(std::unique_ptr<Song> song);
  // Every channel back to its start state, without cutting what sounds.
  void ResetChannels();
  // Lets the notes held by a pedal go into their release.
  void ReleaseHeldNotes();
  void Release();
  // Renders the synthesizer unheard at the pace of the system clock while a
  // song plays; sleeps otherwise.
  void KeepTime();
  // True while a song plays, or an ended one still rings out.
  bool ClockHasWork();
  // Wakes the clock to look at the song again.
  void WakeClock();
  void StopClock();

  std::string soundFont_;
  SongOutput output_;
  std::string file_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  _fluid_audio_driver_t* driver_ = nullptr;
  // The song opened (under the render lock: the rendering plays it).
  std::unique_ptr<Song> song_;
  // The loading thread and its work: songs to load, songs to unmake.
  std::thread loader_;
  std::mutex loadMutex_;
  std::condition_variable loadWake_, loadDone_;
  std::vector<Song*> toLoad_;
  std::vector<std::unique_ptr<Song>> toUnmake_;
  bool loaderStop_ = false;
  // The rendering's scratch for the player's synthesizer.
  std::vector<float> stepLeft_, stepRight_;
  // The clock's rendering thread of a device without an audio output.
  std::thread clock_;
  std::mutex clockMutex_;
  std::condition_variable clockWake_;
  bool clockStop_ = false;
  // Held while the synthesizer renders and while a song is handed over,
  // stopped or taken away (the player runs inside the rendering).
  std::mutex renderMutex_;
  // Each channel's bank and program when the synthesizer was made.
  std::array<int, 16> startBank_{}, startProgram_{};
};
