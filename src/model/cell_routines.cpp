/*
 * Tests, edits and measures cells of the shared grid Cells, and resizes that grid. The code tests
 * and note values depend only on their arguments; the other cell routines work on Cells directly,
 * and those that change symbols leave the column's kCountRow count to their caller, except
 * LowerColumnCount and CarryLineStarts. GrowScoreLines has to run before CarryLineStarts fills the
 * new lines, since the latter stops at the grid's last line.
 */
#include "model/cell_routines.h"

#include <algorithm>
#include <utility>

#include "model/layout_values.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/undo_rings.h"
#include "model/window_hooks.h"
#include "platform/vb.h"

namespace {

// Digits of numbered notation (-1, 1, 2, 3) and staff notes (5).
bool IsNoteLike(int code) { return code == -1 || code == 1 || code == 2 || code == 3 || code == 5; }

}  // namespace

int32_t GridGrowing = 0;

// Code 253, the start mark NumberBars writes, passes here although NumberBars does not count it as
// a bar.
int IsBarLineCode(int code) {
  return (code == 4 || (code >= 241 && code <= 251) || code == 253) ? 1 : 0;
}

bool IsNoteCode(int code) { return code == 5; }

int IsOctaveDotCode(int code) { return (code >= 58 && code <= 63) ? 1 : 0; }

int IsDurationMarkCode(int code) { return (code >= 64 && code <= 69) ? 1 : 0; }

// The results are codes for NoteValueBeats: mark 65 gives 48, a quarter of a beat, and mark 68
// gives 4, three beats.
int DurationMarkValueCode(int markCode) {
  switch (markCode) {
    case 64: return 24;
    case 65: return 48;
    case 66: return 96;
    case 67: return 6;
    case 68: return 4;  // two dashes: three quarters
    case 69: return 3;
    default: return 12;
  }
}

bool ColumnHasNote(int column, int line) {
  for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r)
    if (IsNoteLike(Cells.Read(column, r, line).符号类别)) return true;
  return false;
}

bool LineHoldsContent(int line) {
  if (LineTexts.InRange(line) && !LineTexts(line).empty()) return true;
  if (!Cells.Contains(FirstColumn, kLineStartRow, line)) return false;
  for (const GridPlace& at : Cells.Occupied(line, line, Cells.ColumnLo(), Cells.ColumnHi(), kFirstRow, kBarRow)) {
    const int code = at.Cell.符号类别;
    if (code == 0) continue;
    if (code == 19 && at.Column == FirstColumn && at.Row == 5) continue;
    // This bar stands one column left of FirstColumn, where the scan from ColumnLo still meets it.
    if (code == 252 && at.Column == FirstColumn - 1 && at.Row == kBarRow) continue;
    if (code == 4 && at.Row == kBarRow) continue;
    return true;
  }
  return false;
}

int CountMelodyNotes(int column, int line, int melody) {
  // Only stored cells can count; a place outside the grid throws as reading
  // it does.
  Cells.Read(column, kTopPitchRow, line);
  int count = 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow))
    if (IsNoteLike(at.Cell.符号类别) && at.Cell.共旋律号 == melody) ++count;
  return count;
}

void SetColumnNoteValue(int column, int /*row*/, int line, int melody, int valueCode, int dots) {
  for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
    if (!IsNoteLike(Cells.Read(column, r, line).符号类别) || Cells.Read(column, r, line).共旋律号 != melody)
      continue;
    // The old value must be saved before the write, or undo would bring back the new one.
    SaveCellForUndo(column, r, line);
    ScoreCell& cell = Cells(column, r, line);
    cell.增减时线 = static_cast<uint8_t>(valueCode);
    cell.附点音符 = static_cast<uint8_t>(dots);
  }
}

void ClearCell(int column, int row, int line) {
  // A place without storage is empty already.
  if (&Cells.Read(column, row, line) == &kEmptyCell) return;
  CopyEditedFields(Cells(column, row, line), kEmptyCell);
}

void LowerColumnCount(int column, int line) {
  int16_t held = 0;
  for (const auto& at : std::as_const(Cells).Occupied(line, line, column, column, kFirstRow, kBarRow))
    held = static_cast<int16_t>(held + (at.Cell.符号类别 != 0));
  int16_t& count = Cells(column, kCountRow, line).符号类别;
  // A digit whose octave dot was never counted has count 1; taking out the dot gives max(0, 1) =
  // 1. The symbol must be cleared beforehand, or held still includes it.
  count = std::max(static_cast<int16_t>(count - 1), held);
}

void CopyCellTo(int targetColumn, int targetRow, int targetLine, int sourceColumn, int sourceRow,
                int sourceLine) {
  // A source place without storage reads as empty, so the copy then empties these fields of the
  // target.
  const ScoreCell& source = Cells.Read(sourceColumn, sourceRow, sourceLine);
  ScoreCell& target = Cells(targetColumn, targetRow, targetLine);
  if (&source == &target) return;
  target.符号类别 = source.符号类别;
  target.增减时线 = source.增减时线;
  target.附点音符 = source.附点音符;
  target.升降记号 = source.升降记号;
  target.高低音点 = source.高低音点;
  target.音符头 = source.音符头;
  target.文本串 = source.文本串;
  target.共组合标 = source.共组合标;
  target.共旋律号 = source.共旋律号;
}

Single NoteBeats(int column, int row, int line) { return NoteValueBeats(Cells.Read(column, row, line).增减时线); }

// Each listed code yields 12 / code: 24 gives 0.5 and 3 gives 4. An unlisted code, 0 included,
// counts as one beat.
Single NoteValueBeats(int code) {
  switch (code) {
    case 3: return 4.0f;
    case 4: return 3.0f;
    case 6: return 2.0f;
    case 12: return 1.0f;
    case 24: return 0.5f;
    case 48: return 0.25f;
    case 96: return 0.125f;
    case 192: return 0.0625f;
    default: return 1.0f;
  }
}

// In a triplet of quarters each note lasts 2/3 of a beat, so three fill two beats. On false, num
// and den stay as the caller set them.
bool TupletRatio(int count, int& num, int& den) {
  switch (count) {
    case 2: num = 3, den = 2; return true;
    case 3: num = 2, den = 3; return true;
    case 4: num = 3, den = 4; return true;
    case 5: num = 4, den = 5; return true;
    case 6: num = 4, den = 6; return true;
    case 7: num = 4, den = 7; return true;
    default: return false;
  }
}

void CreateScoreGrid() { Cells.Create(0, 59, 33); }

void RecreateScoreGrid() { Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, 32); }

bool GrowScoreLines(Single n) {
  // The line tables end at 2000 and the line map reaches 18 lines past the
  // last line in use, so no score may end after kMaxLastLine.
  const int32_t last = vb::CLng(n);
  if (last < 0 || last > kMaxLastLine) return false;
  Sz(kLastLineIndex) = n;
  GridGrowing = 1;
  Announce(WindowHooks.ScrollRange, vb::CInt(static_cast<double>(Sz(kLastLineIndex)) - 1), false);
  Cells.ResizeLines(vb::CLng(static_cast<double>(n) + 16));
  GridGrowing = 0;
  return true;
}

void CarryLineStarts(int32_t first, int32_t last, bool forUndo) {
  // At least 1, since a step of 0 would keep the search below on the same line for ever.
  const int32_t parts = std::max(1, vb::CLng(Sz(kVoices)));
  first = std::max(first, parts);
  last = std::min(last, Cells.LineHi());
  for (int32_t line = first; line <= last; ++line) {
    // The nearest line above in the part that has a line-start cell; the
    // lines are carried in order, so that is mostly the one a system up.
    int32_t from = line - parts;
    while (from >= 0 && Cells.Read(FirstColumn, kLineStartRow, from).符号类别 != 19) from -= parts;
    if (from < 0) continue;
    const ScoreCell& above = Cells.Read(FirstColumn, kLineStartRow, from);
    const uint8_t clef = above.音符头;
    const int16_t key = above.升降记号;
    // A line-start cell that a page gave the line while it stood past the
    // end (treble clef, no key) is replaced; the place holds nothing else.
    const int16_t code = Cells.Read(FirstColumn, kLineStartRow, line).符号类别;
    if (code != 0 && code != 19) continue;
    if (forUndo) {
      SaveCellForUndo(FirstColumn, kLineStartRow, line);
      SaveCellForUndo(FirstColumn, kCountRow, line);
    }
    ScoreCell& start = Cells(FirstColumn, kLineStartRow, line);
    // Only a newly filled place adds a symbol to the column; a replaced line start is already
    // counted.
    if (code == 0) Cells(FirstColumn, kCountRow, line).符号类别 += 1;
    start.符号类别 = 19;
    start.音符头 = clef;
    start.升降记号 = key;
  }
}
