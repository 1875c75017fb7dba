// The compiler's driver and the walk of one line.

#include <algorithm>
#include <cmath>

#include "model/layout_values.h"
#include "model/option_settings.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/compile_state.h"
#include "playback/score_compiler.h"

namespace {

constexpr int kMaxParts = 16;  // PartStateTable holds parts 1..16

// The parts the compiler walks: Sz(kVoices), held to the table's 16.
int PartCount() { return std::clamp(vb::CLng(Sz(kVoices)), 0, kMaxParts); }

void ResetTies(CompilerState& s) {
  s.TieStates.Fill(0);
  s.TieRecords.Fill(TieRecord{});
}

// The augmentation dot at (column, row) lengthens the note just before it on
// the row, when that note was timed in this compile.
void DotStep(ScoreCompiler& c, int column, int row, int line) {
  CompilerState& s = c.State;
  const int noteColumn = column - 1;
  if (noteColumn < FirstColumn || !Cells.Contains(noteColumn, row, line)) return;
  if (Cells.Read(noteColumn, row, line).Duration == 0) return;
  ScoreCell& note = Cells(noteColumn, row, line);
  if (s.TimedColumn(row) != noteColumn || s.TimedLine(row) != line || s.NoteUnit == 0) return;
  const bool twoDots = Cells.Contains(column + 1, row, line) && Cells.Read(column + 1, row, line).符号类别 == 7;
  const double factor = twoDots ? 1.75 : 1.5;
  const double share = twoDots ? 0.75 : 0.5;
  if (c.Mode == CompileMode::Export) {
    // Thousandths of the written value: the dot sets them outright, and the
    // sounding eighths stay as compiled.
    note.Duration = twoDots ? 1750.0f : 1500.0f;
  } else {
    note.Duration = static_cast<float>(note.Duration * factor);
    note.SoundLength = ToInt32(note.SoundLength * factor);
  }
  s.BeatPosition = static_cast<Single>(s.BeatPosition + Sz(kMetreDenominator) * share / s.NoteUnit);
  s.UnwrappedBeatPosition = static_cast<Single>(s.UnwrappedBeatPosition + Sz(kMetreDenominator) * share / s.NoteUnit);
}

// An accidental sign: in the clef zone it belongs to the key signature and
// marks every octave of its row, in the bar it marks its row until the bar
// line.
void AccidentalSignStep(ScoreCompiler& c, int code, int column, int row) {
  CompilerState& s = c.State;
  ClearMeasureAccidentalsAtIn(c, row);
  if (column < FirstNoteColumn) {
    RowFlags* key = nullptr;
    switch (code) {
      case 8: key = &s.KeySharps; break;
      case 9: key = &s.KeyFlats; break;
      case 10: key = &s.KeyDoubleFlats; break;
      case 13: key = &s.KeyDoubleSharps; break;
      default: break;  // a natural sets no key accidental
    }
    if (key)
      for (int r = row - 21; r <= row + 21; r += 7)
        if (r >= kTopPitchRow && r <= kBottomPitchRow) (*key)(r) = 1;
    return;
  }
  if (!RowFlags::InRange(row)) return;
  switch (code) {
    case 8: s.BarSharps(row) = 1; break;
    case 9: s.BarFlats(row) = 1; break;
    case 10: s.BarDoubleFlats(row) = 1; break;
    case 12: s.BarNaturals(row) = 1; break;
    case 13: s.BarDoubleSharps(row) = 1; break;
    default: break;
  }
}

// The accidental written on a note marks its row for the rest of the bar
// before the note is pitched.
void NoteAccidental(ScoreCompiler& c, const ScoreCell& cell, int column, int row) {
  CompilerState& s = c.State;
  RowFlags* bar = nullptr;
  switch (cell.升降记号) {
    case 1: bar = &s.BarSharps; break;
    case 2: bar = &s.BarDoubleSharps; break;
    case 3: bar = &s.BarNaturals; break;
    case -1: bar = &s.BarFlats; break;
    case -2: bar = &s.BarDoubleFlats; break;
    default: return;
  }
  ClearMeasureAccidentalsAtIn(c, row);
  if (column >= FirstNoteColumn && RowFlags::InRange(row)) (*bar)(row) = 1;
}

void OctaveLineStep(ScoreCompiler& c, int delta) {
  CompilerState& s = c.State;
  s.OctaveLineShift += delta;
  s.OctaveBase = vb::CLng(Sz(kBaseOctave) + s.OctaveLineShift);
  if (c.Mode == CompileMode::Export) {
    // The export limits the base in the direction of the mark only and
    // leaves the shift itself unlimited.
    if (delta < 0 && s.OctaveBase < -3) s.OctaveBase = -3;
    if (delta > 0 && s.OctaveBase > 4) s.OctaveBase = 4;
    return;
  }
  s.OctaveLineShift = std::clamp(s.OctaveLineShift, -3, 4);
}

// Acts on one occupied cell of the walk.
void Dispatch(ScoreCompiler& c, int part, int column, int row, int line) {
  CompilerState& s = c.State;
  ScoreCell& cell = Cells(column, row, line);
  const int code = cell.符号类别;
  if (IsDegreeCode(code)) {
    if (row != -1 && row != 5 && row != 11 && row != 17 && row != 23) return;
    NoteAccidental(c, cell, column, row);
    ComputeDegreePitchIn(c, part, column, row, line);
    ComputeNoteTimingIn(c, false, part, column, row, line);
    return;
  }
  switch (code) {
    case 5: {
      const int voice = cell.共旋律号;
      if (s.VoiceSelection == 0 && voice <= 2) s.VoiceSelection = voice + 1;
      if (voice != s.VoiceSelection - 1 && voice != 5) return;
      NoteAccidental(c, cell, column, row);
      ComputeStaffPitchIn(c, part, column, row, line);
      ComputeNoteTimingIn(c, true, part, column, row, line);
      if (PrintFlag == 1 && c.Mode == CompileMode::Playback) BarCheck(c, column, row, line);
      return;
    }
    case 7: DotStep(c, column, row, line); return;
    case 8: case 9: case 10: case 12: case 13: AccidentalSignStep(c, code, column, row); return;
    case 19:
      ClefOffset = cell.音符头 - 2;
      LineTonic = DegreeTonic(cell.升降记号);
      ClearKeyAccidentalsIn(c);
      return;
    case 32:
      if (RowFlags::InRange(row)) s.TieStates(row) = 1;
      return;
    case 33: CloseTie(c, row); return;
    case 34: VoltaStartStep(c, part, column, row, line); return;
    case 35: VoltaEndStep(c, part, column, row, line); return;
    case 96: BarRepeatStep(c, part, column, row, line); return;
    case 100: Sz(kAccentFactor) = c.Mode == CompileMode::Export ? 1.1f : Sz(kAccentPlayFactor); return;
    case 103:
      s.StaccatoPending = 1;
      s.TenutoPending = 0;
      return;
    case 105:
      s.TenutoPending = 1;
      s.StaccatoPending = 0;
      return;
    case 127: OctaveLineStep(c, -1); return;
    case 129: OctaveLineStep(c, 1); return;
    case 135: Sz(kOctaveMarkShift) = 1; return;
    case 137: Sz(kOctaveMarkShift) = -1; return;
    case 141: s.FermataPending = 1; return;
    default: break;
  }
  if (row == kBarRow && (code == 4 || (code >= 241 && code <= 251) || code == 253))
    BarLineStep(c, part, column, row, line);
}

}  // namespace

bool IsDegreeCode(int code) {
  switch (code) {
    case -6: case -5: case -3: case -2: case -1: case 1: case 2: case 3: case 20: return true;
    default: return false;
  }
}

bool IsCompiledNoteCode(int code) { return code == 5 || IsDegreeCode(code); }

void ScanColumnMarksIn(ScoreCompiler& c, int column, int row, int line) {
  CompilerState& s = c.State;
  if (row != 0 && row != kBarRow) return;
  for (const GridPlace& at : Cells.Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    const int r = at.Row;
    if (row == 0) {
      if (cell.符号类别 == 16) {
        s.TupletActive = 1;
        s.TupletNumber = cell.yingl;
      } else if (cell.符号类别 == 30) {
        CompileArcStartIn(c, column, r, line);
      }
    } else {
      if (cell.符号类别 == 17)
        s.TupletActive = 0;
      else if (cell.符号类别 == 31)
        CompileArcEndIn(c, column, r, line);
    }
  }
}

void ScanColumnMarks(int column, int row, int line) { ScanColumnMarksIn(PlaybackCompiler, column, row, line); }
void ScanColumnMarksMidi(int column, int row, int line) { ScanColumnMarksIn(ExportCompiler, column, row, line); }

void CompileStaffRowIn(ScoreCompiler& c, int part, int line) {
  CompilerState& s = c.State;
  if (!Cells.Contains(FirstColumn, kCountRow, line) || !Cells.Contains(ColumnsPerRow - 1, kCountRow, line)) return;
  // The export keeps the value of the note it timed last, also from an
  // earlier line, part or export.
  if (c.Mode == CompileMode::Playback) s.NoteUnit = 0;
  s.LineStartUnwrapped = s.UnwrappedBeatPosition;
  // A bar line that ends the pickup pass sends the walk back to the line's
  // first column once; a second request cannot come (the pass is over).
  for (;;) {
    if (Sz(kPickupPass) == 2) PickupRestart(c);
    s.RestartRequested = false;
    for (int column = FirstColumn; column <= ColumnsPerRow - 1 && !s.RestartRequested; ++column) {
      if (Cells.Read(column, kCountRow, line).符号类别 == 0) continue;
      // The column's marks are scanned as the walk reaches rows 0 and kBarRow;
      // only stored cells are visited (the others have nothing to dispatch
      // and no compiled value to clear).
      bool scanned0 = false, scanned45 = false;
      auto scanTo = [&](int row) {
        if (!scanned0 && row >= 0) ScanColumnMarksIn(c, column, 0, line), scanned0 = true;
        if (!scanned45 && row >= kBarRow) ScanColumnMarksIn(c, column, kBarRow, line), scanned45 = true;
      };
      for (const GridPlace& at : Cells.Occupied(line, line, column, column, kTopPitchRow, kBarRow)) {
        const int row = at.Row;
        scanTo(row);
        const int code = at.Cell.符号类别;
        if (code != 0) {
          Dispatch(c, part, column, row, line);
          if (s.RestartRequested) break;
        }
        if (row != kBarRow && !IsCompiledNoteCode(code)) {
          at.Cell.MidiKey = 0;
          at.Cell.Duration = 0;
        }
      }
      if (!s.RestartRequested) scanTo(kBarRow);
    }
    if (!s.RestartRequested) return;
  }
}

void CompileStaffRow(int part, int line) { CompileStaffRowIn(PlaybackCompiler, part, line); }
void CompileStaffRowForMidi(int part, int line) { CompileStaffRowIn(ExportCompiler, part, line); }

void CompileScoreIn(ScoreCompiler& c) {
  CompilerState& s = c.State;
  // 1. Fresh accidental, tie, counter and part-state tables.
  for (int r = RowFlags::Lower; r <= RowFlags::Upper; ++r) {
    s.KeySharps(r) = s.KeyDoubleSharps(r) = s.KeyFlats(r) = s.KeyDoubleFlats(r) = 0;
  }
  ClearMeasureAccidentalsIn(c);
  ResetTies(s);
  for (auto& counters : s.PartStateCounters) counters.fill(0);
  PartStateTable.Clear();
  s.TimedColumn.Fill(0);
  s.TimedLine.Fill(0);
  s.RowPitchesValid = false;
  // 2.
  Sz(kStartReturns) = 0;
  Sz(kDalSegnoJumps) = 0;
  Sz(kDaCapoJumps) = 0;
  s.ChordColumn = 0;
  s.ChordLine = 0;
  s.ChordStartBeat = 0;
  s.ChordStartUnwrapped = 0;
  s.OctaveLineShift = 0;
  // 3. The score's initial settings, with the programs sent.
  ApplyInitialMidiSettings(0);
  // 4. Every jump target the compiler does not write is the part's start.
  for (int part = 1; part <= kMaxParts; ++part)
    for (int block = 0; block <= 2; ++block)
      for (int number = 0; number <= 32; ++number)
        for (int kind = 0; kind <= 8; ++kind) {
          PartStateEntry& e = PartStateTable(kind, number, block, part);
          e.Column = static_cast<int16_t>(FirstColumn);
          e.Line = static_cast<int16_t>(part - 1);
        }
  // 5.
  s.OctaveBase = vb::CLng(Sz(kBaseOctave) + s.OctaveLineShift);
  Sz(kOctaveMarkShift) = 0;
  s.SavedOctaveBase = s.OctaveBase;
  s.BeatPosition = 0;
  // 6. Every line of every part.
  const int parts = PartCount();
  for (int part = 1; part <= parts; ++part) {
    ClefOffset = 0;
    LineTonic = 0;
    s.OctaveBase = s.SavedOctaveBase;
    s.OctaveLineShift = 0;
    ApplyInitialMidiSettings(1);
    Sz(kOctaveMarkShift) = 0;
    s.BeatPosition = 0;
    s.UnwrappedBeatPosition = 0;
    Sz(kPickupPass) = 1;
    s.TupletActive = 0;
    s.SlurActive = 0;
    s.TenutoPending = 0;
    s.FermataPending = 0;
    s.StaccatoPending = 0;
    ClearKeyAccidentalsIn(c);
    ClearMeasureAccidentalsIn(c);
    const int n = std::max(1, vb::CLng(Sz(kVoices)));
    for (int k = 0; k <= Sz(kLastLineIndex); k += n) CompileStaffRowIn(c, part, part + k - 1);
  }
}

void CompileScore() { CompileScoreIn(PlaybackCompiler); }
void CompileScoreForMidi() { CompileScoreIn(ExportCompiler); }
