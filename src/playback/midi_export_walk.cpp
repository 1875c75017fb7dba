// The export walk: every part of the compiled score in performance order,
// each column it reaches turned into events of the part's track: program and
// tempo changes at change marks, and for each chord its note-ons, the delta
// of its sounding part, its note-offs and the delta of its silent rest.

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/midi_file_writer.h"
#include "playback/score_compiler.h"

namespace {

// Index in Sz of the request to leave the walk.
constexpr int kLeaveWalk = 500;  // 1: the walk leaves at its next step

constexpr int kMaxParts = 16;

int PartCount() { return std::clamp(vb::CLng(Sz(kVoices)), 0, kMaxParts); }

// One note of the chord being emitted.
struct ChordNote {
  uint8_t Key = 0;
  uint8_t Velocity = 0;
};

// The notes of the column being emitted; it grows with the chord.
std::vector<ChordNote> ChordNotes;

// A tick count, rounded halves to even, as the delta item.
void AppendDelta(int part, Single ticks) {
  const double rounded = std::isnan(ticks) ? 0 : vb::RoundHalfEven(ticks);
  const uint32_t value = rounded <= 0 ? 0 : rounded >= 0x0FFFFFFF ? 0x0FFFFFFF : static_cast<uint32_t>(rounded);
  const MidiItem item = VariableLengthItem(value);
  AppendTrackItem(part, item.Value, item.Bytes);
}

uint32_t StatusPair(int status, int channel, uint8_t data) {
  return static_cast<uint32_t>((status + (channel & 0x0F)) & 0xFF) | (static_cast<uint32_t>(data) << 8);
}

bool PlaysLegato(int part) { return Sz(kPlayStyleBase - 1 + part) != 0; }

// The change mark of the bar cell, when the table holds one in use there.
bool BarHasChangeMark(const ScoreCell& bar) {
  const double number = std::nearbyint(static_cast<double>(bar.Duration));
  if (!(number >= 0 && number <= 5000)) return false;
  return ChangeMarkTable.Read(static_cast<int32_t>(number)).Used == 1;
}

}  // namespace

Single AssignMidiChannels(int channel) {
  // The program of each voice's channel is kept, not sent.
  AssignVoiceChannels(ExportChannel, [](int32_t voice, int16_t ch) {
    if (ch >= 0 && ch <= 16) ChannelProgram(ch) = Sz(kInstrumentBase + voice);
  });
  return ChannelProgram(std::clamp(channel, 0, 16));
}

void EmitColumnEvents(int part) {
  if (part < 1 || part > kMaxParts) return;
  ChordNotes.clear();
  const WalkPosition& pos = WalkParts(part);
  const int column = pos.Column, line = pos.Line;
  if (!Cells.Contains(column, kCountRow, line) || Cells.Read(column, kCountRow, line).符号类别 == 0) return;

  // A bar column yields no notes; its change mark, when it has one, becomes
  // a program change and a tempo.
  const ScoreCell& bar = Cells.Read(column, kBarRow, line);
  if (bar.符号类别 != 0) {
    ApplyChangeMark(column, kBarRow, line, 0);
    if (BarHasChangeMark(Cells.Read(column, kBarRow, line))) {
      AssignMidiChannels(ExportChannel(part));
      const int settled = ExportChannel(part);
      AppendTrackItem(part, 0xC0u + static_cast<uint32_t>(settled & 0x0F), 1);
      AppendTrackItem(part, static_cast<uint32_t>(std::clamp(vb::CLng(Sz(kInstrumentBase + part - 1)), 0, 127)), 1);
      AppendTrackItem(part, 0, 1);
      AppendTrackItem(part, 0xFF, 1);
      AppendTrackItem(part, 0x51, 1);
      AppendTrackItem(part, 3, 1);
      for (uint8_t b : TempoBytes(Sz(kTempo))) AppendTrackItem(part, b, 1);
      AppendTrackItem(part, 0, 1);
    }
    return;
  }

  // The chord: its notes from the top row down; the first sets the timing.
  Single duration = 0, share = 0, denominator = 4;
  for (const GridPlace& at : Cells.Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (!IsCompiledNoteCode(cell.符号类别) || cell.Duration == 0) continue;
    if (ChordNotes.empty()) {
      duration = cell.Duration;
      share = static_cast<Single>(cell.SoundLength) / 8;
      Single beats = NoteValueBeats(cell.增减时线);
      if (cell.符号类别 == 5 && cell.音符头 == 2 && cell.增减时线 == 3 && Sz(kMetreDenominator) != 0)
        beats = Sz(kMetreNumerator) * 4 / Sz(kMetreDenominator);
      if (beats > 0) denominator = 4 / beats;
    }
    ChordNotes.push_back({static_cast<uint8_t>(cell.MidiKey & 0x7F), static_cast<uint8_t>(cell.Velocity & 0x7F)});
  }
  if (ChordNotes.empty()) return;

  const int channel = ExportChannel(part);
  const bool legato = PlaysLegato(part);
  const Single written = 384 / denominator;
  for (size_t i = 0; i < ChordNotes.size(); ++i) {
    AppendTrackItem(part, StatusPair(0x90, channel, ChordNotes[i].Key), 2);
    AppendTrackItem(part, ChordNotes[i].Velocity, 1);
    if (i + 1 < ChordNotes.size()) AppendTrackItem(part, 0, 1);
  }
  AppendDelta(part, written * duration * (legato ? 1 : share) / 1000);
  // A part that plays legato holds its notes until its next event.
  if (legato) return;
  for (size_t i = 0; i < ChordNotes.size(); ++i) {
    AppendTrackItem(part, StatusPair(0x80, channel, ChordNotes[i].Key), 2);
    AppendTrackItem(part, 0, 1);
    if (i + 1 < ChordNotes.size()) AppendTrackItem(part, 0, 1);
  }
  AppendDelta(part, written * duration * (1 - share) / 1000);
}

void WriteMidiTracks() {
  // The walk starts under the score's initial settings, whatever the
  // compile's change marks left in Sz.
  ApplyInitialMidiSettings(1);
  AssignMidiChannels(1);
  const int parts = PartCount();
  for (int p = 1; p <= parts; ++p) {
    WalkPosition& pos = WalkParts(p);
    pos = WalkPosition{};
    pos.Column = FirstColumn - 1;
    pos.SystemLine = 0;
    pos.Line = p - 1;
  }
  for (;;) {
    if (Sz(kLeaveWalk) == 1) {
      Sz(kLeaveWalk) = 0;
      return;
    }
    bool walking = false;
    for (int p = 1; p <= parts; ++p) {
      WalkPosition& pos = WalkParts(p);
      if (pos.Done == 1) continue;
      walking = true;
      WalkPart = static_cast<int16_t>(p);
      WalkStep(p, pos);
      // A legato part's last notes end where the part passes its last line.
      if (pos.Done == 1 && pos.Line > Sz(kLastLineIndex) && PlaysLegato(p)) {
        AppendTrackItem(p, StatusPair(0x80, ExportChannel(p), 0), 2);
        AppendTrackItem(p, 0, 1);
        AppendTrackItem(p, 0, 1);
      }
      EmitColumnEvents(p);
    }
    if (!walking) return;
  }
}
