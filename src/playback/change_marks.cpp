/*
 * Works out a MIDI channel for each voice from the drum flags and voice count held in Sz, and puts
 * bar and score-start settings into force. The callers that send programs go through
 * SetupChannels, which refills PartChannel and emits the program changes in one pass. Settings
 * must be in Sz before that pass, because both the channels and the programs are read from there.
 */
#include "playback/change_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "model/change_mark_values.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"
#include "playback/midi_output.h"

VbArray<int16_t, 0, 20> PartChannel;

namespace {

void SendProgramChange(int32_t voice, int32_t channel) {
  // Status 0xC0 + channel, the program as the first data byte.
  // A program outside 0..127 (a damaged score) never goes out as a data
  // byte the device cannot take.
  const int32_t program = std::clamp(vb::CLng(Sz(kInstrumentBase + voice)), 0, 127);
  // Program 40 on channel 2 gives 40 * 256 + 192 + 2 = 10434, so the status byte lies lowest.
  MidiOutShortMsg(static_cast<uint32_t>(program * 256 + 192 + (channel & 0x0F)));
}

// The plain assignment: channel = voice, 9 for a percussion voice. With
// fewer than 16 voices a melodic voice 9 does not share the percussion
// channel: it takes the lowest channel that no other voice of the score
// holds.
std::array<int16_t, 16> PlainChannels() {
  std::array<int16_t, 16> plain{};
  for (int32_t v = 0; v <= 15; ++v)
    plain[static_cast<size_t>(v)] = static_cast<int16_t>(Sz(kDrumFlagBase + v) == 1 ? 9 : v);
  const int32_t voices = vb::CLng(Sz(kVoices));
  // Sixteen voices leave no channel spare, and a percussion voice 9 already belongs on channel 9.
  if (voices >= 16 || Sz(kDrumFlagBase + 9) == 1) return plain;
  for (int16_t c = 0; c <= 15; ++c) {
    if (c == 9) continue;
    bool held = false;
    // With 10 melodic voices, channels 0..8 are held and voice 9 gets 10; if voice 2 is
    // percussion, channel 2 is free and voice 9 gets that.
    for (int32_t v = 0; v < voices && v <= 15; ++v)
      if (v != 9 && plain[static_cast<size_t>(v)] == c) held = true;
    if (!held) {
      plain[9] = c;
      break;
    }
  }
  return plain;
}

}  // namespace

void AssignVoiceChannels(VbArray<int16_t, 0, 20>& channels,
                         const std::function<void(int32_t voice, int16_t channel)>& program) {
  const std::array<int16_t, 16> plain = PlainChannels();
  int32_t drumPart = 0;
  for (int32_t v = 0; v <= 15; ++v) {
    channels(v + 1) = plain[static_cast<size_t>(v)];
    if (Sz(kDrumFlagBase + v) == 1) drumPart = v + 1;
    program(v, channels(v + 1));
    // Runs again for each later voice, since the plain value just written above would otherwise
    // undo its shift. Percussion voice 3 moves voices 4..9 to channels 3..8; percussion voice 12
    // moves voices 9..11 to channels 10..12.
    if (drumPart != 0 && Sz(kVoices) == 16) {
      for (int32_t i = 0; i <= 15; ++i) {
        if (drumPart < 10 && drumPart < i + 1 && i + 1 <= 10) {
          channels(i + 1) = static_cast<int16_t>(i - 1);
          program(i, channels(i + 1));
        } else if (drumPart > 10 && 10 <= i + 1 && i + 1 < drumPart) {
          channels(i + 1) = static_cast<int16_t>(i + 1);
          program(i, channels(i + 1));
        }
      }
    }
  }
}

int16_t SetupChannels(int32_t voice) {
  AssignVoiceChannels(PartChannel, SendProgramChange);
  return PartChannel(std::clamp(voice, 0, 15) + 1);
}

int16_t ChannelOfPart(int32_t voice) {
  const std::array<int16_t, 16> plain = PlainChannels();
  // Replaces the whole shared table, so any 16-voice shift is gone until SetupChannels runs again.
  for (int32_t v = 0; v <= 15; ++v) PartChannel(v + 1) = plain[static_cast<size_t>(v)];
  return PartChannel(std::clamp(voice, 0, 15) + 1);
}

int32_t ApplyChangeMark(int32_t column, int32_t row, int32_t line, int32_t mode) {
  if (ApplyChangeMarkValues(column, row, line, mode) == 0) return 0;
  if (mode == 0) {
    int32_t perSystem = vb::CLng(Sz(kVoices));
    // The test keeps a voice count of zero out of the modulo.
    SetupChannels(perSystem > 0 ? line % perSystem : 0);
  }
  return 1;
}

void ApplyInitialMidiSettings(int32_t keepPrograms) {
  const ChangeMark& m = ChangeMarkTable(0);
  if (m.Used == 0) return;
  Sz(kMetreNumerator) = static_cast<Single>(m.MetreNum);
  Sz(kMetreDenominator) = static_cast<Single>(m.MetreDen);
  Sz(kTempo) = static_cast<Single>(m.Tempo);
  Sz(kBaseOctave) = static_cast<Single>(m.BaseOctave);
  for (int32_t v = 0; v <= 20; ++v) {
    size_t i = static_cast<size_t>(v);
    Sz(kBeatStrengthBase + v) = static_cast<Single>(m.BeatStrength[i]);
    if (keepPrograms == 0) Sz(kInstrumentBase + v) = static_cast<Single>(m.Instrument[i]);
    // While PrintCompileFlag is 1 the current drum flags stay, and the channels follow them.
    if (PrintCompileFlag != 1) Sz(kDrumFlagBase + v) = static_cast<Single>(m.DrumFlag[i]);
    Sz(kPlayStyleBase + v) = static_cast<Single>(m.PlayStyle[i]);
    Sz(kVoiceVolumeBase + v) = static_cast<Single>(m.Volume[i]);
    for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) DrumMap(v, r) = m.Drum[static_cast<size_t>(r + 3)][i];
  }
  // Comes after the loop so that the new programs and drum flags are used; the argument only
  // selects the returned channel, which is ignored here.
  if (keepPrograms == 0) SetupChannels(1);
}
