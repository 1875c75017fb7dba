#include "platform/midi_file_player.h"

#include <fluidsynth.h>

#include <utility>

FluidSongDevice::FluidSongDevice(std::string soundFont, bool withAudio)
    : soundFont_(std::move(soundFont)), withAudio_(withAudio) {}

FluidSongDevice::~FluidSongDevice() { Release(); }

bool FluidSongDevice::Start() {
  if (synth_) return true;
  settings_ = new_fluid_settings();
  if (!settings_) return false;
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  synth_ = new_fluid_synth(settings_);
  if (!synth_ || fluid_synth_sfload(synth_, soundFont_.c_str(), 1) == FLUID_FAILED) {
    Release();
    return false;
  }
  // Without an audio output the synthesizer still plays, unheard.
  if (withAudio_) driver_ = new_fluid_audio_driver(settings_, synth_);
  return true;
}

void FluidSongDevice::Release() {
  Close();
  if (driver_) delete_fluid_audio_driver(driver_);
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
  driver_ = nullptr;
  synth_ = nullptr;
  settings_ = nullptr;
}

bool FluidSongDevice::Open(const std::string& path) {
  Close();
  file_ = path;
  if (!fluid_is_midifile(path.c_str())) return false;
  if (!Start()) return false;
  player_ = new_fluid_player(synth_);
  if (!player_) return false;
  if (fluid_player_add(player_, path.c_str()) != FLUID_OK) {
    delete_fluid_player(player_);
    player_ = nullptr;
    return false;
  }
  return true;
}

bool FluidSongDevice::Play() {
  if (!player_) return false;
  return fluid_player_play(player_) == FLUID_OK;
}

void FluidSongDevice::Stop() {
  if (!player_) return;
  fluid_player_stop(player_);
  fluid_synth_all_sounds_off(synth_, -1);
}

void FluidSongDevice::Close() {
  if (!player_) return;
  fluid_player_stop(player_);
  fluid_player_join(player_);
  delete_fluid_player(player_);
  player_ = nullptr;
  if (synth_) fluid_synth_all_sounds_off(synth_, -1);
}

SongDeviceMode FluidSongDevice::Mode() {
  if (!player_) return SongDeviceMode::NotReady;
  return fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING ? SongDeviceMode::Playing : SongDeviceMode::Stopped;
}

void FluidSongDevice::Render(int frames, std::vector<float>& left, std::vector<float>& right) {
  left.assign(static_cast<size_t>(frames), 0.0f);
  right.assign(static_cast<size_t>(frames), 0.0f);
  if (!synth_) return;
  fluid_synth_write_float(synth_, frames, left.data(), 0, 1, right.data(), 0, 1);
}
