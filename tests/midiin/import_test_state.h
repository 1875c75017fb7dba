// Helpers of the MIDI import tests: a fresh program state for an import,
// Standard MIDI File bytes built in the test, and the nodes of a track.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "midiin/midi_file_reader.h"
#include "midiin/midi_import_form.h"
#include "midiin/midi_import_state.h"
#include "app/init_defaults.h"
#include "app/startup.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "scripted_prompter.h"

// The layout of start-up, the one-time defaults, an empty score, scripted
// message boxes and the import dialog left at "缺省".
inline void ResetForImport() {
  SetLayoutConstants();
  InitDefaults();
  NewScore();
  InstallScriptedPrompter();
  InstallMidiImportFormHost(ShowMidiImportFormAtDefaults);
}

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Be(uint32_t v, int n) {
  Bytes out;
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

inline Bytes Header(int format, int tracks, int division) {
  return Cat({{'M', 'T', 'h', 'd'}, Be(6, 4), Be(static_cast<uint32_t>(format), 2),
              Be(static_cast<uint32_t>(tracks), 2), Be(static_cast<uint32_t>(division) & 0xFFFF, 2)});
}

// A track chunk around the event bytes (its length as given, or the true one).
inline Bytes Track(const Bytes& events, int64_t length = -1) {
  return Cat({{'M', 'T', 'r', 'k'}, Be(static_cast<uint32_t>(length < 0 ? events.size() : length), 4), events});
}

inline std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Reads the bytes as a file up to the track lists (no dialog, no clean-up).
inline int ReadOnly(const Bytes& file) {
  ClearMidiImport();
  return ReadMidiTracks(Text(file));
}

// The event nodes of a track, in order.
inline std::vector<MidiNode> Nodes(int track) {
  std::vector<MidiNode> out;
  for (MidiNode x = FirstNodeOf(track); IsEventNode(x); x = x->下节点) out.push_back(x);
  return out;
}

inline std::vector<int32_t> Times(int track) {
  std::vector<int32_t> out;
  for (const MidiNode& x : Nodes(track)) out.push_back(x->时间);
  return out;
}

// The bytes of a file of tests/fixtures/midi.
std::string MidiFixture(const std::string& name);
// The path of a file of tests/fixtures/midi.
std::string MidiFixturePath(const std::string& name);

// A track of note events given as (tick, status, data...) in time order.
struct TimedEvent {
  uint32_t tick;
  Bytes data;
};
Bytes TrackOf(const std::vector<TimedEvent>& events);
// A note from tick on for length ticks on channel 0.
void AddNote(std::vector<TimedEvent>& events, uint32_t tick, uint32_t length, uint8_t key, uint8_t channel = 0);
