#include "platform/midi_file_player.h"

#include <fluidsynth.h>

#include <chrono>
#include <utility>

#include "platform/plain_file.h"

FluidSongDevice::FluidSongDevice(std::string soundFont, SongOutput output)
    : soundFont_(std::move(soundFont)), output_(output) {}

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
  // Without an audio output the synthesizer still plays, unheard: the
  // device renders it itself, by the clock.
  if (output_ == SongOutput::Audio) driver_ = new_fluid_audio_driver(settings_, synth_);
  if (!driver_ && output_ != SongOutput::Offline) {
    clockStop_ = false;
    clock_ = std::thread([this] { KeepTime(); });
  }
  return true;
}

void FluidSongDevice::KeepTime() {
  double rate = 44100;
  fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
  constexpr int kBlock = 512;
  std::vector<float> left(kBlock), right(kBlock);
  auto start = std::chrono::steady_clock::now();
  int64_t rendered = 0;
  std::unique_lock<std::mutex> lock(clockMutex_);
  while (!clockStop_) {
    if (!songOpen_) {
      // No song: nothing to keep time for; the clock starts again with one.
      clockWake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return clockStop_ || songOpen_; });
      start = std::chrono::steady_clock::now();
      rendered = 0;
      continue;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto due = static_cast<int64_t>(seconds * rate);
    lock.unlock();
    for (; rendered + kBlock <= due; rendered += kBlock)
      fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
    lock.lock();
    clockWake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return clockStop_; });
  }
}

void FluidSongDevice::SetSongOpen(bool open) {
  {
    std::lock_guard<std::mutex> lock(clockMutex_);
    songOpen_ = open;
  }
  clockWake_.notify_all();
}

void FluidSongDevice::StopClock() {
  if (!clock_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(clockMutex_);
    clockStop_ = true;
  }
  clockWake_.notify_all();
  clock_.join();
}

void FluidSongDevice::Release() {
  // The player ends while the clock still renders; then the clock stops.
  Close();
  StopClock();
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
  // Only a plain file: the synthesizer's reader would wait for ever on a
  // FIFO.
  if (!IsPlainFile(path) || !fluid_is_midifile(path.c_str())) return false;
  if (!Start()) return false;
  player_ = new_fluid_player(synth_);
  if (!player_) return false;
  if (fluid_player_add(player_, path.c_str()) != FLUID_OK) {
    delete_fluid_player(player_);
    player_ = nullptr;
    return false;
  }
  SetSongOpen(true);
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
  SetSongOpen(false);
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
