#include "platform/midi_file_player.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/plain_file.h"

namespace {

// Controller numbers of the MIDI standard.
constexpr int kSustainPedal = 64;
constexpr int kSostenutoPedal = 66;
constexpr int kSoftPedal = 67;
constexpr int kResetControllers = 121;
constexpr int kVolume = 7;
constexpr int kPan = 10;
constexpr int kReverbSend = 91;
constexpr int kChorusSend = 93;
constexpr int kPitchBendCentre = 8192;

}  // namespace

FluidSongDevice::FluidSongDevice(std::string soundFont, SongOutput output)
    : soundFont_(std::move(soundFont)), output_(output) {}

FluidSongDevice::~FluidSongDevice() { Release(); }

bool FluidSongDevice::Start() {
  if (synth_) return true;
  settings_ = new_fluid_settings();
  if (!settings_) return false;
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  // Between songs the device resets the channels itself, without cutting
  // the last song's sounds.
  fluid_settings_setint(settings_, "player.reset-synth", 0);
  synth_ = new_fluid_synth(settings_);
  if (!synth_ || fluid_synth_sfload(synth_, soundFont_.c_str(), 1) == FLUID_FAILED) {
    Release();
    return false;
  }
  const int channels = std::min<int>(fluid_synth_count_midi_channels(synth_), static_cast<int>(startBank_.size()));
  for (int c = 0; c < channels; ++c) {
    int font = 0;
    fluid_synth_get_program(synth_, c, &font, &startBank_[static_cast<size_t>(c)], &startProgram_[static_cast<size_t>(c)]);
  }
  // Without an audio output the synthesizer still plays, unheard: the
  // device renders it itself, by the clock.
  if (output_ == SongOutput::Audio) driver_ = new_fluid_audio_driver2(settings_, &FluidSongDevice::RenderForOutput, this);
  if (!driver_ && output_ != SongOutput::Offline) {
    clockStop_ = false;
    clock_ = std::thread([this] { KeepTime(); });
  }
  return true;
}

int FluidSongDevice::RenderForOutput(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
  auto* self = static_cast<FluidSongDevice*>(data);
  std::lock_guard<std::mutex> lock(self->renderMutex_);
  // The outputs give no buffers of their own for reverb and chorus: they
  // are mixed into the dry sound.
  if (nfx == 0 && nout >= 2) {
    float* mixed[4] = {out[0], out[1], out[0], out[1]};
    return fluid_synth_process(self->synth_, len, 4, mixed, nout, out);
  }
  return fluid_synth_process(self->synth_, len, nfx, fx, nout, out);
}

void FluidSongDevice::KeepTime() {
  const double rate = SampleRate();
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
    for (; rendered + kBlock <= due; rendered += kBlock) {
      std::lock_guard<std::mutex> render(renderMutex_);
      fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
    }
    lock.lock();
    clockWake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return clockStop_; });
  }
}

double FluidSongDevice::SampleRate() const {
  double rate = 44100;
  if (settings_) fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
  return rate;
}

int FluidSongDevice::SoundingVoices() const { return synth_ ? fluid_synth_get_active_voice_count(synth_) : 0; }

int FluidSongDevice::OnTick(void* data, int tick) {
  // Runs inside the rendering, with the render lock held.
  auto* self = static_cast<FluidSongDevice*>(data);
  if (self->player_ && tick >= fluid_player_get_total_ticks(self->player_)) self->ended_ = true;
  return FLUID_OK;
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
  Close();
  StopClock();
  if (driver_) delete_fluid_audio_driver(driver_);
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
  driver_ = nullptr;
  synth_ = nullptr;
  settings_ = nullptr;
}

void FluidSongDevice::ReleaseHeldNotes() {
  const int channels = fluid_synth_count_midi_channels(synth_);
  for (int c = 0; c < channels; ++c) {
    fluid_synth_cc(synth_, c, kSustainPedal, 0);
    fluid_synth_cc(synth_, c, kSostenutoPedal, 0);
  }
}

void FluidSongDevice::ResetChannels() {
  ReleaseHeldNotes();
  const int channels = std::min<int>(fluid_synth_count_midi_channels(synth_), static_cast<int>(startBank_.size()));
  for (int c = 0; c < channels; ++c) {
    fluid_synth_cc(synth_, c, kSoftPedal, 0);
    fluid_synth_cc(synth_, c, kResetControllers, 0);
    fluid_synth_cc(synth_, c, kVolume, 100);
    fluid_synth_cc(synth_, c, kPan, 64);
    fluid_synth_cc(synth_, c, kReverbSend, 40);
    fluid_synth_cc(synth_, c, kChorusSend, 0);
    fluid_synth_pitch_bend(synth_, c, kPitchBendCentre);
    fluid_synth_bank_select(synth_, c, startBank_[static_cast<size_t>(c)]);
    fluid_synth_program_change(synth_, c, startProgram_[static_cast<size_t>(c)]);
  }
}

bool FluidSongDevice::Open(const std::string& path) {
  Close();
  file_ = path;
  // Only a plain file: the synthesizer's reader would wait for ever on a
  // FIFO.
  if (!IsPlainFile(path) || !fluid_is_midifile(path.c_str())) return false;
  if (!Start()) return false;
  // The last song's settings go; what it still sounds fades under this one.
  ResetChannels();
  std::lock_guard<std::mutex> lock(renderMutex_);
  ended_ = false;
  player_ = new_fluid_player(synth_);
  if (!player_) return false;
  fluid_player_set_tick_callback(player_, &FluidSongDevice::OnTick, this);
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
  std::lock_guard<std::mutex> lock(renderMutex_);
  return fluid_player_play(player_) == FLUID_OK;
}

void FluidSongDevice::Stop() {
  if (!player_) return;
  if (ended_) {
    // The song is over: its last sounds fade as they would.
    ReleaseHeldNotes();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(renderMutex_);
    fluid_player_stop(player_);
  }
  fluid_synth_all_sounds_off(synth_, -1);
}

void FluidSongDevice::Close() {
  if (!player_) return;
  {
    // Unmade between two renderings: the player runs inside them.
    std::lock_guard<std::mutex> lock(renderMutex_);
    delete_fluid_player(player_);
    player_ = nullptr;
  }
  SetSongOpen(false);
  if (ended_)
    ReleaseHeldNotes();
  else
    fluid_synth_all_sounds_off(synth_, -1);
}

SongDeviceMode FluidSongDevice::Mode() {
  if (!player_) return SongDeviceMode::NotReady;
  if (ended_) return SongDeviceMode::Stopped;
  return fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING ? SongDeviceMode::Playing : SongDeviceMode::Stopped;
}

void FluidSongDevice::Render(int frames, std::vector<float>& left, std::vector<float>& right) {
  left.assign(static_cast<size_t>(frames), 0.0f);
  right.assign(static_cast<size_t>(frames), 0.0f);
  if (!synth_) return;
  std::lock_guard<std::mutex> lock(renderMutex_);
  fluid_synth_write_float(synth_, frames, left.data(), 0, 1, right.data(), 0, 1);
}
