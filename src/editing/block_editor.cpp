// Block copy, paste and block delete.
#include "editing/block_editor.h"

#include <string>

#include "editing/block_cells.h"
#include "editing/tool_state.h"
#include "model/editor_modes.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "model/window_hooks.h"
#include "engraving/redraw_score.h"
#include "model/new_score.h"
#include "platform/message_box.h"
#include "platform/vb.h"

// Filled by Copyn and Copyn2 and read by Writen and Writen2. Sz(kCopyCount) tells how many entries
// belong to the latest copy, so the two must stay in step.
BlockCopyBuffer CopyBuffer;
// Kuaifz and Kuaifz2 use this without a null test, so it must be set before either runs.
std::unique_ptr<EditCopy> BlockEditor;

namespace {

constexpr int kRows = BlockCopyBuffer::kLastRow - BlockCopyBuffer::kFirstRow + 1;

const PackedCell& EmptyPackedCell() {
  static const PackedCell empty;
  return empty;
}

// A copy ends once a column brings the entries to this number or more.
int EntryLimit() { return (ColumnsPerRow - FirstColumn) * 128; }

// Copies rows -3..57 of a grid column into a buffer entry.
void CopyColumnInto(int entry, int column, int line) {
  const ScoreGrid& grid = Cells;
  for (int r = BlockCopyBuffer::kFirstRow; r <= BlockCopyBuffer::kLastRow; ++r)
    CopyBuffer.Put(entry, r) = PackCell(grid(column, r, line));
}

// Writes a buffer entry into rows -3..57 of a grid column.
void PasteEntry(int entry, int column, int line) {
  for (int r = BlockCopyBuffer::kFirstRow; r <= BlockCopyBuffer::kLastRow; ++r)
    PutCell(column, r, line, CopyBuffer(entry, r));
}

// Looks at symbol codes alone; an entry whose other fields are set but whose codes are all 0
// counts as empty.
bool EntryHoldsSymbol(int entry) {
  for (int r = BlockCopyBuffer::kFirstRow; r <= BlockCopyBuffer::kLastRow; ++r)
    if (CopyBuffer(entry, r).符号类别 != 0) return true;
  return false;
}

// Written straight into the grid without an undo record, so marking a block opens no undo step.
void Mark(int column, int line) { Cells(column, kCopyMarkRow, line).符号类别 = 1; }

bool LineInGrid(int line) { return line >= 0 && Cells.Contains(FirstColumn, kCopyMarkRow, line); }

}  // namespace

void BlockCopyBuffer::Clear() {
  columns_.clear();
  Voices = 0;
  Mode = 0;
}

// Entries count from 1. Reading outside the stored entries or rows answers a shared empty cell, so
// pasting such an entry clears its target column.
const PackedCell& BlockCopyBuffer::operator()(int entry, int row) const {
  if (entry < 1 || entry > static_cast<int>(columns_.size()) || row < kFirstRow || row > kLastRow)
    return EmptyPackedCell();
  return columns_[static_cast<size_t>(entry - 1)][static_cast<size_t>(row - kFirstRow)];
}

// Writing past the end grows the buffer, filling skipped entries with empty columns. Unlike
// reading, a place out of range throws; Unbounded lifts only the upper entry limit.
PackedCell& BlockCopyBuffer::Put(int entry, int row) {
  if (entry < 1 || (entry > kLastEntry && !Unbounded) || row < kFirstRow || row > kLastRow)
    throw std::out_of_range("copy buffer entry " + std::to_string(entry) + " row " + std::to_string(row));
  while (static_cast<int>(columns_.size()) < entry) columns_.emplace_back(kRows);
  return columns_[static_cast<size_t>(entry - 1)][static_cast<size_t>(row - kFirstRow)];
}

// Line indexes start at 0, so the number of lines shown is the last permitted index plus one.
void ReportScoreTooLong() {
  MsgBox("乐曲将超过最大行数（" + std::to_string(kMaxLastLine + 1) + "行），本次操作未执行。", kOkOnly + kExclamation);
}

void ClearCopyMarks() {
  const int last = vb::CLng(Sz(kLastLineIndex));
  for (int line = 0; line <= last; ++line) {
    if (!LineInGrid(line)) break;
    for (const GridPlace& at : Cells.Occupied(line, line, FirstColumn, ColumnsPerRow, kCopyMarkRow, kCopyMarkRow)) at.Cell.符号类别 = 0;
  }
}

// Copies every voice of each column before moving on, so the voices lie interleaved: with 2
// voices, entries 1 and 2 are the first column, 3 and 4 the next. Writen relies on this order.
void EditCopy::Copyn() {
  ClearCopyMarks();
  CopyBz = 1;
  Sz(kBlockMarked) = 1;
  CopyBuffer.Voices = static_cast<uint8_t>(vb::CLng(Sz(kVoices)) & 0xFF);
  CopyBuffer.Mode = static_cast<uint8_t>(vb::CLng(Sz(kCopyMode)) & 0xFF);

  const int voices = VoicesPerSystem();
  const int wrap = WrapColumn();
  const int endColumn = vb::CLng(Sz(kBlockEndColumn));
  const int endSystem = SystemStart(vb::CLng(Sz(kBlockEndLine)));
  int system = SystemStart(vb::CLng(Sz(kBlockStartLine)));
  int column = vb::CLng(Sz(kBlockStartColumn));
  int count = 0;
  while (column >= FirstColumn && column <= ColumnsPerRow && LineInGrid(system + voices - 1)) {
    for (int line = system; line <= system + voices - 1; ++line) {
      ++count;
      CopyColumnInto(count, column, line);
      Mark(column, line);
    }
    if ((column >= endColumn && system >= endSystem) || (!CopyBuffer.Unbounded && count >= EntryLimit())) break;
    ++column;
    if (column > ColumnsPerRow) {
      column = wrap;
      system += voices;
    }
  }
  Sz(kCopyCount) = static_cast<Single>(count);
  RedrawWholePage();
}

// Copies a single voice, one entry a column. On wrapping it steps by the number of voices, which
// lands on the same voice of the next system.
void EditCopy::Copyn2() {
  ClearCopyMarks();
  Sz(kBlockMarked) = 1;
  CopyBuffer.Voices = static_cast<uint8_t>(vb::CLng(Sz(kVoices)) & 0xFF);
  CopyBuffer.Mode = static_cast<uint8_t>(vb::CLng(Sz(kCopyMode)) & 0xFF);

  const ScoreGrid& grid = Cells;
  const int voices = VoicesPerSystem();
  const int wrap = WrapColumn();
  const int endColumn = vb::CLng(Sz(kBlockEndColumn));
  const int endLine = vb::CLng(Sz(kBlockEndLine));
  int line = vb::CLng(Sz(kBlockStartLine));
  int column = vb::CLng(Sz(kBlockStartColumn));
  int count = 0;
  while (column >= FirstColumn && column <= ColumnsPerRow && LineInGrid(line)) {
    ++count;
    // A bar line or repeat sign is not copied: its entry stays empty.
    if (grid(column, kBarRow, line).符号类别 == 0) CopyColumnInto(count, column, line);
    Mark(column, line);
    if ((column >= endColumn && line >= endLine) || count >= EntryLimit()) break;
    ++column;
    if (column > ColumnsPerRow) {
      column = wrap;
      line += voices;
    }
  }
  Sz(kCopyCount) = static_cast<Single>(count);
  RedrawWholePage();
}

// Writes the entries from the active column on, overwriting what stands there. It wraps before
// column ColumnsPerRow, so that last column is never written, and it stops at the score's last
// line even when entries are left over.
void EditCopy::Writen() {
  const int voices = VoicesPerSystem();
  const int wrap = WrapColumn();
  const int total = vb::CLng(Sz(kCopyCount));
  if (total <= 0) return;
  int system = SystemStart(vb::CLng(Sz(kActLine)));
  int column = vb::CLng(Sz(kActColumn));
  int entry = 0;
  if (column < FirstColumn || column > ColumnsPerRow - 1 || system < 0) return;
  while (system + voices - 1 <= Sz(kLastLineIndex) && LineInGrid(system + voices - 1)) {
    for (int line = system; line <= system + voices - 1; ++line) {
      ++entry;
      // The total need not fill the last column: with 4 entries and 3 voices, the second column
      // takes entry 4 and its other two voices stay as they are.
      if (entry <= total) PasteEntry(entry, column, line);
    }
    if (entry >= total) return;
    ++column;
    if (column > ColumnsPerRow - 1) {
      column = wrap;
      system += voices;
    }
  }
}

// Pastes one voice around the bar lines already in the target. With targets 10 free, 11 a bar line
// and 12 free, entry 1 goes to 10; an entry 2 with symbols waits and goes to 12, while an empty
// one is spent on 11 and entry 3 goes to 12.
void EditCopy::Writen2() {
  const ScoreGrid& grid = Cells;
  const int voices = VoicesPerSystem();
  const int wrap = WrapColumn();
  const int total = vb::CLng(Sz(kCopyCount));
  if (total <= 0) return;
  int line = vb::CLng(Sz(kActLine));
  int column = vb::CLng(Sz(kActColumn));
  int entry = 0;
  if (column < FirstColumn || column > ColumnsPerRow - 1 || line < 0) return;
  while (line <= Sz(kLastLineIndex) && LineInGrid(line)) {
    ++entry;
    if (grid(column, kBarRow, line).符号类别 != 0) {
      // The target column holds a bar line: an entry with symbols waits for
      // the next column; an empty one (a bar line of the source) is used up.
      if (EntryHoldsSymbol(entry)) --entry;
    } else {
      PasteEntry(entry, column, line);
    }
    // Tested after a held-back entry has been given back, so the last entry still gets its turn in
    // a later column.
    if (entry >= total) return;
    ++column;
    if (column > ColumnsPerRow - 1) {
      column = wrap;
      line += voices;
    }
  }
}

void Kuaifz(int32_t& mode) {
  // Asked before anything moves, so a refused paste leaves score and undo rings untouched.
  if (!AllVoiceInsertFits()) {
    ReportScoreTooLong();
    return;
  }
  // Last line and scroll range are taken before Yidongn, since the undo step needs the values from
  // both before and after the shift.
  const Single lastLine = Sz(kLastLineIndex);
  const int scrollMax = ShownScrollMaximum();
  if (mode == 0) OpenStepAtFirstChange();
  BlockEditor->Yidongn();
  BlockEditor->Writen();
  if (CloseStepAtFirstChange()) {
    Sz(kScoreModified) = 1;
    // The lines the paste's shift added go and come back with its cells.
    Ctrlz* step = UndoRing[static_cast<size_t>(Sz(kUndoIndex))].get();
    if (mode == 0 && Sz(kLastLineIndex) != lastLine && step)
      step->KeepLastLines(lastLine, Sz(kLastLineIndex), scrollMax, ShownScrollMaximum());
  }
  if (mode == 1) ResetUndoRing();
  RedrawWholePage();
}

// Overwrites in place with no shift, so it adds no lines and needs no check of the score's length.
void Kuaifz2() {
  OpenStepAtFirstChange();
  BlockEditor->Writen2();
  if (CloseStepAtFirstChange()) Sz(kScoreModified) = 1;
  RedrawWholePage();
}

void DeleteMarkedBlock() {
  if (Sz(kBlockMarked) != 1) return;
  const ScoreGrid& grid = Cells;
  const int voices = VoicesPerSystem();
  const int lastSystem = static_cast<int>(vb::Fix(Sz(kLastLineIndex) / voices));
  const bool oneVoice = Sz(kCopyMode) == 2;
  OpenStepAtFirstChange();
  for (int s = 0; s <= lastSystem; ++s) {
    for (int line = s * voices; line <= s * voices + voices - 1; ++line) {
      if (!LineInGrid(line)) continue;
      // Column ColumnsPerRow is left out, so it keeps its contents even when marked. Dropped
      // columns are only emptied; nothing moves up to close the gap.
      for (int c = FirstColumn; c <= ColumnsPerRow - 1; ++c) {
        if (grid(c, kCopyMarkRow, line).符号类别 != 1) continue;
        // In copy mode 2 a marked bar line or repeat sign stays, together with the rest of its
        // column.
        if (oneVoice && grid(c, kBarRow, line).符号类别 != 0) continue;
        DropColumn(c, line);
      }
    }
  }
  if (CloseStepAtFirstChange()) Sz(kScoreModified) = 1;
  RedrawWholePage();
}
