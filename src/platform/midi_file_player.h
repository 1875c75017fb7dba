// Playing a Standard MIDI File: FluidSynth's own MIDI file player on a
// synthesizer of its own, loaded with a General MIDI SoundFont whose path is
// passed in. The song player's two devices (the player bar and the song
// list played in a loop) are each one of these.
#pragma once

#include <string>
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

class FluidSongDevice : public SongDevice {
 public:
  // soundFont: the SoundFont to load; withAudio false makes a synthesizer
  // without an audio output, rendered by Render.
  FluidSongDevice(std::string soundFont, bool withAudio = true);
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

  std::string soundFont_;
  bool withAudio_;
  std::string file_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  _fluid_player_t* player_ = nullptr;
  _fluid_audio_driver_t* driver_ = nullptr;
};
