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
  p.yingl = cell.yingl;
  p.音符头 = cell.音符头;
  p.符号类别 = cell.符号类别;
  p.文本串 = cell.文本串;
  p.升降记号 = cell.升降记号;
  p.增减时线 = cell.增减时线;
  p.高低音点 = cell.高低音点;
  p.共组合标 = cell.共组合标;
  p.共颠倒标 = cell.共颠倒标;
  p.附点音符 = cell.附点音符;
  p.共旋律号 = cell.共旋律号;
  return p;
}

bool SameFields(const ScoreCell& cell, const PackedCell& p) {
  return cell.yingl == p.yingl && cell.音符头 == p.音符头 && cell.符号类别 == p.符号类别 &&
         cell.升降记号 == p.升降记号 && cell.增减时线 == p.增减时线 && cell.高低音点 == p.高低音点 &&
         cell.共组合标 == p.共组合标 && cell.共颠倒标 == p.共颠倒标 && cell.附点音符 == p.附点音符 &&
         cell.共旋律号 == p.共旋律号 && cell.文本串 == p.文本串;
}

bool FieldsEmpty(const ScoreCell& cell) {
  return cell.符号类别 == 0 && cell.yingl == 0 && cell.音符头 == 0 && cell.升降记号 == 0 && cell.增减时线 == 0 &&
         cell.高低音点 == 0 && cell.共组合标 == 0 && cell.共颠倒标 == 0 && cell.附点音符 == 0 &&
         cell.共旋律号 == 0 && cell.文本串.empty();
}

void PutCell(int column, int row, int line, const PackedCell& p) {
  const ScoreGrid& grid = Cells;
  if (SameFields(grid(column, row, line), p)) return;
  SaveBeforeChange(column, row, line);
  AssignFields(Cells(column, row, line), p);
}

void AssignFields(ScoreCell& cell, const PackedCell& p) {
  cell.yingl = p.yingl;
  cell.音符头 = p.音符头;
  cell.符号类别 = p.符号类别;
  cell.文本串 = p.文本串;
  cell.升降记号 = p.升降记号;
  cell.增减时线 = p.增减时线;
  cell.高低音点 = p.高低音点;
  cell.共组合标 = p.共组合标;
  cell.共颠倒标 = p.共颠倒标;
  cell.附点音符 = p.附点音符;
  cell.共旋律号 = p.共旋律号;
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
