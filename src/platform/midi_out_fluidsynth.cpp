#include "platform/midi_out_fluidsynth.h"

#include <fluidsynth.h>

#include <string_view>

#include "platform/plain_file.h"

std::string MidiOutSoundFont;

namespace {

bool IsFile(const std::string& path) { return !path.empty() && IsPlainFile(path); }

}  // namespace

bool LooksLikeSoundFont(const std::string& path) {
  // The first bytes of a plain file: a FIFO or a device put under the name
  // is never read.
  const auto head = ReadPlainFileBytes(path, 12);
  return head && head->size() == 12 && std::string_view(head->data(), 4) == "RIFF" &&
         std::string_view(head->data() + 8, 4) == "sfbk";
}

std::string FindGeneralMidiSoundFont() {
  if (IsFile(MidiOutSoundFont)) return MidiOutSoundFont;
  for (const char* path : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/soundfonts/default.sf2"})
    if (IsFile(path)) return path;
  return {};
}

FluidSynthMidiOut::~FluidSynthMidiOut() {
  if (loader_.joinable()) loader_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  Release();
}

void FluidSynthMidiOut::Release() {
  if (driver_) delete_fluid_audio_driver(driver_);
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
  driver_ = nullptr;
  synth_ = nullptr;
  settings_ = nullptr;
  open_ = false;
  silent_ = false;
}

int32_t FluidSynthMidiOut::Start() {
  if (!synth_) {
    settings_ = new_fluid_settings();
    if (!settings_) return kMidiOutNoDevice;
    // Only the samples of the presets in use are read.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
      Release();
      return kMidiOutNoDevice;
    }
    const std::string font = FindGeneralMidiSoundFont();
    if (!LooksLikeSoundFont(font)) {
      Release();
      return kMidiOutNoSoundFont;
    }
    loading_ = true;
    loader_ = std::thread([this, font] { LoadSoundFont(font); });
  }
  // The audio output is tried once per synthesizer; without it the
  // synthesizer runs on unheard.
  driver_ = new_fluid_audio_driver(settings_, synth_);
  silent_ = driver_ == nullptr;
  return kMidiOutOk;
}

void FluidSynthMidiOut::LoadSoundFont(const std::string& path) {
  // The synthesizer's own lock is held through the load; this object's lock
  // is not, so messages keep being taken meanwhile.
  // No channel takes a preset yet: each takes its own when it first sounds.
  const bool loaded = fluid_synth_sfload(synth_, path.c_str(), 0) != FLUID_FAILED;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    presetChosen_.fill(false);
    loading_ = false;
    fontLoaded_ = loaded;
    for (uint32_t message : waiting_) Apply(message);
    waiting_.clear();
  }
  loadEnded_.notify_all();
}

bool FluidSynthMidiOut::WaitForSoundFont() {
  std::unique_lock<std::mutex> lock(mutex_);
  loadEnded_.wait(lock, [this] { return !loading_; });
  return fontLoaded_;
}

int32_t FluidSynthMidiOut::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!synth_) {
    const int32_t r = Start();
    if (r != kMidiOutOk) return r;
  } else if (loading_) {
    waiting_.clear();
  } else {
    fluid_synth_system_reset(synth_);
    presetChosen_.fill(true);
  }
  open_ = true;
  return silent_ ? kMidiOutNoAudio : kMidiOutOk;
}

int32_t FluidSynthMidiOut::ShortMsg(uint32_t message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_ || !synth_) return kMidiOutNotOpen;
  if ((message & 0xFF) < 0x80) return kMidiOutBadMessage;
  if (loading_) {
    waiting_.push_back(message);
    return kMidiOutOk;
  }
  Apply(message);
  return kMidiOutOk;
}

void FluidSynthMidiOut::Apply(uint32_t message) {
  const int status = static_cast<int>(message & 0xFF);
  const int channel = status & 0x0F;
  const int data1 = static_cast<int>((message >> 8) & 0x7F);
  const int data2 = static_cast<int>((message >> 16) & 0x7F);
  // The synthesizer's own answers (a note-off for a silent key, say) are not
  // failures of the device.
  switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth_, channel, data1); break;
    case 0x90:
      if (data2 == 0) {
        fluid_synth_noteoff(synth_, channel, data1);
      } else if (!silent_) {
        // Without an audio output nothing renders the synthesizer, so a
        // voice once started would never end and the voices would run out:
        // the note is taken and not started.
        ChoosePreset(channel);
        fluid_synth_noteon(synth_, channel, data1, data2);
      }
      break;
    case 0xA0: fluid_synth_key_pressure(synth_, channel, data1, data2); break;
    case 0xB0: fluid_synth_cc(synth_, channel, data1, data2); break;
    case 0xC0:
      fluid_synth_program_change(synth_, channel, data1);
      presetChosen_[static_cast<size_t>(channel)] = true;
      break;
    case 0xD0: fluid_synth_channel_pressure(synth_, channel, data1); break;
    case 0xE0: fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7)); break;
    default: break;  // system messages have no sound here
  }
}

void FluidSynthMidiOut::ChoosePreset(int channel) {
  bool& chosen = presetChosen_[static_cast<size_t>(channel)];
  if (chosen || !fontLoaded_) return;
  // The channel's program and bank as a reset of the synthesizer would choose
  // them (the drum channel takes the drum bank).
  int font = 0, bank = 0, program = 0;
  fluid_synth_get_program(synth_, channel, &font, &bank, &program);
  fluid_synth_program_change(synth_, channel, program);
  chosen = true;
}

int FluidSynthMidiOut::ActiveVoices() {
  std::lock_guard<std::mutex> lock(mutex_);
  return synth_ && !loading_ ? fluid_synth_get_active_voice_count(synth_) : 0;
}

int FluidSynthMidiOut::ChannelProgram(int channel) {
  std::unique_lock<std::mutex> lock(mutex_);
  loadEnded_.wait(lock, [this] { return !loading_; });
  if (!synth_) return -1;
  int font = 0, bank = 0, program = -1;
  if (fluid_synth_get_program(synth_, channel, &font, &bank, &program) != FLUID_OK) return -1;
  return program;
}

int32_t FluidSynthMidiOut::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return kMidiOutNotOpen;
  if (loading_)
    waiting_.clear();
  else if (synth_)
    fluid_synth_all_sounds_off(synth_, -1);
  open_ = false;
  return kMidiOutOk;
}
