/*
 * Runs block copy, paste and delete on small scores and checks the grid cells that result. A test
 * builds a score, sets the block corners and copies into CopyBuffer; it then pastes at an act
 * point with Kuaifz (all voices) or Kuaifz2 (one voice), or calls DeleteMarkedBlock. The steps
 * hand data on through the shared Sz slots, CopyBuffer and the block marks in row 47 of the grid.
 * The copy has to come first, since it fills the buffer and sets the marks that the delete works
 * from.
 */
#include <gtest/gtest.h>

#include "block_test_state.h"
#include "editing/block_editor.h"
#include "editing/tool_state.h"
#include "mainwindow/control_state.h"
#include "model/editor_modes.h"
#include "model/score_settings.h"

namespace {

void Corners(int startColumn, int startLine, int endColumn, int endLine) {
  Sz(kBlockStartColumn) = static_cast<Single>(startColumn);
  Sz(kBlockStartLine) = static_cast<Single>(startLine);
  Sz(kBlockEndColumn) = static_cast<Single>(endColumn);
  Sz(kBlockEndLine) = static_cast<Single>(endLine);
}

void PastePoint(int column, int line) {
  Sz(kActColumn) = static_cast<Single>(column);
  Sz(kActRow) = 23;
  Sz(kActLine) = static_cast<Single>(line);
}

// Copy mode 1 pairs with Copyn. The buffer is cleared first so that entries left by an earlier
// copy cannot satisfy a check.
void CopyAllVoices() {
  Sz(kCopyMode) = 1;
  CopyBuffer.Clear();
  BlockEditor->Copyn();
}

// Copy mode 2 pairs with Copyn2, which follows a single voice through the block.
void CopyOneVoice() {
  Sz(kCopyMode) = 2;
  CopyBuffer.Clear();
  BlockEditor->Copyn2();
}

bool UndoEnabled() { return Controls.Button("a53").Enabled; }

// The paste opens room instead of overwriting: three columns pasted at 30 push column 30 to 33, 31
// to 34 and the bar at 42 to 45, on both lines.
TEST(BlockCopy, AllVoiceBlockIsPastedIntoNewRoomAndUndoneInOneStep) {
  BlankScore(2);
  Put(10, 20, 0);
  Put(11, 21, 0);
  Put(12, 22, 0);
  Put(10, 25, 1);
  Put(12, 26, 1);
  Put(30, 23, 0);  // later columns of both voices
  Put(31, 24, 1);
  Bar(42, 0);
  Bar(42, 1);
  Corners(10, 0, 12, 1);
  CopyAllVoices();

  EXPECT_EQ(Sz(kCopyCount), 6);
  EXPECT_EQ(Sz(kBlockMarked), 1);
  EXPECT_EQ(BlockEditor->CopyBz, 1);
  EXPECT_EQ(CopyBuffer.Voices, 2);
  EXPECT_EQ(CopyBuffer.Mode, 1);
  // Column by column, the lines of the system top to bottom.
  EXPECT_EQ(CopyBuffer(1, 20).符号类别, 5);
  EXPECT_EQ(CopyBuffer(2, 25).符号类别, 5);
  EXPECT_EQ(CopyBuffer(3, 21).符号类别, 5);
  EXPECT_EQ(CopyBuffer(4, 21).符号类别, 0);
  EXPECT_EQ(CopyBuffer(6, 26).共颠倒标, 1);
  EXPECT_EQ(CopyBuffer(5, 46).符号类别, 1);
  for (int c = 10; c <= 12; ++c)
    for (int l = 0; l <= 1; ++l) EXPECT_EQ(Code(c, 47, l), 1) << c << "," << l;
  EXPECT_EQ(Code(13, 47, 0), 0);

  // Captured after the copy, so the marks in row 47 are part of the state that one undo has to
  // restore.
  const GridState before = Capture(15);
  PastePoint(30, 1);  // a click on the lower voice pastes into the whole system
  int32_t mode = 0;
  Kuaifz(mode);

  EXPECT_TRUE(NoteAt(33, 23, 0));
  EXPECT_TRUE(NoteAt(34, 24, 1));
  EXPECT_EQ(Code(45, 45, 0), 4);  // the bar lines moved with their columns
  EXPECT_EQ(Code(45, 45, 1), 4);
  EXPECT_EQ(Code(42, 45, 0), 0);
  EXPECT_TRUE(NoteAt(30, 20, 0));
  EXPECT_TRUE(NoteAt(31, 21, 0));
  EXPECT_TRUE(NoteAt(32, 22, 0));
  EXPECT_TRUE(NoteAt(30, 25, 1));
  EXPECT_TRUE(NoteAt(32, 26, 1));
  EXPECT_EQ(Code(31, 46, 1), 0);
  EXPECT_EQ(Code(30, 46, 0), 1);
  EXPECT_TRUE(NoteAt(10, 20, 0));  // the source stays
  EXPECT_EQ(Sz(kScoreModified), 1);

  UndoStep();
  EXPECT_EQ(FirstDifference(Capture(15), before), "");
}

TEST(BlockCopy, CornersOnTheLowerLineCopyTheWholeSystem) {
  BlankScore(2);
  Put(10, 20, 0);
  Put(11, 26, 1);
  Corners(10, 1, 11, 1);
  CopyAllVoices();
  EXPECT_EQ(Sz(kCopyCount), 4);
  EXPECT_EQ(CopyBuffer(1, 20).符号类别, 5);
  EXPECT_EQ(CopyBuffer(4, 26).符号类别, 5);
}

// The bar in column 14 takes up entry 3 but leaves it empty, so columns 12 to 16 still count as
// five entries.
TEST(BlockCopy, OneVoiceBlockSkipsBarLinesAndFlowsAroundTheTargetBars) {
  BlankScore(1);
  Put(12, 20, 0);
  Put(13, 21, 0);
  Bar(14, 0);
  Put(15, 22, 0);
  Put(16, 23, 0);
  Corners(12, 0, 16, 0);
  CopyOneVoice();

  EXPECT_EQ(Sz(kCopyCount), 5);
  EXPECT_EQ(CopyBuffer.Mode, 2);
  for (int r = -3; r <= 57; ++r) EXPECT_EQ(CopyBuffer(3, r).符号类别, 0) << r;  // the bar column
  for (int c = 12; c <= 16; ++c) EXPECT_EQ(Code(c, 47, 0), 1) << c;

  struct Case {
    int bar;
    std::vector<std::pair<int, int>> notes;  // column, row on the target line
  };
  // With the bar at 31, entry 1 lands on 30, entry 2 on 32, the empty entry 3 on 33, and entries 4
  // and 5 on 34 and 35.
  const Case cases[] = {
      {32, {{30, 20}, {31, 21}, {33, 22}, {34, 23}}},  // bar at the same place: the empty entry is used up
      {31, {{30, 20}, {32, 21}, {34, 22}, {35, 23}}},  // bar earlier: the notes wait for the column after it
  };
  int line = 2;
  for (const Case& k : cases) {
    Bar(k.bar, line);
    Put(33, 30, line, 5);  // overwritten by the paste where an entry lands on it
    PastePoint(30, line);
    Kuaifz2();
    for (const auto& [column, row] : k.notes) EXPECT_TRUE(NoteAt(column, row, line)) << "bar " << k.bar << " col " << column;
    EXPECT_EQ(Code(k.bar, 45, line), 4);
    // In the second case it is the empty entry that lands on column 33, so an empty entry clears
    // its target as well.
    EXPECT_EQ(Code(33, 30, line), 0) << k.bar;
    line += 2;
  }
}

// Columns 55, 56, 57 and then 3 of the next line make four entries. The paste fills 55 and 56,
// skips 57 and goes on at column 3, so the note from 57 arrives at 3 and the last one at 4.
TEST(BlockCopy, CopyTakesTheHiddenLastColumnAndPasteWrapsBeforeIt) {
  BlankScore(1);
  Put(55, 20, 0);
  Put(56, 21, 0);
  Put(57, 22, 0);  // the column after the last shown one
  Put(3, 23, 1);
  Corners(55, 0, 3, 1);
  CopyOneVoice();
  EXPECT_EQ(Sz(kCopyCount), 4);
  EXPECT_EQ(CopyBuffer(3, 22).符号类别, 5);

  PastePoint(55, 4);
  Kuaifz2();
  EXPECT_TRUE(NoteAt(55, 20, 4));
  EXPECT_TRUE(NoteAt(56, 21, 4));
  EXPECT_EQ(Code(57, 22, 4), 0);
  EXPECT_TRUE(NoteAt(3, 22, 5));
  EXPECT_TRUE(NoteAt(4, 23, 5));
}

TEST(BlockCopy, PastesStopAtTheEndOfTheScore) {
  BlankScore(1, 15);
  for (int c = 10; c <= 19; ++c) Put(c, 20 + c % 3, 0);
  Corners(10, 0, 19, 0);
  CopyOneVoice();
  // Ten entries start at column 50 of the last line; seven fit up to column 56 and the other three
  // are dropped, without adding a line.
  PastePoint(50, 15);
  Kuaifz2();
  for (int c = 50; c <= 56; ++c) EXPECT_EQ(Code(c, 46, 15), 1) << c;
  for (int c = FirstColumn; c <= ColumnsPerRow; ++c) EXPECT_EQ(Code(c, 46, 16), 0) << c;
  EXPECT_EQ(Sz(62), 15);

  BlankScore(1, 15);
  for (int c = 10; c <= 19; ++c) Put(c, 20 + c % 3, 0);
  CopyAllVoices();
  PastePoint(52, 15);
  int32_t mode = 0;
  Kuaifz(mode);
  for (int c = FirstColumn; c <= ColumnsPerRow; ++c) EXPECT_EQ(Code(c, 46, 16), 0) << c;
}

TEST(BlockCopy, PasteOfAnEmptyBufferChangesNothing) {
  BlankScore(1);
  Put(20, 23, 0);
  CopyBuffer.Clear();
  Sz(kCopyCount) = 0;
  const GridState before = Capture(15);
  PastePoint(10, 0);
  Kuaifz2();
  int32_t mode = 0;
  Kuaifz(mode);
  EXPECT_EQ(FirstDifference(Capture(15), before), "");
  // A paste with nothing to insert must not leave an undo step behind.
  EXPECT_FALSE(UndoEnabled());
}

TEST(BlockDelete, NothingWithoutAMarkedBlock) {
  BlankScore(1);
  Put(20, 23, 0);
  // A mark in the grid alone is not enough: with kBlockMarked at 0 the delete leaves even this
  // cell as it is.
  Cells(20, 47, 0).符号类别 = 1;
  Sz(kBlockMarked) = 0;
  const GridState before = Capture(15);
  DeleteMarkedBlock();
  EXPECT_EQ(FirstDifference(Capture(15), before), "");
  EXPECT_FALSE(UndoEnabled());
  EXPECT_EQ(Sz(kScoreModified), 0);
}

TEST(BlockDelete, OneVoiceBlockKeepsItsBarLinesAndComesBackWithOneUndo) {
  BlankScore(1);
  Put(12, 20, 0);
  Put(13, 21, 0);
  Bar(14, 0);
  Put(15, 22, 0);
  Put(40, 23, 0);
  Corners(12, 0, 15, 0);
  CopyOneVoice();
  const GridState marked = Capture(15);

  DeleteMarkedBlock();
  for (int c : {12, 13, 15}) {
    EXPECT_EQ(Code(c, 46, 0), 0) << c;
    EXPECT_EQ(Code(c, 47, 0), 0) << c;
  }
  EXPECT_EQ(Code(14, 45, 0), 4);
  EXPECT_EQ(Code(14, 46, 0), 1);
  EXPECT_TRUE(NoteAt(40, 23, 0));
  EXPECT_EQ(Sz(kScoreModified), 1);

  DeleteMarkedBlock();  // the marks went with the cells: nothing more to delete
  // Had the second delete opened a step of its own, this single undo would not get back to the
  // marked state.
  UndoStep();
  EXPECT_EQ(FirstDifference(Capture(15), marked), "");
}

// Unlike the one-voice delete, this one removes the bar line in column 14 too.
TEST(BlockDelete, AllVoiceBlockEmptiesItsColumnsOnEveryLine) {
  BlankScore(2);
  Put(12, 20, 0);
  Bar(14, 0);
  Put(13, 27, 1);
  Corners(12, 0, 14, 1);
  CopyAllVoices();
  DeleteMarkedBlock();
  EXPECT_EQ(Code(12, 46, 0), 0);
  EXPECT_EQ(Code(13, 46, 1), 0);
  EXPECT_EQ(Code(14, 45, 0), 0);
}

}  // namespace
