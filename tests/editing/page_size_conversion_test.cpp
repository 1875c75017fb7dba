// A whole score copied on one line length and pasted on another.
#include <gtest/gtest.h>

#include "block_test_state.h"
#include "editing/page_size_conversion.h"

namespace {

class PageSizeConversionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ColumnsPerRow = 57;
    RecreateScoreGrid();
  }
};

// 16 lines of 81 columns (79 copied columns each) on 57 columns, with the
// last line the old layout would have given: every column arrives, in order.
TEST_F(PageSizeConversionTest, EveryColumnOfAnOldLayoutArrivesOnTheNewOne) {
  BlankScore(1, 15);
  ColumnsPerRow = 81;
  RecreateScoreGrid();
  GrowScoreLines(15);
  int number = 0;
  for (int line = 0; line <= 15; ++line)
    for (int c = 3; c <= 81; ++c) {
      ScoreCell& cell = Cells(c, 20, line);
      cell.符号类别 = 5;
      cell.yingl = static_cast<uint8_t>(number % 251);
      ++number;
    }
  ASSERT_EQ(number, 1264);
  CopyWholeScore();
  EXPECT_EQ(Sz(227), 1264);
  EXPECT_EQ(BlockEditor->CopyBz, 1);

  ColumnsPerRow = 57;
  RecreateScoreGrid();
  Sz(62) = static_cast<Single>(15 * 81 / 57);
  PasteWholeScore();
  int arrived = 0;
  bool inOrder = true;
  for (int line = 0; line <= Sz(62); ++line)
    for (int c = 3; c <= 56; ++c)
      if (Cells.Contains(c, 20, line) && Cells.Read(c, 20, line).符号类别 == 5) {
        inOrder = inOrder && Cells.Read(c, 20, line).yingl == arrived % 251;
        ++arrived;
      }
  EXPECT_EQ(arrived, 1264);
  EXPECT_TRUE(inOrder);
  EXPECT_GE(Sz(62), 23);  // 1264 columns are 24 systems of 54
  EXPECT_EQ(Sz(217), 0);
}

// A score longer than an ordinary block copy may take is copied whole.
TEST_F(PageSizeConversionTest, AWholeScoreCopyIsNotCutAtTheBlockLimit) {
  BlankScore(4, 203);
  for (int line = 0; line <= 203; ++line) Cells(3, 20, line).符号类别 = 5;
  CopyWholeScore();
  // 51 systems of 55 columns, 4 lines each: past the 10,344 entries.
  EXPECT_EQ(Sz(227), 51 * 55 * 4);
  ColumnsPerRow = 57;
  RecreateScoreGrid();
  GrowScoreLines(203);
  PasteWholeScore();
  int arrived = 0;
  for (int line = 0; line <= Sz(62); ++line)
    for (int c = 3; c <= 56; ++c)
      if (Cells.Contains(c, 20, line) && Cells.Read(c, 20, line).符号类别 == 5) ++arrived;
  EXPECT_EQ(arrived, 204);
}

}  // namespace
