#include "platform/midi_file_player.h"

#include <fluidsynth.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/midi_out_fluidsynth.h"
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
// The synthesizer's own block of frames: the player's time moves on by
// these.
constexpr int kStep = 64;

}  // namespace

// One opened song: FluidSynth's player of it, on a synthesizer of its own
// that sounds nothing and only keeps the player's time, and the song's state.
struct FluidSongDevice::Song {
  enum class State { Loading, Loaded, Failed };

  Song() = default;
  ~Song() {
    if (player) delete_fluid_player(player);
    if (clock) delete_fluid_synth(clock);
    if (settings) delete_fluid_settings(settings);
  }
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;

  FluidSongDevice* device = nullptr;
  _fluid_hashtable_t* settings = nullptr;
  fluid_synth_t* clock = nullptr;
  fluid_player_t* player = nullptr;
  // Set by the loading thread once the player holds the song's events, or
  // knows it has none.
  std::atomic<State> state{State::Loading};
  // The song's last tick (from the loading thread, with its state).
  int lastTick = 0;
  // Asked to play (under the render lock).
  bool playing = false;
  // Its events go to the device's synthesizer, and its time moves on with
  // the rendering (under the render lock).
  bool live = false;
  // The events of the song's first step, which the loading thread's step
  // gave before the song played: sent when it starts. They are the player's
  // own, which live as long as it does.
  std::vector<fluid_midi_event_t*> held;
  // Set by the player's tick once the song has passed its last event.
  std::atomic<bool> ended{false};
};

FluidSongDevice::FluidSongDevice(std::string soundFont, SongOutput output)
    : soundFont_(std::move(soundFont)), output_(output), stepLeft_(kStep), stepRight_(kStep) {}

FluidSongDevice::~FluidSongDevice() { Release(); }

bool FluidSongDevice::Start() {
  if (synth_) return true;
  settings_ = new_fluid_settings();
  if (!settings_) return false;
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  synth_ = new_fluid_synth(settings_);
  if (!synth_ || !LooksLikeSoundFont(soundFont_) || fluid_synth_sfload(synth_, soundFont_.c_str(), 1) == FLUID_FAILED) {
    Release();
    return false;
  }
  const int channels = std::min<int>(fluid_synth_count_midi_channels(synth_), static_cast<int>(startBank_.size()));
  for (int c = 0; c < channels; ++c) {
    int font = 0;
    fluid_synth_get_program(synth_, c, &font, &startBank_[static_cast<size_t>(c)], &startProgram_[static_cast<size_t>(c)]);
  }
  loaderStop_ = false;
  loader_ = std::thread([this] { LoadSongs(); });
  // Without an audio output the synthesizer still plays, unheard: the
  // device renders it itself, by the clock.
  if (output_ == SongOutput::Audio) driver_ = new_fluid_audio_driver2(settings_, &FluidSongDevice::RenderForOutput, this);
  if (!driver_ && output_ != SongOutput::Offline) {
    clockStop_ = false;
    clock_ = std::thread([this] { KeepTime(); });
  }
  return true;
}

void FluidSongDevice::AdvanceSong(int frames) {
  Song* song = song_.get();
  if (!song) return;
  if (!song->live) {
    // A song starts with the first step after its load that it is asked to
    // play in: the events of its first moment first.
    if (!song->playing || song->state.load() != Song::State::Loaded) return;
    song->live = true;
    for (fluid_midi_event_t* event : song->held) fluid_synth_handle_midi_event(synth_, event);
    song->held.clear();
  }
  fluid_synth_write_float(song->clock, frames, stepLeft_.data(), 0, 1, stepRight_.data(), 0, 1);
}

template <typename Sound>
void FluidSongDevice::RenderSteps(int frames, Sound&& sound) {
  for (int at = 0; at < frames; at += kStep) {
    const int count = std::min(kStep, frames - at);
    AdvanceSong(count);
    sound(at, count);
  }
}

int FluidSongDevice::RenderForOutput(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
  auto* self = static_cast<FluidSongDevice*>(data);
  std::lock_guard<std::mutex> lock(self->renderMutex_);
  int result = FLUID_OK;
  self->RenderSteps(len, [&](int at, int count) {
    // The outputs give no buffers of their own for reverb and chorus: they
    // are mixed into the dry sound.
    float* outs[8];
    const int n = std::min(nout, 8);
    for (int i = 0; i < n; ++i) outs[i] = out[i] + at;
    if (nfx == 0 && n >= 2) {
      float* mixed[4] = {outs[0], outs[1], outs[0], outs[1]};
      if (fluid_synth_process(self->synth_, count, 4, mixed, n, outs) != FLUID_OK) result = FLUID_FAILED;
      return;
    }
    float* effects[8];
    const int m = std::min(nfx, 8);
    for (int i = 0; i < m; ++i) effects[i] = fx[i] + at;
    if (fluid_synth_process(self->synth_, count, m, effects, n, outs) != FLUID_OK) result = FLUID_FAILED;
  });
  return result;
}

void FluidSongDevice::KeepTime() {
  pthread_setname_np(pthread_self(), "song clock");
  const double rate = SampleRate();
  constexpr int kBlock = 512;
  std::vector<float> left(kBlock), right(kBlock);
  auto start = std::chrono::steady_clock::now();
  int64_t rendered = 0;
  std::unique_lock<std::mutex> lock(clockMutex_);
  while (!clockStop_) {
    if (!ClockHasWork()) {
      // Nothing to keep time for: the clock sleeps until a song plays (each
      // change of the song's state wakes it) and starts again from then.
      clockWake_.wait(lock, [this] { return clockStop_ || ClockHasWork(); });
      start = std::chrono::steady_clock::now();
      rendered = 0;
      continue;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto due = static_cast<int64_t>(seconds * rate);
    lock.unlock();
    for (; rendered + kBlock <= due; rendered += kBlock) {
      std::lock_guard<std::mutex> render(renderMutex_);
      RenderSteps(kBlock, [&](int at, int count) {
        fluid_synth_write_float(synth_, count, left.data(), at, 1, right.data(), at, 1);
      });
    }
    lock.lock();
    clockWake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return clockStop_; });
  }
}

bool FluidSongDevice::ClockHasWork() {
  std::lock_guard<std::mutex> render(renderMutex_);
  if (!song_ || !song_->playing || song_->state.load() == Song::State::Failed) return false;
  // A song that has ended still rings out.
  return !song_->ended || fluid_synth_get_active_voice_count(synth_) > 0;
}

double FluidSongDevice::SampleRate() const {
  double rate = 44100;
  if (settings_) fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
  return rate;
}

int FluidSongDevice::SoundingVoices() const { return synth_ ? fluid_synth_get_active_voice_count(synth_) : 0; }

bool FluidSongDevice::Loading() const { return song_ && song_->state.load() == Song::State::Loading; }

int FluidSongDevice::OnTick(void* data, int tick) {
  // Runs inside the rendering of the song's clock, with the render lock held
  // (or on the loading thread, for the song's first step).
  auto* song = static_cast<Song*>(data);
  if (tick >= song->lastTick && song->state.load() == Song::State::Loaded) song->ended = true;
  return FLUID_OK;
}

int FluidSongDevice::OnEvent(void* data, fluid_midi_event_t* event) {
  auto* song = static_cast<Song*>(data);
  if (!song->live) {
    song->held.push_back(event);
    return FLUID_OK;
  }
  return fluid_synth_handle_midi_event(song->device->synth_, event);
}

void FluidSongDevice::LoadSongs() {
  std::unique_lock<std::mutex> lock(loadMutex_);
  for (;;) {
    loadWake_.wait(lock, [this] { return loaderStop_ || !toLoad_.empty() || !toUnmake_.empty(); });
    if (!toUnmake_.empty()) {
      std::vector<std::unique_ptr<Song>> gone = std::move(toUnmake_);
      toUnmake_.clear();
      lock.unlock();
      gone.clear();
      lock.lock();
      continue;
    }
    if (!toLoad_.empty()) {
      Song* song = toLoad_.front();
      toLoad_.erase(toLoad_.begin());
      lock.unlock();
      // The player reads the song at its first step: this one, on this
      // thread, into a song no rendering plays yet. A song whose events it
      // cannot read has ended at once.
      fluid_player_play(song->player);
      std::vector<float> left(kStep), right(kStep);
      fluid_synth_write_float(song->clock, kStep, left.data(), 0, 1, right.data(), 0, 1);
      const bool loaded = fluid_player_get_status(song->player) == FLUID_PLAYER_PLAYING;
      song->lastTick = loaded ? fluid_player_get_total_ticks(song->player) : 0;
      song->state = loaded ? Song::State::Loaded : Song::State::Failed;
      lock.lock();
      loadDone_.notify_all();
      continue;
    }
    if (loaderStop_) return;
  }
}

void FluidSongDevice::Discard(std::unique_ptr<Song> song) {
  if (!song) return;
  std::lock_guard<std::mutex> lock(loadMutex_);
  // Not yet taken up by the loading thread: it is never loaded.
  toLoad_.erase(std::remove(toLoad_.begin(), toLoad_.end(), song.get()), toLoad_.end());
  toUnmake_.push_back(std::move(song));
  loadWake_.notify_all();
}

void FluidSongDevice::WakeClock() {
  // Taken and let go, so that a clock between looking at the song and
  // sleeping does not miss the change: it sleeps with the lock let go.
  { std::lock_guard<std::mutex> lock(clockMutex_); }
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
  driver_ = nullptr;
  // A song still being loaded is unmade once its load ends.
  if (loader_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(loadMutex_);
      loaderStop_ = true;
    }
    loadWake_.notify_all();
    loader_.join();
  }
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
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

SongOpen FluidSongDevice::Open(const std::string& path) {
  Close();
  file_ = path;
  // Only a plain file (the synthesizer's reader would wait for ever on a
  // FIFO), and no larger than a song can be: a larger one is refused from
  // its size, unread.
  std::vector<char> bytes;
  const WholeFileRead read = ReadWholePlainFile(path, kLargestMidiFileBytes, bytes);
  if (read == WholeFileRead::TooLarge) return SongOpen::TooLarge;
  if (read != WholeFileRead::Read || bytes.size() < 4 || std::string_view(bytes.data(), 4) != "MThd")
    return SongOpen::NotAMidiFile;
  if (!Start()) return SongOpen::NotAMidiFile;

  auto song = std::make_unique<Song>();
  song->device = this;
  song->settings = new_fluid_settings();
  if (!song->settings) return SongOpen::NotAMidiFile;
  // The player's synthesizer sounds nothing: no voices, no effects, the
  // device's rate.
  fluid_settings_setnum(song->settings, "synth.sample-rate", SampleRate());
  fluid_settings_setint(song->settings, "synth.polyphony", 1);
  fluid_settings_setint(song->settings, "synth.reverb.active", 0);
  fluid_settings_setint(song->settings, "synth.chorus.active", 0);
  // Between songs the device resets the channels itself, without cutting
  // the last song's sounds.
  fluid_settings_setint(song->settings, "player.reset-synth", 0);
  song->clock = new_fluid_synth(song->settings);
  if (!song->clock) return SongOpen::NotAMidiFile;
  song->player = new_fluid_player(song->clock);
  if (!song->player) return SongOpen::NotAMidiFile;
  fluid_player_set_playback_callback(song->player, &FluidSongDevice::OnEvent, song.get());
  fluid_player_set_tick_callback(song->player, &FluidSongDevice::OnTick, song.get());
  if (fluid_player_add_mem(song->player, bytes.data(), bytes.size()) != FLUID_OK) return SongOpen::NotAMidiFile;
  bytes = {};

  // The last song's settings go; what it still sounds fades under this one.
  ResetChannels();
  {
    std::lock_guard<std::mutex> lock(loadMutex_);
    toLoad_.push_back(song.get());
  }
  loadWake_.notify_all();
  {
    std::lock_guard<std::mutex> lock(renderMutex_);
    song_ = std::move(song);
  }
  return SongOpen::Opened;
}

bool FluidSongDevice::Play() {
  bool played = false;
  {
    std::lock_guard<std::mutex> lock(renderMutex_);
    if (!song_) return false;
    song_->playing = true;
    // A song that plays already goes on from where it was stopped; one still
    // being loaded starts with the first step after its load.
    played = !song_->live || fluid_player_play(song_->player) == FLUID_OK;
  }
  WakeClock();
  return played;
}

void FluidSongDevice::Stop() {
  {
    std::lock_guard<std::mutex> lock(renderMutex_);
    if (!song_) return;
    song_->playing = false;
    if (song_->ended) {
      // The song is over: its last sounds fade as they would.
      ReleaseHeldNotes();
      return;
    }
    if (song_->live) fluid_player_stop(song_->player);
  }
  fluid_synth_all_sounds_off(synth_, -1);
}

void FluidSongDevice::Close() {
  std::unique_ptr<Song> song;
  {
    // Taken away between two renderings: the player runs inside them.
    std::lock_guard<std::mutex> lock(renderMutex_);
    song = std::move(song_);
  }
  if (!song) return;
  if (song->ended)
    ReleaseHeldNotes();
  else
    fluid_synth_all_sounds_off(synth_, -1);
  // Unmade on the loading thread, after its load if it is still loaded: a
  // long song's events take a while to free too.
  Discard(std::move(song));
}

SongDeviceMode FluidSongDevice::Mode() {
  std::lock_guard<std::mutex> lock(renderMutex_);
  if (!song_) return SongDeviceMode::NotReady;
  const Song::State state = song_->state.load();
  if (song_->ended || state == Song::State::Failed || !song_->playing) return SongDeviceMode::Stopped;
  if (!song_->live) return SongDeviceMode::Playing;
  return fluid_player_get_status(song_->player) == FLUID_PLAYER_PLAYING ? SongDeviceMode::Playing
                                                                        : SongDeviceMode::Stopped;
}

void FluidSongDevice::Render(int frames, std::vector<float>& left, std::vector<float>& right) {
  left.assign(static_cast<size_t>(frames), 0.0f);
  right.assign(static_cast<size_t>(frames), 0.0f);
  if (!synth_) return;
  // Rendered for its own sake, as fast as it goes: a song still being
  // loaded is waited for, so that it is heard from its start.
  {
    std::unique_lock<std::mutex> lock(loadMutex_);
    loadDone_.wait(lock, [this] {
      std::lock_guard<std::mutex> render(renderMutex_);
      return !song_ || song_->state.load() != Song::State::Loading;
    });
  }
  std::lock_guard<std::mutex> lock(renderMutex_);
  RenderSteps(frames, [&](int at, int count) {
    fluid_synth_write_float(synth_, count, left.data(), at, 1, right.data(), at, 1);
  });
}
