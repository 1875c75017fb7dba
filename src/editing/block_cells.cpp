#include "editing/block_cells.h"

#include "model/undo_rings.h"
#include "model/cell_routines.h"
#include "platform/vb.h"

namespace {

constexpr int kFirstMovedRow = -3;
constexpr int kLastMovedRow = 57;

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

void SaveBeforeChange(int column, int row, int line) {
  if (g_stepPending) {
    BeginUndoStep();
    g_stepPending = false;
    g_stepOpened = true;
  }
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
  for (int r = kFirstMovedRow; r <= kLastMovedRow; ++r) {
    const ScoreCell& source = grid(column, r, line);
    if (source.符号类别 == 0) continue;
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
  return grid.Contains(column, 46, line) && grid(column, 46, line).符号类别 != 0;
}

bool BarLineColumn(int column, int line) {
  const ScoreGrid& grid = Cells;
  return ColumnOccupied(column, line) && grid(column, 45, line).符号类别 != 0;
}

int WrapColumn() { return Sz(kBlockStartColumn) >= FirstNoteColumn ? FirstNoteColumn : FirstColumn; }

int VoicesPerSystem() {
  const int voices = vb::CLng(Sz(451));
  return voices < 1 ? 1 : voices;
}

int SystemStart(int line) {
  const int voices = VoicesPerSystem();
  const int voice = line % voices;
  return line - (voice < 0 ? voice + voices : voice);
}
