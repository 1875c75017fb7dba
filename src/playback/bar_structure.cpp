// The bar-line half of the line walk: closing and checking a bar, the bar's
// change mark, the repeat, jump and volta map of the part, the bar-repeat
// sign and the pickup restart.

#include <algorithm>

#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"
#include "playback/bar_fields.h"
#include "playback/change_marks.h"
#include "playback/compile_state.h"
#include "playback/score_compiler.h"

namespace {


bool IsBarKind(int code) { return code == 4 || (code >= 241 && code <= 251) || code == 253; }

int& Counter(CompilerState& s, int counter, int part) {
  return s.PartStateCounters[static_cast<size_t>(counter)][static_cast<size_t>(std::clamp(part, 0, 16))];
}

// Writes a position into PartStateTable(kind, number, 1, part); numbers past
// the table's 66 are counted but not kept.
void Record(int kind, int number, int part, int column, int row, int line, bool clearFlag) {
  if (number < 0 || number > kMaxPartStateNumber || part < 0 || part > 16) return;
  PartStateEntry& e = PartStateTable(kind, number, 1, part);
  e.Column = static_cast<int16_t>(column);
  e.Row = static_cast<int16_t>(row);
  e.Line = static_cast<int16_t>(line);
  if (clearFlag) e.Flag = 0;
}

// The pickup test: while the part's pickup pass runs, the first bar line of
// these kinds asks for the line to be walked again with the upbeat preset.
bool PickupTest(ScoreCompiler& c) {
  if (Sz(kPickupPass) != 1) return false;
  Sz(kPickupShortfall) = Sz(kMetreNumerator) - c.State.BeatPosition;
  // Only a first bar that holds notes and is short is an upbeat; a full one
  // needs nothing, and a long or an empty one stays wrong.
  const Single beats = c.State.UnwrappedBeatPosition;
  c.State.UpbeatShortfall = beats > 0 && beats < Sz(kMetreNumerator) ? Sz(kMetreNumerator) - beats : 0;
  Sz(kPickupPass) = 2;
  c.State.RestartRequested = true;
  return true;
}

void CloseBar(ScoreCompiler& c, int column, int row, int line) {
  BarCheck(c, column, row, line);
  c.State.BeatPosition = 0;
  c.State.UnwrappedBeatPosition = 0;
  ClearMeasureAccidentalsIn(c);
}

void ApplyBarChangeMark(ScoreCompiler& c, int column, int row, int line) {
  ApplyChangeMark(column, row, line, 1);
  c.State.OctaveBase = vb::CLng(Sz(kBaseOctave) + c.State.OctaveLineShift);
}

void RepeatStartRecord(ScoreCompiler& c, int part, int column, int row, int line) {
  const int n = ++Counter(c.State, 1, part);
  ScoreCell& bar = Cells(column, row, line);
  bar.yingl = static_cast<uint8_t>(n & 0xFF);
  bar.音符头 = 0;
  Record(1, n, part, column, row, line, false);
}

// Pairs a repeat end with the latest repeat start of the part that no earlier
// repeat end has taken; 0 when there is none.
int PairRepeat(ScoreCompiler& c, int part) {
  for (int k = std::min(Counter(c.State, 1, part), kMaxPartStateNumber); k >= 1; --k) {
    const PartStateEntry& e = PartStateTable(1, k, 1, part);
    if (!Cells.Contains(e.Column, kBarRow, e.Line)) continue;
    ScoreCell& start = Cells(e.Column, kBarRow, e.Line);
    if (start.音符头 == 0) {
      start.音符头 = 1;
      return k;
    }
  }
  return 0;
}

void RepeatEnd(ScoreCompiler& c, int part, int column, int row, int line, bool endAndStart) {
  ScoreCell& bar = Cells(column, row, line);
  const int k = PairRepeat(c, part);
  if (k != 0) {
    if (endAndStart)
      SetPairedRepeatStart(bar, k);
    else
      bar.音符头 = static_cast<uint8_t>(k & 0xFF);
  }
  const int m = ++Counter(c.State, 2, part);
  if (endAndStart)
    SetRepeatEndNumber(bar, m);
  else
    bar.yingl = static_cast<uint8_t>(m & 0xFF);
  Record(2, m, part, column, row, line, true);
}

// The short check of the return-to-start bar line.
void ShortCheck(ScoreCompiler& c, ScoreCell& bar) {
  const Single beats = c.State.UnwrappedBeatPosition;
  bar.Velocity = (beats != Sz(kMetreNumerator) && beats != 0) ? 1 : 0;
}

// The fill mode's whole rest for an empty bar: in row 23 of the bar's middle
// column (between its bar line and the bar line before it, or the line's
// clef and key), where the drawing centres it in its bar; only into an
// empty cell of a bar at least two columns wide.
void FillEmptyBar(int column, int line) {
  int before = FirstColumn;
  for (int c = column - 1; c >= FirstNoteColumn; --c)
    if (Cells.Contains(c, kBarRow, line) && IsBarKind(Cells.Read(c, kBarRow, line).符号类别)) {
      before = c;
      break;
    }
  if (column - before < 2 || column - 2 < FirstNoteColumn) return;
  const int restColumn = std::max((before + column) / 2, FirstNoteColumn);
  if (!Cells.Contains(restColumn, 23, line)) return;
  ScoreCell& rest = Cells(restColumn, 23, line);
  if (rest.符号类别 != 0) return;
  rest.符号类别 = 5;
  rest.音符头 = 2;
  rest.yingl = 0;
  rest.增减时线 = 3;
  rest.共旋律号 = 0;
  ScoreCell& count = Cells(restColumn, kCountRow, line);
  count.符号类别 = static_cast<int16_t>(count.符号类别 + 1);
}

}  // namespace

void BarCheck(ScoreCompiler& c, int column, int row, int line) {
  CompilerState& s = c.State;
  s.VoiceSelection = 0;
  // The export checks nothing: it writes no flag, no print mark and no rest.
  if (c.Mode == CompileMode::Export) return;
  ScoreCell& cell = Cells(column, row, line);
  if (PrintFlag != 0) {
    ScoreCell* systemStart =
        Cells.Contains(FirstColumn - 1, kBarRow, line) ? &Cells(FirstColumn - 1, kBarRow, line) : nullptr;
    if (s.UnwrappedBeatPosition == 0 && Cells.Read(column, kBarRow, line).Duration != 1) {
      cell.Velocity = 2;
      if (systemStart && systemStart->Velocity != 1) systemStart->Velocity = 2;
    } else {
      cell.Velocity = 0;
      if (systemStart) systemStart->Velocity = 1;
    }
    return;
  }
  if (s.UnwrappedBeatPosition != Sz(kMetreNumerator)) {
    cell.Velocity = 1;
    if (s.UnwrappedBeatPosition == 0 && FillRestsFlag == 1) FillEmptyBar(column, line);
  } else {
    cell.Velocity = 0;
  }
}

void BarLineStep(ScoreCompiler& c, int part, int column, int row, int line) {
  CompilerState& s = c.State;
  ScoreCell& bar = Cells(column, row, line);
  const bool exporting = c.Mode == CompileMode::Export;
  // The export chooses the staff voice anew before these kinds test for the
  // end of the pickup pass.
  switch (bar.符号类别) {
    case 244: case 247: case 248: case 250: case 251:
      if (exporting) s.VoiceSelection = 0;
      break;
    default: break;
  }
  switch (bar.符号类别) {
    case 4: {
      if (PickupTest(c)) return;
      CloseBar(c, column, row, line);
      if (part >= 0 && part <= 16) {
        PartStateEntry& latest = PartStateTable(12, 1, 1, part);
        PartStateEntry& before = PartStateTable(12, 2, 1, part);
        before.Column = latest.Column;
        before.Line = latest.Line;
        latest.Column = static_cast<int16_t>(column);
        latest.Line = static_cast<int16_t>(line);
      }
      ApplyBarChangeMark(c, column, row, line);
      return;
    }
    case 241:
      if (PickupTest(c)) return;
      CloseBar(c, column, row, line);
      if (Sz(kPickupPass) == 0) RepeatStartRecord(c, part, column, row, line);
      ApplyBarChangeMark(c, column, row, line);
      return;
    case 242:
      CloseBar(c, column, row, line);
      if (Sz(kPickupPass) == 0) RepeatEnd(c, part, column, row, line, false);
      ApplyBarChangeMark(c, column, row, line);
      return;
    case 243:
      if (exporting) {
        s.VoiceSelection = 0;
        Record(3, 0, part, column, row, line, false);
        return;
      }
      ShortCheck(c, bar);
      s.UnwrappedBeatPosition = 0;
      ClearMeasureAccidentalsIn(c);
      Record(3, 0, part, column, row, line, false);
      return;
    case 244:
      if (PickupTest(c)) return;
      CloseBar(c, column, row, line);
      Record(4, 0, part, column, row, line, false);
      ApplyBarChangeMark(c, column, row, line);
      return;
    case 245:
    case 246:
      CloseBar(c, column, row, line);
      Record(bar.符号类别 == 245 ? 5 : 6, 0, part, column, row, line, true);
      ApplyBarChangeMark(c, column, row, line);
      return;
    case 247:
      if (PickupTest(c)) return;
      CloseBar(c, column, row, line);
      Record(7, 0, part, column, row, line, false);
      ApplyBarChangeMark(c, column, row, line);
      return;
    case 248:
    case 250:
    case 251:
      if (PickupTest(c)) return;
      CloseBar(c, column, row, line);
      ApplyBarChangeMark(c, column, row, line);
      return;
    case 249:
      if (!exporting && PickupTest(c)) return;
      CloseBar(c, column, row, line);
      ApplyBarChangeMark(c, column, row, line);
      if (Sz(kPickupPass) == 0) {
        RepeatEnd(c, part, column, row, line, true);
        RepeatStartRecord(c, part, column, row, line);
      }
      return;
    case 253:
      if (exporting) s.VoiceSelection = 0;
      ApplyBarChangeMark(c, column, row, line);
      return;
    default: return;
  }
}

void VoltaStartStep(ScoreCompiler& c, int part, int column, int row, int line) {
  const int n = ++Counter(c.State, 9, part);
  Cells(column, kBarRow, line).音符头 = static_cast<uint8_t>(n & 0xFF);
  Record(9, n, part, column, row, line, true);
}

void VoltaEndStep(ScoreCompiler& c, int part, int column, int row, int line) {
  const int n = ++Counter(c.State, 10, part);
  ScoreCell& bar = Cells(column, kBarRow, line);
  bar.yingl = static_cast<uint8_t>(n & 0xFF);
  bar.音符头 = 0;
  Record(10, n, part, column, row, line, false);
}

void BarRepeatStep(ScoreCompiler&, int part, int column, int row, int line) {
  ScoreCell& sign = Cells(column, row, line);
  sign.yingl = 1;
  if (part < 0 || part > 16) return;
  const PartStateEntry& before = PartStateTable(12, 2, 1, part);
  sign.Velocity = static_cast<uint8_t>(before.Column & 0xFF);
  sign.SoundLength = before.Line;
}

void PickupRestart(ScoreCompiler& c) {
  CompilerState& s = c.State;
  for (int r = RowFlags::Lower; r <= RowFlags::Upper; ++r)
    s.KeySharps(r) = s.KeyDoubleSharps(r) = s.KeyFlats(r) = s.KeyDoubleFlats(r) = 0;
  ClearMeasureAccidentalsIn(c);
  s.TieStates.Fill(0);
  s.TieRecords.Fill(TieRecord{});
  for (auto& counters : s.PartStateCounters) counters.fill(0);
  s.OctaveLineShift = 0;
  s.ChordColumn = 0;
  s.ChordLine = 0;
  s.ChordStartBeat = 0;
  s.ChordStartUnwrapped = 0;
  s.BeatPosition = Sz(kPickupShortfall);
  s.UnwrappedBeatPosition = static_cast<Single>(s.LineStartUnwrapped + s.UpbeatShortfall);
  Sz(kPickupPass) = 0;
}
