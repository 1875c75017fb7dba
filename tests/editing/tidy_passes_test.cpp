/*
 * Checks the passes that tidy a whole score: bar widths, note spacing and beat grouping. Each test
 * lays out bars and notes on a blank score, sets the shared values that the pass reads, such as
 * BarInterval or the time signature in Sz(412) and Sz(413), then runs the pass and checks the new
 * columns or codes. Those values have to be set after BlankScore, which runs the program's default
 * setup.
 */
#include <gtest/gtest.h>

#include "block_test_state.h"
#include "editing/tidy_passes.h"
#include "editing/tool_state.h"
#include "model/layout_values.h"
#include "model/option_settings.h"

namespace {

// A numbered-notation digit of the given note-value code.
void Digit(int column, int line, int value = 12, int row = 23) {
  Put(column, row, line, -1);
  // Put has already written 12 here, so the value must be set after it.
  Cells(column, row, line).增减时线 = static_cast<uint8_t>(value);
}

int DigitColumnAfter(int from, int line) {
  for (int c = from; c <= ColumnsPerRow; ++c)
    if (Code(c, 23, line) == -1) return c;
  return -1;
}

TEST(TidyPasses, ReflowTriplesTheLinesAndWidensOnlyNarrowBars) {
  BlankScore(1, 15);
  BarInterval = 14;
  Bar(32, 0);  // 30 columns from the line start: wide enough
  Put(37, 20, 0);
  Bar(42, 0);  // 10 columns: widened to 28
  Put(45, 21, 0);
  EXPECT_TRUE(ReflowBars());
  EXPECT_EQ(Sz(62), 31);
  EXPECT_EQ(Code(32, 45, 0), 4);
  EXPECT_TRUE(NoteAt(37, 20, 0));
  EXPECT_EQ(Code(42, 45, 0), 0);
  EXPECT_EQ(Code(6, 45, 1), 4);  // 42 + 18 columns, into the next system
  EXPECT_TRUE(NoteAt(9, 21, 1));
  EXPECT_EQ(Sz(kInsertDeleteAmount), 1);
}

TEST(TidyPasses, EvenWidthsDeleteOnlyEmptySurplusColumns) {
  BlankScore(1, 15);
  BarInterval = 14;
  Bar(16, 0);
  Put(20, 20, 0);
  Put(29, 21, 0);
  Bar(44, 0);  // 28 columns, the last 14 empty
  Put(50, 22, 0);
  Put(10, 23, 1);  // the rest of the score moves back with the deleted columns
  EXPECT_TRUE(EvenBarWidths());
  EXPECT_EQ(Code(30, 45, 0), 4);
  EXPECT_TRUE(NoteAt(20, 20, 0));
  EXPECT_TRUE(NoteAt(29, 21, 0));
  EXPECT_TRUE(NoteAt(36, 22, 0));
  EXPECT_TRUE(NoteAt(50, 23, 0));

  BlankScore(1, 15);
  Bar(16, 0);
  Put(40, 23, 0);
  Bar(44, 0);  // 28 columns, a note four columns before the bar line
  EXPECT_TRUE(EvenBarWidths());
  // Only columns 41 to 43 are empty before the bar, so it moves back three and stays wider than
  // 14.
  EXPECT_EQ(Code(41, 45, 0), 4);
  EXPECT_TRUE(NoteAt(40, 23, 0));
}

TEST(TidyPasses, PassesThatNeedABarWidthRefuseWithoutOne) {
  BlankScore(1, 15);
  BarInterval = 0;
  Bar(12, 0);
  const GridState before = Capture(31);
  EXPECT_FALSE(ReflowBars());
  EXPECT_FALSE(EvenBarWidths());
  EXPECT_EQ(Sz(62), 15);
  EXPECT_EQ(FirstDifference(Capture(31), before), "");
}

TEST(TidyPasses, SpacingFollowsTheNoteValues) {
  BlankScore(1, 15);
  Sz(kShiftBeyondBar) = 0;
  Bar(10, 0);
  Digit(15, 0);
  Digit(16, 0);
  Digit(24, 0);
  Put(24, 24, 0, 64);  // an eighth
  Digit(25, 0);
  Bar(40, 0);
  EXPECT_TRUE(SpaceByDuration());
  const int first = DigitColumnAfter(FirstNoteColumn, 0);
  const int second = DigitColumnAfter(first + 1, 0);
  const int third = DigitColumnAfter(second + 1, 0);
  const int fourth = DigitColumnAfter(third + 1, 0);
  // The first digit sits two columns after the bar. A plain digit then takes four columns and one
  // with the 64 mark takes two, giving 12, 16, 20 and 22.
  EXPECT_EQ(first, 12);
  EXPECT_EQ(second, 16);
  EXPECT_EQ(third, 20);
  EXPECT_EQ(Code(20, 24, 0), 64);
  EXPECT_EQ(fourth, 22);
  EXPECT_EQ(Code(40, 45, 0), 4);
}

TEST(TidyPasses, BeatsOfTwoFourAreGrouped) {
  BlankScore(1, 15);
  Sz(412) = 2;
  Sz(413) = 4;
  Bar(3, 0);
  Digit(5, 0, 12);
  Digit(7, 0, 24);
  Digit(9, 0, 24);
  for (int c = 11; c <= 14; ++c) Digit(c, 0, 48);
  Digit(16, 0, 6);
  Digit(18, 0, 12);
  EXPECT_TRUE(GroupBeatsNumbered());
  // Within a beat the first digit gets 1, the inner ones 3 and the last 2. A digit that fills a
  // beat alone gets 2, and the one with value 6 keeps its -1.
  const std::pair<int, int> expected[] = {{5, 2}, {7, 1}, {9, 2}, {11, 1}, {12, 3},
                                          {13, 3}, {14, 2}, {16, -1}, {18, 2}};
  for (const auto& [column, code] : expected) EXPECT_EQ(Code(column, 23, 0), code) << column;
}

}  // namespace
