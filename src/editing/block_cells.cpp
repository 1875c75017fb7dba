/*
 * Reads, compares, writes and moves the edited fields of grid cells for block and column commands,
 * saving the old contents for undo before they change. A command calls OpenStepAtFirstChange,
 * makes its edits, then learns from CloseStepAtFirstChange whether anything changed. In between,
 * the first real change opens the undo step through two shared flags, and later changes join that
 * step. Small helpers also tell which columns are occupied or hold bar lines and where a system
 * starts.
 */
#include "editing/block_cells.h"

#include <bit>
#include <cstdint>

#include "editing/block_editor.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "model/cell_routines.h"
#include "platform/vb.h"

namespace {

constexpr int kFirstMovedRow = -3;
constexpr int kLastMovedRow = 57;

// One pair of flags serves every command: a second open before the close would forget that a step
// was already opened.
bool g_stepPending = false;
bool g_stepOpened = false;

}  // namespace

void OpenStepAtFirstChange() {
  g_stepPending = true;
  g_stepOpened = false;
}

bool CloseStepAtFirstChange() {
  g_stepPending = false;
  return g_stepOpened;
}

namespace {

void OpenPendingStep() {
  if (!g_stepPending) return;
  BeginUndoStep();
  g_stepPending = false;
  g_stepOpened = true;
}

}  // namespace

void SaveBeforeChange(int column, int row, int line) {
  OpenPendingStep();
  SaveCellForUndo(column, row, line);
}

PackedCell PackCell(const ScoreCell& cell) {
  PackedCell p;
  CopyEditedFields(p, cell);
  return p;
}

bool FieldsEmpty(const ScoreCell& cell) {
  static const PackedCell empty;
  return SameEditedFields(cell, empty);
}

void PutCell(int column, int row, int line, const PackedCell& p) {
  const ScoreGrid& grid = Cells;
  if (SameEditedFields(grid(column, row, line), p)) return;
  SaveBeforeChange(column, row, line);
  CopyEditedFields(Cells(column, row, line), p);
}

void EmptyCell(int column, int row, int line) {
  const ScoreGrid& grid = Cells;
  if (FieldsEmpty(grid(column, row, line))) return;
  SaveBeforeChange(column, row, line);
  ClearCell(column, row, line);
}

void MoveColumn(int column, int line, int newColumn, int newLine) {
  if (column == newColumn && line == newLine) return;
  const ScoreGrid& grid = Cells;
  // Onto empty places the cells move as they are, kept for undo as one move
  // of the column: a shift of the score costs its step one record per
  // column instead of two copies of every cell.
  uint64_t rows = 0;
  bool targetsEmpty = true;
  for (int r = kFirstMovedRow; r <= kLastMovedRow && targetsEmpty; ++r) {
    if (grid(column, r, line).符号类别 == 0) continue;
    // The bit is set before the target is tested, so rows is nonzero even when the search stops
    // early and the cell-by-cell path below still runs.
    rows |= uint64_t{1} << (r - kFirstRow);
    targetsEmpty = FieldsEmpty(grid(newColumn, r, newLine));
  }
  if (rows == 0) return;
  if (targetsEmpty) {
    OpenPendingStep();
    SaveColumnMoveForUndo(column, line, newColumn, newLine, rows);
    // Each pass clears the lowest set bit: 0b1010 yields offset 1, then offset 3.
    for (uint64_t left = rows; left != 0; left &= left - 1) {
      const int r = std::countr_zero(left) + kFirstRow;
      MoveEditedFields(Cells(newColumn, r, newLine), Cells(column, r, line));
    }
    return;
  }
  for (int r = kFirstMovedRow; r <= kLastMovedRow; ++r) {
    const ScoreCell& source = grid(column, r, line);
    if (source.符号类别 == 0) continue;
    // The fields are copied first because source refers to the grid cell that EmptyCell is about
    // to clear.
    const PackedCell fields = PackCell(source);
    EmptyCell(column, r, line);
    PutCell(newColumn, r, newLine, fields);
  }
}

void DropColumn(int column, int line) {
  for (int r = kFirstMovedRow; r <= kLastMovedRow; ++r) EmptyCell(column, r, line);
}

bool ColumnOccupied(int column, int line) {
  const ScoreGrid& grid = Cells;
  return grid.Contains(column, kCountRow, line) && grid(column, kCountRow, line).符号类别 != 0;
}

bool BarLineColumn(int column, int line) {
  const ScoreGrid& grid = Cells;
  return ColumnOccupied(column, line) && grid(column, kBarRow, line).符号类别 != 0;
}

int WrapColumn() { return Sz(kBlockStartColumn) >= FirstNoteColumn ? FirstNoteColumn : FirstColumn; }

int VoicesPerSystem() {
  const int voices = vb::CLng(Sz(kVoices));
  return voices < 1 ? 1 : voices;
}

int SystemStart(int line) {
  const int voices = VoicesPerSystem();
  const int voice = line % voices;
  return line - (voice < 0 ? voice + voices : voice);
}
