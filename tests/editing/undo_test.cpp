/*
 * Exercises undo and redo of score cells by comparing whole grid snapshots taken before and after
 * each action. An action opens a step, saves each cell before changing it, and then writes.
 * Undoing moves that step's former values back into the grid and files the present ones in the
 * redo ring. Both rings have 31 slots, and their positions are kept in numbered Sz settings that
 * the tests read and sometimes preset. Ring positions, button states and the scroll position are
 * checked along with the cells.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/undo_rings.h"
#include "mainwindow/control_state.h"
#include "app/init_defaults.h"
#include "model/new_score.h"
#include "model/score_grid.h"

namespace {

// The eleven edited fields of one cell, for comparing grid states.
struct Fields {
  // Of fills these by position, so the order here must match its initializer list. Ten
  // neighbouring ints would accept a swap without a compile error.
  int yingl, code, head, accidental, value, dots8va, group, flip, dot, melody;
  std::string text;
  bool operator==(const Fields&) const = default;
};

Fields Of(const ScoreCell& c) {
  return {c.yingl, c.符号类别, c.音符头, c.升降记号, c.增减时线, c.高低音点,
          c.共组合标, c.共颠倒标, c.附点音符, c.共旋律号, c.文本串};
}

// The edited fields of every cell of the note columns of lines 0..3 (the page
// pass itself writes the line-start and system-start cells before them).
std::vector<Fields> Snapshot() {
  std::vector<Fields> all;
  // Line is the outermost loop and column the innermost. Difference decodes an index on that
  // assumption, so the two must change together.
  for (int l = 0; l <= 3; ++l)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = FirstNoteColumn; c <= Cells.ColumnHi(); ++c) all.push_back(Of(Cells(c, r, l)));
  return all;
}

// Where two snapshots differ first, as "(column, row, line)"; empty when equal.
std::string Difference(const std::vector<Fields>& a, const std::vector<Fields>& b) {
  if (a.size() != b.size()) return "sizes differ";
  size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (i == a.size()) return {};
  const size_t cols = static_cast<size_t>(Cells.ColumnHi() - FirstNoteColumn + 1);
  const size_t rows = static_cast<size_t>(kLastRow - kFirstRow + 1);
  return "(" + std::to_string(FirstNoteColumn + static_cast<int>(i % cols)) + ", " +
         std::to_string(kFirstRow + static_cast<int>(i / cols % rows)) + ", " +
         std::to_string(static_cast<int>(i / cols / rows)) + ")";
}

// One user action: a note written into a cell and its column count raised.
void Edit(int column, int row, int line, int code) {
  BeginUndoStep();
  // Both cells are saved before either is written, because a record holds the values found at the
  // time of saving. Row 46 is the column count and has to go back together with the note.
  SaveCellForUndo(column, row, line);
  SaveCellForUndo(column, 46, line);
  ScoreCell& cell = Cells(column, row, line);
  cell.符号类别 = static_cast<int16_t>(code);
  cell.增减时线 = 12;
  cell.文本串 = "~圆滑头~" + std::to_string(code);
  Cells(column, 46, line).符号类别 += 1;
}

// The toolbar button and the menu entry must both be enabled for a true result.
bool UndoEnabled() { return Controls.Button("a53").Enabled && Controls.MenuEnabled["undofh"]; }
bool RedoEnabled() { return Controls.Button("a54").Enabled && Controls.MenuEnabled["redofh"]; }

class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaults();
    NewScore();
  }
};

TEST_F(Undo, NothingToTakeBackAfterANewScore) {
  EXPECT_FALSE(UndoEnabled());
  EXPECT_FALSE(RedoEnabled());
  const auto before = Snapshot();
  // Positions are compared as well as cells, since a step taken on an empty ring could move an
  // index without touching the grid.
  const Single index = Sz(kUndoIndex), redo = Sz(kRedoIndex);
  UndoStep();
  RedoStep();
  EXPECT_EQ(Difference(Snapshot(), before), "");
  EXPECT_EQ(Sz(kUndoIndex), index);
  EXPECT_EQ(Sz(kRedoIndex), redo);
  EXPECT_FALSE(UndoEnabled());
  EXPECT_FALSE(RedoEnabled());
}

TEST_F(Undo, OneEditUndoneAndRedoneMovesTheButtons) {
  const auto empty = Snapshot();
  Edit(10, 23, 0, 5);
  EXPECT_TRUE(UndoEnabled());
  EXPECT_FALSE(RedoEnabled());
  const auto edited = Snapshot();

  UndoStep();
  EXPECT_EQ(Difference(Snapshot(), empty), "");
  EXPECT_FALSE(UndoEnabled());
  EXPECT_TRUE(RedoEnabled());

  RedoStep();
  EXPECT_EQ(Difference(Snapshot(), edited), "");
  EXPECT_TRUE(UndoEnabled());
  EXPECT_FALSE(RedoEnabled());
}

TEST_F(Undo, ThirtyOneEditsLeaveThirtyToUndo) {
  for (int i = kUndoOldest; i <= kRedoIndex; ++i) Sz(i) = 0;  // positions as at start-up
  std::vector<std::vector<Fields>> states{Snapshot()};
  // Starting from position 0, the first thirty edits fill slots 1 to 30 and the last wraps to slot
  // 0, pushing the oldest position to 1. Line i % 4 keeps each edit within the lines that Snapshot
  // reads.
  for (int i = 0; i < 31; ++i) {
    Edit(3 + i, 23, i % 4, 100 + i);
    states.push_back(Snapshot());
  }
  EXPECT_EQ(Sz(kUndoOldest), 1);
  EXPECT_EQ(Sz(kUndoIndex), 0);

  for (int k = 1; k <= 30; ++k) {
    // states[n] is the grid after n edits, so undo 1 must show states[30] and undo 30 must show
    // states[1].
    UndoStep();
    ASSERT_EQ(Difference(Snapshot(), states[static_cast<size_t>(31 - k)]), "") << "undo " << k;
  }
  EXPECT_FALSE(UndoEnabled());
  UndoStep();  // the first edit sits on the floor slot
  EXPECT_EQ(Difference(Snapshot(), states[1]), "");
  EXPECT_EQ(Sz(kUndoIndex), Sz(kUndoOldest));

  for (int k = 1; k <= 30; ++k) RedoStep();
  EXPECT_EQ(Difference(Snapshot(), states[31]), "");
  EXPECT_FALSE(RedoEnabled());
}

TEST_F(Undo, UndoUndoRedoRedoReturnsToTheLastEdit) {
  Edit(5, 20, 0, 5);
  Edit(6, 21, 1, 5);
  Edit(5, 20, 0, 8);  // the same cell again in a later action
  const auto last = Snapshot();

  UndoStep();
  UndoStep();
  RedoStep();
  RedoStep();
  EXPECT_EQ(Difference(Snapshot(), last), "");
  EXPECT_FALSE(RedoEnabled());
  EXPECT_TRUE(UndoEnabled());

  const Single index = Sz(kUndoIndex);
  RedoStep();  // nothing more to redo
  EXPECT_EQ(Difference(Snapshot(), last), "");
  EXPECT_EQ(Sz(kUndoIndex), index);
}

TEST_F(Undo, ANewEditAfterUndoEndsEveryRedo) {
  Edit(5, 20, 0, 5);
  Edit(6, 21, 0, 5);
  Edit(7, 22, 0, 5);
  UndoStep();
  UndoStep();
  Edit(9, 23, 0, 7);
  const auto after = Snapshot();
  EXPECT_FALSE(RedoEnabled());
  // With the newest position equal to the current one, no step lies ahead to be redone.
  EXPECT_EQ(Sz(kUndoNewest), Sz(kUndoIndex));

  RedoStep();
  EXPECT_EQ(Difference(Snapshot(), after), "");

  // The new edit undoes on its own, then the first edit, which stayed.
  UndoStep();
  EXPECT_EQ(Cells(9, 23, 0).符号类别, 0);
  EXPECT_EQ(Cells(5, 20, 0).符号类别, 5);
  EXPECT_EQ(Cells(6, 21, 0).符号类别, 0);
}

TEST_F(Undo, ACellSavedTwiceInOneStepUndoesToItsFirstState) {
  Cells(12, 23, 0).符号类别 = 5;
  Cells(12, 23, 0).升降记号 = 1;
  const auto before = Snapshot();

  BeginUndoStep();
  SaveCellForUndo(12, 23, 0);
  Cells(12, 23, 0).升降记号 = -1;
  // The step now holds two records of one cell, with accidentals 1 and -1. Undo has to finish on
  // the earlier one; restoring them in saving order would leave -1.
  SaveCellForUndo(12, 23, 0);
  Cells(12, 23, 0).升降记号 = 3;
  Cells(12, 23, 0).附点音符 = 1;
  const auto after = Snapshot();

  UndoStep();
  EXPECT_EQ(Difference(Snapshot(), before), "");
  RedoStep();
  EXPECT_EQ(Difference(Snapshot(), after), "");
}

// Undo restores the edited symbol but not playback values such as the key and duration, which stay
// as they were at undo time.
TEST_F(Undo, CompiledFieldsKeepTheirPresentValues) {
  BeginUndoStep();
  SaveCellForUndo(8, 23, 0);
  ScoreCell& cell = Cells(8, 23, 0);
  cell.符号类别 = 5;
  cell.MidiKey = 72;
  cell.Duration = 1.5f;
  cell.SoundLength = 90;
  cell.Velocity = 100;
  cell.CrossLineMark = 101;
  UndoStep();
  EXPECT_EQ(cell.符号类别, 0);
  EXPECT_EQ(cell.MidiKey, 72);
  EXPECT_EQ(cell.Duration, 1.5f);
  EXPECT_EQ(cell.SoundLength, 90);
  EXPECT_EQ(cell.Velocity, 100);
  EXPECT_EQ(cell.CrossLineMark, 101);
}

TEST_F(Undo, ScrollsBackUnlessTheLineIsAmongTheNextThreeShown) {
  struct Case {
    int offset;  // line of the saved cell minus the first shown line at undo time
    bool scrolls;
  } cases[] = {{-1, true}, {0, true}, {1, false}, {2, false}, {3, false}, {4, true}};
  for (const Case& c : cases) {
    NewScore();
    Sz(61) = 10;  // shown from line 10 while the edit is made
    Edit(4, 23, 8 + c.offset, 5);
    Sz(61) = 8;  // scrolled away before the undo
    Controls.ScrollValue = 8;
    UndoStep();
    EXPECT_EQ(Sz(61), c.scrolls ? 10 : 8) << "offset " << c.offset;
    EXPECT_EQ(Controls.ScrollValue, c.scrolls ? 10 : 8) << "offset " << c.offset;
    EXPECT_EQ(Cells(4, 23, 8 + c.offset).符号类别, 0);
  }
}

// A step without records must return before it changes its own flag or the ring settings.
TEST_F(Undo, BackOnAnEmptyStepChangesNoFlag) {
  Ctrlz step;
  step.Ctrlbz = 1;
  Sz(kUndoRestoreKind) = 2;
  Sz(kUndoNewest) = 7;
  Sz(kUndoRestoring) = 0;
  step.Back();
  EXPECT_EQ(step.Ctrlbz, 1);
  EXPECT_EQ(Sz(kUndoRestoreKind), 2);
  EXPECT_EQ(Sz(kUndoNewest), 7);
}

TEST_F(Undo, JoinKeepsRecordsInOrderWithTheFirstShownLine) {
  Sz(61) = 2.5f;  // rounded to the even neighbour
  Ctrlz step;
  ScoreCell cell;
  cell.符号类别 = 5;
  cell.文本串 = "abc";
  cell.升降记号 = -1;
  cell.增减时线 = 24;
  step.Join(300, -3, 17, cell);
  Sz(61) = 3;
  // Clearing the source cell shows that the first record keeps its own copy of the text.
  cell = ScoreCell{};
  cell.符号类别 = 4;
  step.Join(4, 44, 0, cell);
  ASSERT_EQ(step.count, 2);
  const UndoRecord& first = step.Record(1);
  // The column is stored in eight bits, so 300 becomes 300 - 256 = 44, while the negative row
  // survives.
  EXPECT_EQ(first.Column, 300 & 0xFF);
  EXPECT_EQ(first.Row, -3);
  EXPECT_EQ(first.Line, 17);
  EXPECT_EQ(first.FirstShownLine, 2);
  EXPECT_EQ(first.文本串, "abc");
  EXPECT_EQ(first.升降记号, -1);
  EXPECT_EQ(first.增减时线, 24);
  EXPECT_EQ(step.Record(2).符号类别, 4);
  EXPECT_EQ(step.Record(2).FirstShownLine, 3);
}

TEST_F(Undo, RingPositionsWrapAroundTheThirtyFirstSlot) {
  // Undo stands one slot before the end and redo on the last slot, so the edit reaches 30 and the
  // following undo must wrap redo to 0.
  Sz(kUndoIndex) = 29;
  Sz(kUndoOldest) = 29;
  Sz(kUndoNewest) = 29;
  Sz(kRedoIndex) = 30;
  Edit(10, 23, 0, 5);
  EXPECT_EQ(Sz(kUndoIndex), 30);

  UndoStep();
  EXPECT_EQ(Sz(kRedoIndex), 0);
  EXPECT_GT(RedoRing[0]->count, 0);
  EXPECT_EQ(Sz(kUndoIndex), 29);

  RedoStep();
  EXPECT_EQ(Sz(kUndoIndex), 30);
  EXPECT_EQ(Sz(kRedoIndex), 30);
  // Redo empties the slot it has used before stepping back from 0 to 30.
  EXPECT_EQ(RedoRing[0]->count, 0);
  EXPECT_EQ(Cells(10, 23, 0).符号类别, 5);

  Edit(11, 23, 0, 5);  // wraps to slot 0
  EXPECT_EQ(Sz(kUndoIndex), 0);
}

TEST_F(Undo, ARecordOfALineNoLongerInTheGridIsSkipped) {
  Cells.ResizeLines(64);
  BeginUndoStep();
  SaveCellForUndo(5, 23, 0);
  SaveCellForUndo(5, 23, 50);
  Cells(5, 23, 0).符号类别 = 5;
  Cells(5, 23, 50).符号类别 = 5;
  Cells.ResizeLines(32);  // the line count was reduced since
  EXPECT_NO_THROW(UndoStep());
  EXPECT_EQ(Cells(5, 23, 0).符号类别, 0);
  EXPECT_EQ(RedoRing[static_cast<size_t>(Sz(kRedoIndex))]->count, 1);
}

TEST_F(Undo, CellsSavedAfterAnUndoJoinTheStepBeforeIt) {
  Edit(5, 20, 0, 5);
  Edit(6, 20, 0, 5);
  UndoStep();
  EXPECT_EQ(Sz(kUndoRestoreKind), 1);
  SaveCellForUndo(7, 20, 0);  // no new step opened
  Cells(7, 20, 0).符号类别 = 9;
  EXPECT_EQ(Sz(kUndoRestoreKind), 0);
  UndoStep();  // takes back the first edit together with the late record
  EXPECT_EQ(Cells(5, 20, 0).符号类别, 0);
  EXPECT_EQ(Cells(7, 20, 0).符号类别, 0);
  // Newest is one slot ahead, with 30 wrapping to 0. One step is left to redo, so the late save
  // ended the redo of the second edit.
  EXPECT_EQ(Sz(kUndoNewest), Sz(kUndoIndex) + 1 > 30 ? 0 : Sz(kUndoIndex) + 1);
}

}  // namespace
