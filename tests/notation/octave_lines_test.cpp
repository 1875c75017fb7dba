/*
 * Checks the line DrawOctaveLine draws from a sign of kind 127 or 129 to the next such sign. The
 * tests place signs with Put, call the function with the starting sign's column, row and line, and
 * read the recorded lines. They fix which cell may end the line, which surface receives it and the
 * pen style during and after drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../engraving/render_fixture.h"
#include "notation/octave_lines.h"

namespace {

struct OctaveLineTest : DrawingTest {
  std::vector<int> winStyles, outStyles;  // pen style of each line drawn
  void SetUp() override {
    DrawingTest::SetUp();
    // The pen is back at 0 once the function returns, so the style has to be noted while each line
    // is being drawn.
    win.before = [this](const DrawOp& op) {
      if (op.kind == DrawOp::kLine) winStyles.push_back(win.DrawStyle);
    };
    out.before = [this](const DrawOp& op) {
      if (op.kind == DrawOp::kLine) outStyles.push_back(out.DrawStyle);
    };
  }
};

TEST_F(OctaveLineTest, DottedLineFromColumnAfterSignToNextSignOfTheRow) {
  Put(10, 30, 1, 127);
  Put(14, 31, 1, 129);  // another row: not an end
  Put(20, 30, 1, 129);
  // With signs at 20 and 25 both in the row, the line must stop at the nearer one.
  Put(25, 30, 1, 127);
  DrawOctaveLine(10, 30, 1);
  auto lines = win.Of(DrawOp::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].x1, X(11, 1));
  EXPECT_DOUBLE_EQ(lines[0].x2, X(20, 1));
  EXPECT_DOUBLE_EQ(lines[0].y1, Y(30, 1));
  EXPECT_DOUBLE_EQ(lines[0].y2, Y(30, 1));
  EXPECT_EQ(winStyles, std::vector<int>{2});
  EXPECT_EQ(win.DrawStyle, 0);
  EXPECT_TRUE(out.ops.empty());
}

TEST_F(OctaveLineTest, NoLaterSignInTheRowDrawsNothing) {
  Put(10, 30, 1, 127);
  Put(14, 31, 1, 129);
  Put(20, 30, 0, 129);  // another line
  Put(5, 30, 1, 129);   // before the sign
  DrawOctaveLine(10, 30, 1);
  EXPECT_TRUE(win.ops.empty());
}

TEST_F(OctaveLineTest, AdjacentSignsGiveLineOfZeroLength) {
  Put(10, 16, 1, 129);
  Put(11, 16, 1, 127);
  // The line starts one column after the sign, at 11, which is also where the next sign stands, so
  // both ends coincide.
  DrawOctaveLine(10, 16, 1);
  auto lines = win.Of(DrawOp::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].x1, lines[0].x2);
}

TEST_F(OctaveLineTest, EndInLastColumnIsFoundButNotBeyondIt) {
  Put(10, 30, 1, 127);
  Put(ColumnsPerRow, 30, 1, 129);
  DrawOctaveLine(10, 30, 1);
  auto lines = win.Of(DrawOp::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].x2, X(ColumnsPerRow, 1));

  win.ops.clear();
  // Emptying the last column leaves only the sign one column further on, which the search must not
  // reach.
  Cells(ColumnsPerRow, 30, 1).符号类别 = 0;
  Put(ColumnsPerRow + 1, 30, 1, 129);
  DrawOctaveLine(10, 30, 1);
  EXPECT_TRUE(win.ops.empty());
}

TEST_F(OctaveLineTest, WhilePrintingThePageOnlyAndSolidAfterwards) {
  PrintFlag = 1;
  Put(10, 30, 1, 127);
  Put(20, 30, 1, 129);
  DrawOctaveLine(10, 30, 1);
  EXPECT_TRUE(win.Of(DrawOp::kLine).empty());
  ASSERT_EQ(out.Of(DrawOp::kLine).size(), 1u);
  EXPECT_EQ(outStyles, std::vector<int>{2});
  EXPECT_EQ(out.DrawStyle, 0);
}

}  // namespace
