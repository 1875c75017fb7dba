// MIDI channels of the score's voices and the change marks applied when the
// compiler, the player, the MIDI writer or the renderer reach a bar.
#pragma once

#include <cstdint>
#include <functional>

#include "model/change_mark_values.h"
#include "platform/vb_array.h"

// MIDI channel (0..15) of part p, that is of voice p - 1; elements 1..16 are
// written.
extern VbArray<int16_t, 0, 20> PartChannel;

// Rebuilds PartChannel for voices 0..15 (a percussion voice takes channel 9;
// with 16 voices the voices between it and voice 9 move one channel), sends a
// program change for every voice and returns the channel of the given voice.
int16_t SetupChannels(int32_t voice);
// The channel rule of SetupChannels on any channel table: fills
// channels(1..16) and calls program(voice, channel) at each place where a
// voice's program goes to its channel.
void AssignVoiceChannels(VbArray<int16_t, 0, 20>& channels,
                         const std::function<void(int32_t voice, int16_t channel)>& program);
// Rebuilds PartChannel with the plain assignment (channel = voice, 9 for
// percussion voices) without sending; returns the channel of the voice.
int16_t ChannelOfPart(int32_t voice);

// Applies the change mark of the bar whose number stands in the cell's
// Duration: ApplyChangeMarkValues, and in mode 0 (the player's) the programs
// sent as well (SetupChannels). Returns 1 when the entry is in use, else 0.
int32_t ApplyChangeMark(int32_t column, int32_t row, int32_t line, int32_t mode);
// Applies entry 0 (the score's start) with its drum keys; with keepPrograms 0
// the programs are copied too and sent, otherwise Sz(kInstrumentBase + 0..20)
// keep theirs except Sz(kBaseOctave), which takes the octave offset.
void ApplyInitialMidiSettings(int32_t keepPrograms);
