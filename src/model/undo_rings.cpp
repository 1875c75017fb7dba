/*
 * Saves what an action is about to change in the score grid and puts it back on undo or redo.
 * BeginUndoStep opens a step in UndoRing, the two Save functions append records to it, and
 * UndoStep or RedoStep picks a step, sets its Ctrlbz and runs Back. During an undo, Back also
 * joins the overwritten state to a step of RedoRing, which a later redo plays back. The ring
 * positions live in Sz, so a save must come after BeginUndoStep and before the cells are written.
 */
#include "model/undo_rings.h"

#include <bit>
#include <new>
#include <type_traits>

#include "model/cell_routines.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/window_hooks.h"
#include "platform/vb.h"

// One slot is the floor that UndoStep does not restore, so at most 30 steps can be taken back.
std::array<std::unique_ptr<Ctrlz>, 31> UndoRing;
std::array<std::unique_ptr<Ctrlz>, 31> RedoRing;

namespace {

int RingPos(int index) { return static_cast<int>(Sz(index)); }

// The rings start with null slots, hence the creation on first use; at() throws for a slot outside
// 0..30.
Ctrlz& Slot(std::array<std::unique_ptr<Ctrlz>, 31>& ring, int slot) {
  auto& p = ring.at(static_cast<size_t>(slot));
  if (!p) p = std::make_unique<Ctrlz>();
  return *p;
}

}  // namespace

void SetUndoEnabled(bool on) { Announce(WindowHooks.UndoAvailable, on); }

void SetRedoEnabled(bool on) { Announce(WindowHooks.RedoAvailable, on); }

// A record as a step keeps it. The eleven edited fields keep their names
// (ForEachEditedField copies them); the text is its number among the step's
// texts.
struct TextNumber {
  uint32_t n = 0;  // 0: no text, else 1 + index in texts_
};

// columnMove tells which union member is live: fields when false, move when true. Reading the
// other one is undefined.
struct Ctrlz::Packed {
  struct Fields {
    int16_t 符号类别 = 0;
    int16_t 升降记号 = 0;
    int16_t 高低音点 = 0;
    uint8_t yingl = 0;
    uint8_t 音符头 = 0;
    uint8_t 增减时线 = 0;
    uint8_t 共组合标 = 0;
    uint8_t 共颠倒标 = 0;
    uint8_t 附点音符 = 0;
    uint8_t 共旋律号 = 0;
    TextNumber 文本串;
  };
  struct Move {
    int16_t toLine = 0;
    uint8_t toColumn = 0;
    uint64_t rows = 0;
  };
  bool columnMove = false;
  uint8_t column = 0;
  int8_t row = 0;
  int16_t line = 0;
  int16_t firstShownLine = 0;
  union {
    Fields fields;
    Move move;
  };
  Packed() : fields() {}
};


Ctrlz::Ctrlz() : records_(std::make_unique<std::deque<Packed>>()) {}
// Defaulted here because destroying the deque needs the complete Packed.
Ctrlz::~Ctrlz() = default;

void Ctrlz::Join(int32_t x, int32_t y, int32_t Line, const ScoreCell& cell) {
  // An ordinary save ends a run of undos and redos, so the next undo marks kUndoNewest anew. Joins
  // that Back makes, with kUndoRestoring at 1, leave the kind alone.
  if (Sz(kUndoRestoring) == 0) Sz(kUndoRestoreKind) = 0;
  Packed r;
  r.column = static_cast<uint8_t>(x & 0xFF);
  r.row = static_cast<int8_t>(y);
  r.line = static_cast<int16_t>(Line);
  r.firstShownLine = vb::CInt(Sz(kFirstShown));
  ForEachEditedField(r.fields, cell, [this](auto& to, const auto& from) {
    if constexpr (std::is_same_v<std::decay_t<decltype(to)>, TextNumber>) {
      // An empty text keeps n at 0; the first stored text gets n = 1 and sits in texts_[0].
      if (from.empty()) return;
      texts_.push_back(from.str());
      to.n = static_cast<uint32_t>(texts_.size());
    } else {
      to = from;
    }
  });
  records_->push_back(r);
  count = static_cast<int32_t>(records_->size());
}

void Ctrlz::JoinColumnMove(int32_t column, int32_t line, int32_t toColumn, int32_t toLine, uint64_t rows) {
  if (Sz(kUndoRestoring) == 0) Sz(kUndoRestoreKind) = 0;
  Packed r;
  r.columnMove = true;
  r.column = static_cast<uint8_t>(column & 0xFF);
  r.line = static_cast<int16_t>(line);
  r.firstShownLine = vb::CInt(Sz(kFirstShown));
  // The constructor made fields the live member; placement new makes it move.
  new (&r.move) Packed::Move{static_cast<int16_t>(toLine), static_cast<uint8_t>(toColumn & 0xFF), rows};
  records_->push_back(r);
  count = static_cast<int32_t>(records_->size());
}

UndoRecord Ctrlz::Record(int i) const {
  // Index 0 becomes a huge size_t here, so at() throws.
  const Packed& p = records_->at(static_cast<size_t>(i - 1));
  UndoRecord r;
  r.Column = p.column;
  r.Line = p.line;
  r.FirstShownLine = p.firstShownLine;
  if (p.columnMove) {
    r.IsColumnMove = true;
    r.ToColumn = p.move.toColumn;
    r.ToLine = p.move.toLine;
    r.Rows = p.move.rows;
    return r;
  }
  r.Row = p.row;
  ForEachEditedField(r, p.fields, [this](auto& to, const auto& from) {
    if constexpr (std::is_same_v<std::decay_t<decltype(from)>, TextNumber>) {
      if (from.n != 0) to = texts_[from.n - 1];
    } else {
      to = from;
    }
  });
  return r;
}

void Ctrlz::Restore(const Packed& p, Ctrlz* redo) const {
  const int c = p.column, l = p.line;
  if (p.columnMove) {
    const int to = p.move.toColumn, toLine = p.move.toLine;
    // What taking the move back overwrites is the move the other way.
    if (redo) redo->JoinColumnMove(to, toLine, c, l, p.move.rows);
    // Each turn handles the lowest set bit and then clears it: rows 0b1010 gives kFirstRow + 1,
    // then kFirstRow + 3, then ends.
    for (uint64_t rows = p.move.rows; rows != 0; rows &= rows - 1) {
      const int r = std::countr_zero(rows) + kFirstRow;
      // The grid may have been made smaller since the step was saved: the
      // rows whose places no longer exist are left out.
      if (!Cells.Contains(c, r, l) || !Cells.Contains(to, r, toLine)) continue;
      MoveEditedFields(Cells(c, r, l), Cells(to, r, toLine));
    }
    return;
  }
  const int r = p.row;
  // A record of a cell that no longer exists is skipped.
  if (!Cells.Contains(c, r, l)) return;
  // The cell must be read before the loop below overwrites it, or redo would get the restored
  // values.
  if (redo) redo->Join(c, r, l, Cells.Read(c, r, l));
  ForEachEditedField(Cells(c, r, l), p.fields, [this](auto& to, const auto& from) {
    if constexpr (std::is_same_v<std::decay_t<decltype(from)>, TextNumber>) {
      // Number 0 means the cell had no text when saved, so a text entered since is removed.
      if (from.n != 0) to = texts_[from.n - 1];
      else to.clear();
    } else {
      to = from;
    }
  });
}

void Ctrlz::KeepLastLines(Single before, Single after, int scrollBefore, int scrollAfter) {
  lastLinesKept_ = true;
  lastLineBefore_ = before;
  lastLineAfter_ = after;
  scrollBefore_ = scrollBefore;
  scrollAfter_ = scrollAfter;
}

// Going newest first, a cell saved twice in the step ends with its oldest values. With no redo
// step, nothing is joined.
void Ctrlz::RestoreCells() const {
  for (auto it = records_->rbegin(); it != records_->rend(); ++it) Restore(*it, nullptr);
}

void Ctrlz::Back() {
  if (count == 0) return;
  if (Ctrlbz == 1) {
    // Only the first undo of a run marks the newest step: undoing 5, then 4, leaves kUndoNewest at
    // 5, and redo can climb back to 5.
    if (Sz(kUndoRestoreKind) != 1 && Sz(kUndoRestoreKind) != 2) Sz(kUndoNewest) = Sz(kUndoIndex);
    Sz(kUndoRestoreKind) = 1;
  } else if (Ctrlbz == 2) {
    Sz(kUndoRestoreKind) = 2;
  } else {
    Sz(kUndoRestoreKind) = 0;
  }
  Sz(kUndoRestoring) = 1;

  // UndoStep has already moved kRedoIndex to a fresh step. A redo joins nothing, since the undo
  // step it repeats still holds its records in UndoRing.
  Ctrlz* redo = Ctrlbz == 1 ? &Slot(RedoRing, RingPos(kRedoIndex)) : nullptr;
  // A step done again first gives the score the lines its cells go to.
  if (lastLinesKept_ && Ctrlbz == 2 && Sz(kLastLineIndex) == lastLineBefore_) {
    GrowScoreLines(lastLineAfter_);
    if (scrollAfter_ >= 0) Announce(WindowHooks.ScrollRange, scrollAfter_, false);
  }
  for (auto it = records_->rbegin(); it != records_->rend(); ++it) Restore(*it, redo);
  if (lastLinesKept_ && Ctrlbz == 1 && Sz(kLastLineIndex) == lastLineAfter_) {
    GrowScoreLines(lastLineBefore_);
    if (scrollBefore_ >= 0) Announce(WindowHooks.ScrollRange, scrollBefore_, false);
    // The same pair is handed on unswapped, because the redo branch above compares with the line
    // before and grows to the line after.
    redo->KeepLastLines(lastLineBefore_, lastLineAfter_, scrollBefore_, scrollAfter_);
  }

  // Scroll back to where the newest record was saved (for a column move,
  // where its cells went), unless its line is already the second, third or
  // fourth shown line.
  const Packed& newest = records_->back();
  const double d = (newest.columnMove ? newest.move.toLine : newest.line) - Sz(kFirstShown);
  if (d >= 4 || d <= 0) {
    Sz(kFirstShown) = newest.firstShownLine;
    Announce(WindowHooks.ScrollTo, newest.firstShownLine);
  }

  Announce(WindowHooks.CellsRestored);
  Ctrlbz = 0;
  Sz(kUndoRestoring) = 0;
}

// The positions in Sz are left as they are; the empty slots, with count 0, are enough to make
// UndoStep and RedoStep return.
void ResetUndoRing() {
  for (size_t i = 0; i <= 30; ++i) {
    UndoRing[i] = std::make_unique<Ctrlz>();
    RedoRing[i] = std::make_unique<Ctrlz>();
  }
  SetUndoEnabled(false);
  SetRedoEnabled(false);
}

void BeginUndoStep() {
  SetUndoEnabled(true);
  SetRedoEnabled(false);
  int index = RingPos(kUndoIndex) + 1;
  if (index > 30) index = 0;
  Sz(kUndoIndex) = static_cast<Single>(index);
  UndoRing[static_cast<size_t>(index)] = std::make_unique<Ctrlz>();
  // The new step has reached the floor, so the floor moves on one slot and the step there can no
  // longer be undone.
  if (index == RingPos(kUndoOldest)) {
    int oldest = RingPos(kUndoOldest) + 1;
    if (oldest > 30) oldest = 0;
    Sz(kUndoOldest) = static_cast<Single>(oldest);
  }
  // Blocks redo after a new action even though RedoRing may still hold older steps.
  Sz(kUndoNewest) = Sz(kUndoIndex);
}

void SaveCellForUndo(int32_t column, int32_t row, int32_t line) {
  Ctrlz& step = Slot(UndoRing, RingPos(kUndoIndex));
  step.Join(column, row, line, Cells.Read(column, row, line));
}

void SaveColumnMoveForUndo(int32_t column, int32_t line, int32_t toColumn, int32_t toLine, uint64_t rows) {
  Slot(UndoRing, RingPos(kUndoIndex)).JoinColumnMove(column, line, toColumn, toLine, rows);
}

void UndoStep() {
  if (RingPos(kUndoIndex) == RingPos(kUndoOldest) || Slot(UndoRing, RingPos(kUndoIndex)).count == 0)
    return;
  SetRedoEnabled(true);
  // The redo slot has to be ready before Back runs, as Back finds it through kRedoIndex.
  int redo = RingPos(kRedoIndex) + 1;
  if (redo > 30) redo = 0;
  Sz(kRedoIndex) = static_cast<Single>(redo);
  RedoRing[static_cast<size_t>(redo)] = std::make_unique<Ctrlz>();

  Ctrlz& step = Slot(UndoRing, RingPos(kUndoIndex));
  step.Ctrlbz = 1;
  step.Back();

  // The undone step stays in its slot, so it can be undone again after a redo.
  int index = RingPos(kUndoIndex) - 1;
  if (index < 0) index = 30;
  Sz(kUndoIndex) = static_cast<Single>(index);
  if (index == RingPos(kUndoOldest) || Slot(UndoRing, index).count == 0) SetUndoEnabled(false);
}

void RedoStep() {
  if (RingPos(kUndoIndex) == RingPos(kUndoNewest) || Slot(RedoRing, RingPos(kRedoIndex)).count == 0)
    return;
  SetUndoEnabled(true);
  {
    Ctrlz& step = Slot(RedoRing, RingPos(kRedoIndex));
    step.Ctrlbz = 2;
    step.Back();
  }
  // The used redo step is emptied, then the redo position goes back while the undo position goes
  // forward, mirroring UndoStep.
  RedoRing[static_cast<size_t>(RingPos(kRedoIndex))] = std::make_unique<Ctrlz>();

  int redo = RingPos(kRedoIndex) - 1;
  int index = RingPos(kUndoIndex) + 1;
  if (index > 30) index = 0;
  if (redo < 0) redo = 30;
  Sz(kRedoIndex) = static_cast<Single>(redo);
  Sz(kUndoIndex) = static_cast<Single>(index);
  if (index == RingPos(kUndoNewest) || Slot(RedoRing, redo).count == 0) SetRedoEnabled(false);
}
