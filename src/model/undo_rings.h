// Undo and redo: every user action is one step holding the cells as they were
// before the action wrote them (or, for cells that only moved, where they
// came from); steps live in two rings of 31 slots.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/score_grid.h"

// One saved change as a step hands it out. A cell record: the cell's place,
// the first shown line at the moment of saving and the eleven edited fields
// as they were. A column move (IsColumnMove): the cells of the rows in Rows
// went from (Column, Line) to the empty places of (ToColumn, ToLine), the
// edited fields alone; taking it back moves them home again and empties the
// places they went to.
struct UndoRecord {
  uint8_t Column = 0;
  int16_t Row = 0;
  int16_t Line = 0;
  int16_t FirstShownLine = 0;
  uint8_t 音符头 = 0;
  int16_t 符号类别 = 0;
  uint8_t yingl = 0;
  std::string 文本串;
  uint8_t 附点音符 = 0;
  int16_t 高低音点 = 0;
  uint8_t 共颠倒标 = 0;
  uint8_t 共旋律号 = 0;
  uint8_t 共组合标 = 0;
  int16_t 升降记号 = 0;
  uint8_t 增减时线 = 0;
  bool IsColumnMove = false;
  uint8_t ToColumn = 0;
  int16_t ToLine = 0;
  uint64_t Rows = 0;  // bit r - kFirstRow for row r
};

// One undo or redo step. Its records are kept packed (32 bytes each, the
// texts once per step), so that a step costs memory in proportion to what
// the action changed: a column shift keeps one record per moved column.
class Ctrlz {
 public:
  int32_t count = 0;   // records held
  int32_t Ctrlbz = 0;  // restore asked of Back: 1 undo, 2 redo, 0 none

  Ctrlz();
  ~Ctrlz();
  Ctrlz(const Ctrlz&) = delete;
  Ctrlz& operator=(const Ctrlz&) = delete;

  // Restores the step according to Ctrlbz, newest record first.
  void Back();
  // Appends one record: the place and the cell's eleven edited fields.
  void Join(int32_t x, int32_t y, int32_t Line, const ScoreCell& cell);
  // Appends a column move: the cells of the rows in `rows` are about to go
  // from (column, line) to the empty places of (toColumn, toLine).
  void JoinColumnMove(int32_t column, int32_t line, int32_t toColumn, int32_t toLine, uint64_t rows);
  // Writes every record back into the grid, newest first, leaving out
  // places the grid no longer has; no ring or window is touched.
  void RestoreCells() const;
  // The action of the step made `after` the last line, which was `before`:
  // taking the step back makes `before` the last line again (after its cells
  // are back), doing it again makes it `after` (before they are written),
  // each only while the last line is still the one the step left. The
  // scroll bar's maximum goes back and forth with it (-1: left as it is).
  void KeepLastLines(Single before, Single after, int scrollBefore = -1, int scrollAfter = -1);

  // Two free values carried with the step and returned unchanged.
  const std::any& Index() const { return index_; }
  void SetIndex(std::any v) { index_ = std::move(v); }
  const std::any& Time() const { return time_; }
  void SetTime(std::any v) { time_ = std::move(v); }

  // Record i, 1..count (record 1 is the oldest), unpacked.
  UndoRecord Record(int i) const;

 private:
  struct Packed;
  // Writes record k back (Back, RestoreCells); with `redo` it first joins
  // to redo what taking it back overwrites.
  void Restore(const Packed& k, Ctrlz* redo) const;
  std::unique_ptr<std::deque<Packed>> records_;
  bool lastLinesKept_ = false;
  Single lastLineBefore_ = 0, lastLineAfter_ = 0;
  int scrollBefore_ = -1, scrollAfter_ = -1;
  std::vector<std::string> texts_;
  std::any index_, time_;
};

// The rings; a slot without an object gets a new empty step when first used.
extern std::array<std::unique_ptr<Ctrlz>, 31> UndoRing;
extern std::array<std::unique_ptr<Ctrlz>, 31> RedoRing;

// Ring state in Sz.
inline constexpr int kUndoOldest = 660;       // floor slot: never restored
inline constexpr int kUndoNewest = 663;       // newest undo step; redo stops here
inline constexpr int kUndoRestoreKind = 664;  // 0 joined outside a restore, 1 after undo, 2 after redo
inline constexpr int kUndoRestoring = 665;    // 1 while Back restores
inline constexpr int kUndoIndex = 666;        // current undo step
inline constexpr int kRedoIndex = 667;        // current redo step

// Empties both rings; the undo and redo commands become unavailable.
void ResetUndoRing();
// Opens a new step for one user action.
void BeginUndoStep();
// Appends the cell's present state to the current undo step.
void SaveCellForUndo(int32_t column, int32_t row, int32_t line);
// Appends to the current undo step that the edited fields of the rows in
// `rows` (bit r - kFirstRow for row r) are about to move from (column, line)
// to the places of (toColumn, toLine), which are empty.
void SaveColumnMoveForUndo(int32_t column, int32_t line, int32_t toColumn, int32_t toLine, uint64_t rows);
// Enables or disables the undo command (button "a53", menu item "撤消输入"),
// and the redo command ("a54", "恢复输入"): the window shows it through the
// UndoAvailable and RedoAvailable hooks.
void SetUndoEnabled(bool on);
void SetRedoEnabled(bool on);
// The undo and redo commands of the main window (button "a53" / "a54",
// menu items "撤消输入" / "恢复输入").
void UndoStep();
void RedoStep();
