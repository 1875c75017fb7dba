#include "model/undo_rings.h"

#include "model/cell_routines.h"
#include "model/score_grid.h"
#include "model/window_hooks.h"
#include "platform/vb.h"

std::array<std::unique_ptr<Ctrlz>, 31> UndoRing;
std::array<std::unique_ptr<Ctrlz>, 31> RedoRing;

namespace {

int RingPos(int index) { return static_cast<int>(Sz(index)); }

Ctrlz& Slot(std::array<std::unique_ptr<Ctrlz>, 31>& ring, int slot) {
  auto& p = ring.at(static_cast<size_t>(slot));
  if (!p) p = std::make_unique<Ctrlz>();
  return *p;
}

}  // namespace

void SetUndoEnabled(bool on) { Announce(WindowHooks.UndoAvailable, on); }

void SetRedoEnabled(bool on) { Announce(WindowHooks.RedoAvailable, on); }

void RestoreUndoRecord(const UndoRecord& rec) {
  CopyEditedFields(Cells(rec.Column, rec.Row, rec.Line), rec);
}

void Ctrlz::Join(int32_t x, int32_t y, int32_t Line, const ScoreCell& cell) {
  if (Sz(kUndoRestoring) == 0) Sz(kUndoRestoreKind) = 0;
  UndoRecord r;
  r.Column = static_cast<uint8_t>(x & 0xFF);
  r.Row = static_cast<int16_t>(y);
  r.Line = static_cast<int16_t>(Line);
  r.FirstShownLine = vb::CInt(Sz(61));
  CopyEditedFields(r, cell);
  records_.push_back(std::move(r));
  count = static_cast<int32_t>(records_.size());
}

void Ctrlz::Back() {
  if (count == 0) return;
  if (Ctrlbz == 1) {
    if (Sz(kUndoRestoreKind) != 1 && Sz(kUndoRestoreKind) != 2) Sz(kUndoNewest) = Sz(kUndoIndex);
    Sz(kUndoRestoreKind) = 1;
  } else if (Ctrlbz == 2) {
    Sz(kUndoRestoreKind) = 2;
  } else {
    Sz(kUndoRestoreKind) = 0;
  }
  Sz(kUndoRestoring) = 1;

  for (int i = count; i >= 1; --i) {
    const UndoRecord& rec = records_[static_cast<size_t>(i - 1)];
    const int c = rec.Column, r = rec.Row, l = rec.Line;
    // The grid may have been made smaller since the step was saved; a record
    // of a cell that no longer exists is skipped.
    if (!Cells.Contains(c, r, l)) continue;
    const ScoreCell& cell = Cells.Read(c, r, l);
    if (Ctrlbz == 1) {
      Ctrlz& redo = Slot(RedoRing, RingPos(kRedoIndex));
      redo.Join(c, r, l, cell);
    }
    RestoreUndoRecord(rec);
  }

  // Scroll back to where the newest record was saved, unless its line is
  // already the second, third or fourth shown line.
  const UndoRecord& newest = records_[static_cast<size_t>(count - 1)];
  const double d = newest.Line - Sz(61);
  if (d >= 4 || d <= 0) {
    Sz(61) = newest.FirstShownLine;
    Announce(WindowHooks.ScrollTo, newest.FirstShownLine);
  }

  Announce(WindowHooks.CellsRestored);
  Ctrlbz = 0;
  Sz(kUndoRestoring) = 0;
}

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
  if (index == RingPos(kUndoOldest)) {
    int oldest = RingPos(kUndoOldest) + 1;
    if (oldest > 30) oldest = 0;
    Sz(kUndoOldest) = static_cast<Single>(oldest);
  }
  Sz(kUndoNewest) = Sz(kUndoIndex);
}

void SaveCellForUndo(int32_t column, int32_t row, int32_t line) {
  Ctrlz& step = Slot(UndoRing, RingPos(kUndoIndex));
  step.Join(column, row, line, Cells.Read(column, row, line));
}

void UndoStep() {
  if (RingPos(kUndoIndex) == RingPos(kUndoOldest) || Slot(UndoRing, RingPos(kUndoIndex)).count == 0)
    return;
  SetRedoEnabled(true);
  int redo = RingPos(kRedoIndex) + 1;
  if (redo > 30) redo = 0;
  Sz(kRedoIndex) = static_cast<Single>(redo);
  RedoRing[static_cast<size_t>(redo)] = std::make_unique<Ctrlz>();

  Ctrlz& step = Slot(UndoRing, RingPos(kUndoIndex));
  step.Ctrlbz = 1;
  step.Back();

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
  RedoRing[static_cast<size_t>(RingPos(kRedoIndex))] = std::make_unique<Ctrlz>();

  int redo = RingPos(kRedoIndex) - 1;
  int index = RingPos(kUndoIndex) + 1;
  if (index > 30) index = 0;
  if (redo < 0) redo = 30;
  Sz(kRedoIndex) = static_cast<Single>(redo);
  Sz(kUndoIndex) = static_cast<Single>(index);
  if (index == RingPos(kUndoNewest) || Slot(RedoRing, redo).count == 0) SetRedoEnabled(false);
}
