// Playing a Standard MIDI File: FluidSynth's own MIDI file player on a
// synthesizer of its own, loaded with a General MIDI SoundFont whose path is
// passed in. The song player's two devices (the player bar and the song
// list played in a loop) are each one of these.
//
// FluidSynth's player is timed by the samples its synthesizer renders (and
// lets the last notes ring out before it counts a song as ended). Without an
// audio output nothing would render: such a device renders its synthesizer
// itself, unheard, at the pace of the system clock, so that its songs end
// when they would have been heard to end.
#pragma once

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

 private:
  bool Start();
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
};
