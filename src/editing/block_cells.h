// The eleven edited fields of grid cells as the block and column operations
// take, compare, write and move them, each change saved into the current
// undo step first.
#pragma once

#include "editing/block_editor.h"
#include "model/score_grid.h"

// The eleven edited fields of a cell.
PackedCell PackCell(const ScoreCell& cell);
// True when all eleven fields are empty.
bool FieldsEmpty(const ScoreCell& cell);

// A command's undo step that opens with the command's first change of a
// cell, so that a command that changes nothing leaves the undo rings as they
// were. Close returns whether the step was opened.
void OpenStepAtFirstChange();
bool CloseStepAtFirstChange();
// Saves the cell for undo before it changes (opening a pending step first).
void SaveBeforeChange(int column, int row, int line);

// Writes the eleven fields into the cell, saving it for undo first when that
// changes it.
void PutCell(int column, int row, int line, const PackedCell& fields);
// Empties the cell's eleven fields, saving it for undo first when it held
// anything.
void EmptyCell(int column, int row, int line);
// Moves rows -3..57 of a column to another place (rows kBarRow, kCountRow and kCopyMarkRow travel
// with it); only rows whose symbol code is not 0 move. Every change is saved
// for undo. The compiled fields stay where they are.
void MoveColumn(int column, int line, int newColumn, int newLine);
// Empties rows -3..57 of a column, saving each change for undo.
void DropColumn(int column, int line);

// A column whose kCountRow count on the line is not 0.
bool ColumnOccupied(int column, int line);
// An occupied column whose kBarRow cell holds a bar line or repeat sign.
bool BarLineColumn(int column, int line);
// The wrap column chosen by the block's start column Sz(kBlockStartColumn).
int WrapColumn();
// The first line of the system that holds line.
int SystemStart(int line);
// Voices per system, at least 1.
int VoicesPerSystem();
