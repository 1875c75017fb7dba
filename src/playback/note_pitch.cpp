// The MIDI key of a compiled note: numbered-notation digits from their degree
// and the compiler's octave, staff notes from their row under the line's clef
// and key. Both add a pending one-note octave shift and the accidentals in
// force on the row.

#include <algorithm>

#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"
#include "playback/compile_state.h"
#include "playback/score_compiler.h"

namespace {

int VoiceOfLine(int line) {
  const int n = vb::CLng(Sz(kVoices));
  return n > 0 ? line % n : 0;  // whole numbers already: Mod's rounding changes nothing
}

bool IsPercussionVoice(int voice) { return voice >= 0 && voice <= 20 && Sz(kDrumFlagBase + voice) == 1; }

uint8_t ToKey(int32_t key) { return static_cast<uint8_t>(std::clamp(key, 0, 127)); }

// The semitone position of a degree bit inside the octave; no value for a
// code that is not one degree.
bool DegreeValue(int bit, int32_t& d) {
  switch (bit) {
    case 1: d = 1; return true;
    case 2: d = 3; return true;
    case 4: d = 5; return true;
    case 8: d = 6; return true;
    case 16: d = 8; return true;
    case 32: d = 10; return true;
    case 64: d = 12; return true;
    case 128: d = 0; return true;
    default: return false;
  }
}

int32_t OctaveMarkSemitones(int code) {
  switch (code) {
    case 58: return 36;
    case 59: return 24;
    case 60: return 12;
    case 61: return -12;
    case 62: return -24;
    case 63: return -36;
    default: return 0;
  }
}

// The row pitches of the line's clef and key at the present base octave,
// with and without the key signature.
void RowPitchesFor(CompilerState& s, int clef, int key) {
  if (s.RowPitchesValid && s.RowPitchClef == clef && s.RowPitchKey == key && s.RowPitchOctave == Sz(kBaseOctave))
    return;
  BuildRowPitchTable(s.RowPitches, clef, key, Sz(kBaseOctave), 1, 1);
  BuildRowPitchTable(s.PlainRowPitches, clef, 0, Sz(kBaseOctave), 1, 1);
  s.RowPitchClef = clef;
  s.RowPitchKey = key;
  s.RowPitchOctave = Sz(kBaseOctave);
  s.RowPitchesValid = true;
}

}  // namespace

void ComputeDegreePitchIn(ScoreCompiler& c, int, int column, int row, int line) {
  CompilerState& s = c.State;
  ScoreCell& cell = Cells(column, row, line);
  const int voice = VoiceOfLine(line);
  // A degree counts from the tonic of the line's key; a digit without one
  // takes its step from its row under the line's clef code.
  int32_t d = 0;
  int32_t tonic = LineTonic;
  if (!DegreeValue(cell.音符头, d)) {
    const int a = vb::Mod(ClefOffset + row, 7);
    d = 2 * a - (a >= 3 ? 1 : 0);
    tonic = ClefOffset;
  }
  int32_t octaves = 12 * s.OctaveBase;
  if (Cells.Contains(column, row - 1, line)) octaves += OctaveMarkSemitones(Cells.Read(column, row - 1, line).符号类别);
  const int32_t p = DegreeKey(d, octaves, tonic, IsPercussionVoice(voice));
  const int32_t shift = 12 * vb::CLng(Sz(kOctaveMarkShift));
  int32_t key = shift + p;
  const int before = Cells.Contains(column - 1, row, line) ? Cells.Read(column - 1, row, line).符号类别 : 0;
  if (RowFlags::InRange(row)) {
    // Each rule that fires rewrites the key from p; the last one decides.
    auto fire = [&](int32_t k) { key = shift + p + k; };
    if (s.KeyDoubleSharps(row) == 1) fire(2);
    if (s.KeySharps(row) == 1) fire(1);
    if (s.BarDoubleSharps(row) == 1) fire(2);
    if (s.BarSharps(row) == 1) {
      if (before == 8) s.SharpPitches(row) = p;
      if (s.SharpPitches(row) == p) fire(1);
    }
    if (s.KeyFlats(row) == 1) {
      if (before == 9) s.KeyFlatPitches(row) = p;
      if (s.KeyFlatPitches(row) == p) fire(-1);
    }
    if (s.KeyDoubleFlats(row) == 1) fire(-2);
    if (s.BarFlats(row) == 1) {
      if (before == 9) s.FlatPitches(row) = p;
      if (s.FlatPitches(row) == p) fire(-1);
    }
    if (s.BarDoubleFlats(row) == 1) fire(-2);
    if (s.BarNaturals(row) == 1) {
      if (before == 12) s.NaturalPitches(row) = p;
      if (s.NaturalPitches(row) == p) fire(0);
    }
  }
  cell.MidiKey = ToKey(key);
  Sz(kOctaveMarkShift) = 0;
}

void ComputeStaffPitchIn(ScoreCompiler& c, int, int column, int row, int line) {
  CompilerState& s = c.State;
  ScoreCell& cell = Cells(column, row, line);
  const ScoreCell& lineStart = Cells.Read(FirstColumn, kLineStartRow, line);
  const int voice = VoiceOfLine(line);
  int32_t keyed = 0, plain = 0;
  if (IsPercussionVoice(voice) && row >= kTopPitchRow && row <= kBottomPitchRow) {
    keyed = plain = DrumMap(voice, row);
  } else {
    RowPitchesFor(s, lineStart.音符头, lineStart.升降记号);
    keyed = s.RowPitches.PitchByRow(row);
    plain = s.PlainRowPitches.PitchByRow(row);
  }
  const int32_t shift = 12 * vb::CLng(Sz(kOctaveMarkShift));
  const int32_t base = keyed + shift;
  // A bar accidental replaces the key signature's alteration of its row: it
  // counts from the row's unaltered pitch.
  const int32_t plainBase = plain + shift;
  int32_t key = base;
  if (RowFlags::InRange(row)) {
    if (s.KeyDoubleSharps(row) == 1) key = base + 2;
    if (s.KeySharps(row) == 1) key = base + 1;
    if (s.BarDoubleSharps(row) == 1) key = plainBase + 2;
    if (s.BarSharps(row) == 1) key = plainBase + 1;
    if (s.KeyFlats(row) == 1) key = base - 1;
    if (s.KeyDoubleFlats(row) == 1) key = base - 2;
    if (s.BarFlats(row) == 1) key = plainBase - 1;
    if (s.BarDoubleFlats(row) == 1) key = plainBase - 2;
    if (s.BarNaturals(row) == 1) key = plainBase;
  }
  cell.MidiKey = ToKey(key);
  Sz(kOctaveMarkShift) = 0;
}

void ComputeDegreePitch(int part, int column, int row, int line) {
  ComputeDegreePitchIn(PlaybackCompiler, part, column, row, line);
}
void ComputeDegreePitchMidi(int part, int column, int row, int line) {
  ComputeDegreePitchIn(ExportCompiler, part, column, row, line);
}
void ComputeStaffPitch(int part, int column, int row, int line) {
  ComputeStaffPitchIn(PlaybackCompiler, part, column, row, line);
}
void ComputeStaffPitchMidi(int part, int column, int row, int line) {
  ComputeStaffPitchIn(ExportCompiler, part, column, row, line);
}
