#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/auto_bar_lines.h"
#include "model/layout_values.h"
#include "model/score_grid.h"

namespace {

void EmptyScore(int parts, int lastLine) {
  Sz.Fill(0);
  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, lastLine + 16);
  Sz(451) = static_cast<Single>(parts);
  Sz(62) = static_cast<Single>(lastLine);
}

std::vector<int> BarColumns(int line) {
  std::vector<int> out;
  for (int c = FirstColumn; c <= ColumnsPerRow + 2; ++c)
    if (Cells(c, 45, line).符号类别 != 0) out.push_back(c);
  return out;
}

struct BarCase {
  float option;
  int interval;
  std::vector<int> columns;
};

// The option's bars hold a bar of 4/4, 3/4 and 2/4 at the entry spacing: the
// line's first note two columns after its first column, four columns a
// quarter. Four bars of 3/4 fill the line only with the first one a column
// narrower, which typed notes pass by one column.
TEST(AutoBarLinesTest, EveryEmptyLineGetsBarsOfTheChosenWidth) {
  const BarCase cases[] = {
      {0, 18, {20, 38, 56}},
      {1, 14, {15, 28, 42, 56}},
      {2, 9, {11, 20, 29, 38, 47, 56}},
      {5, 9, {11, 20, 29, 38, 47, 56}},
  };
  for (const BarCase& k : cases) {
    EmptyScore(2, 7);
    Sz(1136) = k.option;
    AutoBarLines();
    EXPECT_EQ(BarInterval, k.interval) << k.option;
    for (int line = 0; line <= 7; ++line) {
      EXPECT_EQ(BarColumns(line), k.columns) << "option " << k.option << " line " << line;
      for (int c : k.columns) {
        EXPECT_EQ(Cells(c, 45, line).符号类别, 4);
        EXPECT_EQ(Cells(c, 46, line).符号类别, 1);
      }
    }
  }
}

TEST(AutoBarLinesTest, NoneOptionLeavesTheScoreAndTheWidth) {
  EmptyScore(1, 3);
  BarInterval = 77;
  Sz(1136) = -1;
  AutoBarLines();
  EXPECT_EQ(BarInterval, 77);
  for (int line = 0; line <= 3; ++line) EXPECT_TRUE(BarColumns(line).empty());
}

TEST(AutoBarLinesTest, AnOccupiedLineEndsItsSystem) {
  EmptyScore(2, 5);
  Sz(1136) = 0;
  Cells(10, 23, 0).符号类别 = 5;  // system 0: first staff holds a note
  Cells(10, 23, 3).符号类别 = 5;  // system 1: second staff holds a note
  AutoBarLines();
  EXPECT_TRUE(BarColumns(0).empty());
  EXPECT_TRUE(BarColumns(1).empty());
  EXPECT_EQ(BarColumns(2), (std::vector<int>{20, 38, 56}));
  EXPECT_TRUE(BarColumns(3).empty());
  EXPECT_EQ(BarColumns(4), (std::vector<int>{20, 38, 56}));
  EXPECT_EQ(BarColumns(5), (std::vector<int>{20, 38, 56}));
}

TEST(AutoBarLinesTest, RunningTwiceChangesNothing) {
  EmptyScore(1, 3);
  Sz(1136) = 1;
  AutoBarLines();
  Cells(15, 46, 1).符号类别 = 3;  // a count the second run must not reset
  AutoBarLines();
  EXPECT_EQ(BarColumns(1), (std::vector<int>{15, 28, 42, 56}));
  EXPECT_EQ(Cells(15, 46, 1).符号类别, 3);
}

TEST(AutoBarLinesTest, MarksOutsideTheNoteColumnsDoNotCount) {
  EmptyScore(1, 1);
  Sz(1136) = 0;
  Cells(FirstColumn, 5, 0).符号类别 = 19;   // the line-start clef
  Cells(20, 46, 1).符号类别 = 0;
  Cells(20, 50, 1).符号类别 = 7;            // below row 45
  AutoBarLines();
  EXPECT_EQ(BarColumns(0), (std::vector<int>{20, 38, 56}));
  EXPECT_EQ(BarColumns(1), (std::vector<int>{20, 38, 56}));
}

// The bars of a metre at the entry spacing: the metres that divide a line
// into whole bars and those that cannot (no bar lines rather than bars that
// hold another metre).
TEST(AutoBarLinesTest, BarsOfAMetreFillTheLineOrNoneAreLaid) {
  struct MetreCase {
    int numerator, denominator;
    std::vector<int> columns;
  } const cases[] = {
      {4, 4, {20, 38, 56}},
      {2, 2, {20, 38, 56}},
      {3, 4, {15, 28, 42, 56}},
      {6, 8, {15, 28, 42, 56}},
      {2, 4, {11, 20, 29, 38, 47, 56}},
      {3, 8, {9, 16, 24, 32, 40, 48, 56}},
      {5, 8, {13, 24, 35, 45, 56}},
      {1, 4, {8, 14, 20, 26, 32, 38, 44, 50, 56}},
      {5, 4, {}},
      {6, 4, {}},
      {12, 8, {}},
      {9, 8, {}},
      {7, 8, {}},
      {4, 3, {}},  // no whole number of columns
      {4, 0, {}},
  };
  for (const MetreCase& m : cases) {
    SCOPED_TRACE(std::to_string(m.numerator) + "/" + std::to_string(m.denominator));
    EXPECT_EQ(BarLineColumns(MetreBarColumns(m.numerator, m.denominator)), m.columns);
    EmptyScore(1, 3);
    Sz(1136) = 0;
    Sz(412) = static_cast<Single>(m.numerator);
    Sz(413) = static_cast<Single>(m.denominator);
    BarLinesFollowMetre = true;
    AutoBarLines();
    BarLinesFollowMetre = false;
    for (int line = 0; line <= 3; ++line) EXPECT_EQ(BarColumns(line), m.columns) << line;
  }
}

}  // namespace
