/*
 * Checks the column inserts and deletes of BlockEditor, for all voices of a system or for one
 * voice. Each test builds a score, sets the act point and amount through At, calls one of the
 * Yidong methods and looks at where the notes, bar lines and lyrics end up. Notes live in columns
 * 3 to 56, so a shift past either end carries on in the neighbouring system, and an insert may
 * lengthen the score, whose last line is Sz(62). At has to run just before the operation, because
 * the methods take their arguments from those shared slots.
 */
#include <gtest/gtest.h>

#include <functional>

#include "block_test_state.h"

#include "editing/block_editor.h"
#include "editing/tool_state.h"
#include "model/option_settings.h"

namespace {

// The act point and amount of a column operation, as the click entry sets
// them: the signed entries for the all-voice operations, the columns for the
// one-voice ones.
void At(int column, int line, int columns, int sign = 1) {
  Sz(kBlockStartColumn) = static_cast<Single>(column);
  Sz(kActColumn) = static_cast<Single>(column);
  Sz(kActRow) = 23;
  Sz(kActLine) = static_cast<Single>(line);
  Sz(kInsertDeleteAmount) = static_cast<Single>(columns);
  // Sz(451) is the number of voices per system: two columns in a two-voice score give 4, and a
  // delete of one column in a one-voice score gives -1.
  Sz(kCopyCount) = static_cast<Single>(sign * columns * Sz(451));
}

// Column 55 + 2 is 57, one past the last note column, so that note wraps to column 3 two lines
// further down, on the same voice of the next system.
TEST(ColumnShift, InsertInAllVoicesAtTheLastColumnFlowsIntoNewSystems) {
  BlankScore(2, 15);
  Put(56, 22, 0);
  Put(40, 30, 1);
  Put(55, 20, 14);
  Put(56, 21, 15);
  At(56, 1, 2);
  EXPECT_TRUE(BlockEditor->Yidongn());

  EXPECT_TRUE(NoteAt(4, 22, 2));   // column 56 + 2: the second column of the next system
  EXPECT_TRUE(NoteAt(40, 30, 1));  // before the act point
  EXPECT_TRUE(NoteAt(3, 20, 16));
  EXPECT_TRUE(NoteAt(4, 21, 17));
  EXPECT_EQ(Sz(62), 17);  // the last system overflowed: the score grew
  EXPECT_EQ(Code(56, 46, 0), 0);
}

TEST(ColumnShift, DeleteInAllVoicesPullsTheNextSystemBack) {
  BlankScore(1);
  Put(3, 20, 0);
  Put(4, 21, 0);
  Put(3, 22, 1);
  Put(10, 23, 1);
  At(FirstNoteColumn, 0, 1, -1);
  BlockEditor->Yidongna();
  EXPECT_TRUE(NoteAt(3, 21, 0));
  EXPECT_TRUE(NoteAt(56, 22, 0));
  EXPECT_TRUE(NoteAt(9, 23, 1));
  EXPECT_EQ(Code(3, 46, 1), 0);
  EXPECT_EQ(Code(3, 20, 0), 0);
}

TEST(ColumnShift, OneVoiceDeleteWithinTheBarStopsAtABarLine) {
  BlankScore(1);
  Bar(14, 0);
  Put(15, 20, 0);
  Put(16, 21, 0);
  Put(13, 22, 0);
  const GridState before = Capture(15);
  // With kShiftBeyondBar at 0, Yidongd works only up to the next bar line; an act point on the bar
  // itself leaves nothing to delete.
  Sz(kShiftBeyondBar) = 0;
  At(14, 0, 1);
  BlockEditor->Yidongd();
  EXPECT_EQ(FirstDifference(Capture(15), before), "");

  At(12, 0, 1);  // deletes column 12; column 13 comes back; the bar and what follows stay
  BlockEditor->Yidongd();
  EXPECT_TRUE(NoteAt(12, 22, 0));
  EXPECT_EQ(Code(13, 46, 0), 0);
  EXPECT_EQ(Code(14, 45, 0), 4);
  EXPECT_TRUE(NoteAt(15, 20, 0));
}

// The shift counts only the columns without a bar: 12, 13, 15, 16 and so on. Inserting 2 therefore
// takes the note at 12 to 15 and the one at 13 to 16, while deleting 2 brings 15 to 12 and 17 to
// 15.
TEST(ColumnShift, OneVoiceShiftsPassFixedBarLinesWithoutOverwriting) {
  struct Case {
    const char* name;
    std::function<void()> operation;
    std::vector<std::pair<int, int>> notes;  // column, row after
  };
  // Before: notes at 12 (row 20), 13 (21), 15 (22), 16 (23), 17 (24); bar at 14.
  const Case cases[] = {
      {"insert 2 beyond the bar", [] { At(12, 0, 2); BlockEditor->YidongE(); },
       {{15, 20}, {16, 21}, {17, 22}, {18, 23}, {19, 24}}},
      {"delete 2 beyond the bar", [] { Sz(kShiftBeyondBar) = 1; At(12, 0, 2); BlockEditor->Yidongd(); },
       {{12, 22}, {13, 23}, {15, 24}}},
      {"insert 1 beyond the bar", [] { At(13, 0, 1); BlockEditor->YidongE(); },
       {{12, 20}, {15, 21}, {16, 22}, {17, 23}, {18, 24}}},
  };
  for (const Case& k : cases) {
    BlankScore(1);
    Put(12, 20, 0);
    Put(13, 21, 0);
    Bar(14, 0);
    Put(15, 22, 0);
    Put(16, 23, 0);
    Put(17, 24, 0);
    k.operation();
    int notes = 0;
    // Counting the filled columns other than the bar catches notes that were left behind or
    // doubled, which the position checks below would miss.
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
      if (Code(c, 46, 0) != 0 && Code(c, 45, 0) == 0) ++notes;
    EXPECT_EQ(notes, static_cast<int>(k.notes.size())) << k.name;
    for (const auto& [column, row] : k.notes) EXPECT_TRUE(NoteAt(column, row, 0)) << k.name << " " << column;
    EXPECT_EQ(Code(14, 45, 0), 4) << k.name;
    EXPECT_EQ(Code(14, 46, 0), 1) << k.name;
  }
}

TEST(ColumnShift, OneVoiceDeleteAtTheLineEndTakesTheNextSystemsFirstColumn) {
  BlankScore(2);
  Put(56, 20, 1);
  Put(3, 21, 3);
  Put(3, 22, 2);  // the other voice stays
  Sz(kShiftBeyondBar) = 1;
  At(56, 1, 1);
  BlockEditor->Yidongd();
  EXPECT_TRUE(NoteAt(56, 21, 1));
  EXPECT_EQ(Code(3, 46, 3), 0);
  EXPECT_TRUE(NoteAt(3, 22, 2));
}

// The notes at 11 and 12 move up one column; the note at 13 would land on the bar at 14 and is
// lost instead of overwriting it.
TEST(ColumnShift, InsertWithinTheBarDropsWhatPassesTheBarLine) {
  BlankScore(1);
  Put(11, 20, 0);
  Put(12, 21, 0);
  Put(13, 22, 0);
  Bar(14, 0);
  Put(15, 23, 0);
  At(11, 0, 1);
  BlockEditor->Yidongc();
  EXPECT_TRUE(NoteAt(12, 20, 0));
  EXPECT_TRUE(NoteAt(13, 21, 0));
  EXPECT_EQ(Code(11, 46, 0), 0);
  EXPECT_EQ(Code(14, 45, 0), 4);
  EXPECT_EQ(Code(14, 22, 0), 0);
  EXPECT_TRUE(NoteAt(15, 23, 0));

  Put(30, 20, 2);  // no bar line after it on its voice: nothing moves
  const GridState before = Capture(15);
  At(30, 2, 1);
  BlockEditor->Yidongc();
  EXPECT_EQ(FirstDifference(Capture(15), before), "");
}

TEST(ColumnShift, OneVoiceInsertBeyondTheBarGrowsTheScore) {
  BlankScore(1, 15);
  Put(56, 20, 15);
  At(50, 15, 1);
  EXPECT_TRUE(BlockEditor->YidongE());
  EXPECT_EQ(Sz(62), 16);
  EXPECT_TRUE(NoteAt(3, 20, 16));
}

TEST(ColumnShift, EveryOperationIsUndoneInOneStep) {
  struct Case {
    const char* name;
    std::function<void()> operation;
  };
  const Case cases[] = {
      {"Yidongn", [] { At(20, 2, 3); BlockEditor->Yidongn(); }},
      {"Yidongna", [] { At(20, 2, 3, -1); BlockEditor->Yidongna(); }},
      {"Yidongc", [] { At(20, 2, 2); BlockEditor->Yidongc(); }},
      {"YidongE", [] { At(20, 2, 2); BlockEditor->YidongE(); }},
      {"Yidongd in the bar", [] { Sz(kShiftBeyondBar) = 0; At(20, 2, 2); BlockEditor->Yidongd(); }},
      {"Yidongd past bars", [] { Sz(kShiftBeyondBar) = 1; At(20, 2, 2); BlockEditor->Yidongd(); }},
  };
  for (const Case& k : cases) {
    BlankScore(2, 15);
    // Notes in every third column and bars on each line give every operation something to move;
    // the bar at 28 also gives the within-bar insert a limit to work against.
    for (int line = 0; line <= 15; ++line) {
      for (int c = 4; c <= 56; c += 3) Put(c, 15 + (c + line) % 20, line);
      Bar(28, line);
      Bar(56, line, 241);
    }
    const GridState before = Capture(40);
    BeginUndoStep();
    k.operation();
    // Without this check an operation that did nothing would pass the undo test.
    EXPECT_NE(FirstDifference(Capture(40), before), "") << k.name;
    UndoStep();
    EXPECT_EQ(FirstDifference(Capture(40), before), "") << k.name;
  }
}

TEST(ColumnShift, WholeLineInsertMovesTheLyricsWithoutLosingTheLast) {
  BlankScore(1, 15);
  for (int line = 0; line <= 15; ++line) LineTexts(line) = "词" + std::to_string(line);
  Put(10, 23, 5);
  Sz(kEntryMode) = 9;
  Sz(kInsertAllVoices) = 1;
  At(FirstNoteColumn, 3, ColumnsPerRow - FirstColumn);
  // This has to follow At, which has just set the count from the column amount; a whole line is 57
  // - 3 = 54 positions.
  Sz(kCopyCount) = static_cast<Single>(ColumnsPerRow - FirstNoteColumn);  // a whole line of positions
  EXPECT_TRUE(BlockEditor->Yidongn());
  EXPECT_EQ(Sz(62), 16);
  EXPECT_EQ(LineTexts(16), "词15");
  EXPECT_EQ(LineTexts(4), "词3");
  EXPECT_EQ(LineTexts(3), "");
  EXPECT_EQ(LineTexts(2), "词2");
  EXPECT_TRUE(NoteAt(10, 23, 6));

  // The matching delete, with a negative count, brings every text and the note back to where they
  // began.
  Sz(kDeleteAllVoices) = 1;
  At(FirstNoteColumn, 3, ColumnsPerRow - FirstColumn);
  Sz(kCopyCount) = -static_cast<Single>(ColumnsPerRow - FirstNoteColumn);
  BlockEditor->Yidongna();
  EXPECT_EQ(LineTexts(3), "词3");
  EXPECT_EQ(LineTexts(15), "词15");
  EXPECT_EQ(LineTexts(16), "");
  EXPECT_TRUE(NoteAt(10, 23, 5));
}

TEST(ColumnShift, GrowthPastTheLastLineIsRefusedAndChangesNothing) {
  BlankScore(1, kMaxLastLine);
  Put(56, 20, kMaxLastLine);
  Put(10, 21, 0);
  const GridState before = Capture(20);
  At(5, 0, 1);
  EXPECT_FALSE(BlockEditor->Yidongn());
  EXPECT_FALSE(BlockEditor->YidongE());
  EXPECT_FALSE(AllVoiceInsertFits());
  EXPECT_TRUE(NoteAt(56, 20, kMaxLastLine));
  EXPECT_EQ(Sz(62), kMaxLastLine);
  EXPECT_EQ(FirstDifference(Capture(20), before), "");
  // An ASSERT, so that a wrong count ends the test before the first box is read.
  ASSERT_EQ(Boxes().shown.size(), 2u);
  EXPECT_NE(Boxes().shown[0].prompt.find("最大行数"), std::string::npos);
}

}  // namespace
