/*
 * Holds the one MIDI output shared by the program and implements the recording backend.
 * MidiOutBackend makes a backend on first demand under a lock and hands out shared ownership, so a
 * holder keeps its backend alive after another is installed. The recorder takes messages only
 * between Open and Close.
 */
#include "platform/midi_out.h"

#include <QStandardPaths>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/midi_out_fluidsynth.h"

RecordingMidiOut::RecordingMidiOut(std::function<uint32_t()> clock) { SetClock(std::move(clock)); }

void RecordingMidiOut::SetClock(std::function<uint32_t()> clock) {
  clock_ = std::move(clock);
  // Calling an empty std::function throws, so ShortMsg relies on this fallback.
  if (!clock_) {
    auto start = std::chrono::steady_clock::now();
    clock_ = [start] {
      return static_cast<uint32_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
  }
}

int32_t RecordingMidiOut::Open() {
  ++opens;
  // Without an audio device the output is open all the same (it plays
  // unheard), as the synthesizer's is.
  open_ = openResult == kMidiOutOk || openResult == kMidiOutNoAudio;
  return openResult;
}

int32_t RecordingMidiOut::ShortMsg(uint32_t message) {
  if (!open_) return kMidiOutNotOpen;
  messages.push_back({clock_(), message});
  return kMidiOutOk;
}

// Recorded messages survive a close and a reopen; closes counts only calls that found the device
// open.
int32_t RecordingMidiOut::Close() {
  if (!open_) return kMidiOutNotOpen;
  ++closes;
  open_ = false;
  return kMidiOutOk;
}

namespace {

// Guards the pointer alone, not calls made on the backend.
std::mutex g_backendMutex;
std::shared_ptr<MidiOut> g_backend;

bool RecordingWanted() {
  const char* env = std::getenv("TONVALE_MIDI_OUT");
  if (env && std::strcmp(env, "record") == 0) return true;
  return QStandardPaths::isTestModeEnabled();
}

}  // namespace

std::shared_ptr<MidiOut> MidiOutBackend() {
  std::lock_guard<std::mutex> lock(g_backendMutex);
  if (!g_backend) {
    if (RecordingWanted())
      g_backend = std::make_shared<RecordingMidiOut>();
    else
      g_backend = std::make_shared<FluidSynthMidiOut>();
  }
  return g_backend;
}

std::shared_ptr<MidiOut> InstallMidiOutBackend(std::shared_ptr<MidiOut> backend) {
  std::lock_guard<std::mutex> lock(g_backendMutex);
  // Returning the old pointer means that, if it is the last owner, the backend is destroyed after
  // the lock is released.
  auto old = std::move(g_backend);
  g_backend = std::move(backend);
  return old;
}

std::shared_ptr<RecordingMidiOut> UseRecordingMidiOut() {
  auto r = std::make_shared<RecordingMidiOut>();
  InstallMidiOutBackend(r);
  return r;
}
