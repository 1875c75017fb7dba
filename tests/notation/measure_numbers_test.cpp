/*
 * Checks where and when bar numbers are printed, either by redrawing the page or by calling
 * DrawMeasureNumber for one bar line. A redraw numbers the bars itself and stores the number in
 * the bar line's Duration, while a direct call prints the number already there. The display
 * options are globals, set before each test and put back afterwards.
 */
#include <gtest/gtest.h>

#include <regex>

#include "../engraving/render_fixture.h"
#include "model/bar_number_style.h"

namespace {

struct MeasureNumbersTest : DrawingTest {
  void SetUp() override {
    DrawingTest::SetUp();
    BarNumberShow = 1;
    BarNumberUnboxed = 0;
    BarNumberInterval = 0;
  }
  void TearDown() override {
    BarNumberShow = 0;
    BarNumberUnboxed = 0;
    BarNumberInterval = 0;
    DrawingTest::TearDown();
  }
  // A bar line in column c of the line; the page pass numbers the bars.
  static void Bar(int c, int line) { Put(c, 45, line, 4); }
  // Gives the bar its number by hand, for tests that call DrawMeasureNumber without the page pass.
  static void Bar(int c, int line, float number) { Put(c, 45, line, 4).Duration = number; }
  // The bar numbers printed on the window (text font at 10 points, right of
  // the line numbers of the page's margin).
  std::vector<DrawOp> Numbers() const {
    std::vector<DrawOp> r;
    // The whole text must be one space and digits, so " 12" is taken and "12" is not.
    for (const auto& op : win.Of(DrawOp::kPrint))
      if (op.size == 10 && op.font == TextFont && op.x1 > 100 && std::regex_match(op.text, std::regex(" [0-9]+")))
        r.push_back(op);
    return r;
  }
};

TEST_F(MeasureNumbersTest, StandsOverTheTopStaffLineLeftOfTheBar) {
  Bar(20, 0);
  RedrawScore(0, 0, 0, 0);
  auto p = Numbers();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].text, " 1");
  EXPECT_DOUBLE_EQ(p[0].x1, vb::CLng(X(20, 0) - 160));
  EXPECT_DOUBLE_EQ(p[0].y1, vb::CLng(Y(19, 0)) - 315);
}

TEST_F(MeasureNumbersTest, IntervalPicksEveryFourthBar) {
  // The interval is the number of bars skipped between two printed numbers, so 3 leaves the
  // multiples of 4.
  BarNumberInterval = 3;
  for (int b = 1; b <= 8; ++b) Bar(6 * b, 0);  // bars 1..8
  RedrawScore(0, 0, 0, 0);
  auto p = Numbers();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].text, " 4");
  EXPECT_EQ(p[1].text, " 8");
  EXPECT_DOUBLE_EQ(p[1].x1, vb::CLng(X(48, 0) - 160));
}

TEST_F(MeasureNumbersTest, BarZeroIsShownAtEveryInterval) {
  for (int interval = 0; interval <= 7; ++interval) {
    BarNumberInterval = interval;
    win.ops.clear();
    Put(20, 45, 0, 4);
    // The bar keeps number 0, which is a multiple of every step from 1 to 8, so no interval hides
    // it.
    DrawMeasureNumber(1000, 2000, 20, 45, 0);
    EXPECT_EQ(win.Prints(" 0").size(), 1u) << interval;
  }
}

TEST_F(MeasureNumbersTest, TwoDigitNumberGetsABoxThreeWidthsWide) {
  Bar(20, 0, 12);
  DrawMeasureNumber(1000, 2000, 20, 45, 0);
  ASSERT_EQ(win.Prints(" 12").size(), 1u);
  auto boxes = win.Of(DrawOp::kLine);
  ASSERT_EQ(boxes.size(), 1u);
  const double w = 100;  // "1" at 10 points on the test surface
  EXPECT_TRUE(boxes[0].box);
  EXPECT_DOUBLE_EQ(boxes[0].x1, 1000 + w / 2);
  // The text " 12" has three characters, hence three widths: the box runs from 1050 to 1350 and is
  // 200 high.
  EXPECT_DOUBLE_EQ(boxes[0].x2, 1000 + w / 2 + 3 * w);
  EXPECT_DOUBLE_EQ(boxes[0].y1, 2000);
  EXPECT_DOUBLE_EQ(boxes[0].y2, 2000 + 2 * w);
}

TEST_F(MeasureNumbersTest, UnboxedNumberHasNoBox) {
  BarNumberUnboxed = 1;
  Bar(20, 0, 12);
  DrawMeasureNumber(1000, 2000, 20, 45, 0);
  EXPECT_EQ(win.Prints(" 12").size(), 1u);
  EXPECT_TRUE(win.Of(DrawOp::kLine).empty());
}

TEST_F(MeasureNumbersTest, WhilePrintingOnlyThePaperGetsTheNumber) {
  PrintFlag = 1;
  Bar(20, 0, 3);
  DrawMeasureNumber(1000, 2000, 20, 45, 0);
  // Put back before the checks, so the flag is already clear when they run.
  PrintFlag = 0;
  EXPECT_TRUE(win.ops.empty());
  EXPECT_EQ(out.Prints(" 3").size(), 1u);
  EXPECT_EQ(out.Of(DrawOp::kLine).size(), 1u);
}

TEST_F(MeasureNumbersTest, OnlyTheFirstLineOfASystemIsNumbered) {
  ResetScoreForDrawing(2, 5);
  BarNumberShow = 1;
  for (int line = 0; line <= 3; ++line) Bar(20, line);
  RedrawScore(0, 0, 0, 0);
  auto p = Numbers();
  ASSERT_EQ(p.size(), 2u);  // lines 0 and 2
  EXPECT_EQ(p[0].text, " 1");
  EXPECT_DOUBLE_EQ(p[0].y1, vb::CLng(Y(19, 0)) - 315);
  EXPECT_EQ(p[1].text, " 2");
  EXPECT_DOUBLE_EQ(p[1].y1, vb::CLng(Y(19, 2)) - 315);
}

TEST_F(MeasureNumbersTest, SingleStaffScoreNumbersEveryLine) {
  // With one staff per system each line is the first of its system, so all three bars are
  // numbered.
  for (int line = 0; line <= 2; ++line) Bar(20, line);
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(Numbers().size(), 3u);
}

TEST_F(MeasureNumbersTest, SystemAfterAHiddenSystemGetsNoNumber) {
  ResetScoreForDrawing(2, 7);
  BarNumberShow = 1;
  // Hides both lines of the second system. The line map and the heights are rebuilt before the
  // redraw, since both depend on which lines are shown.
  LineStyleTable(2).LineKind = 1;
  LineStyleTable(3).LineKind = 1;
  BuildLineMap();
  ComputeLineHeights();
  for (int line = 0; line <= 5; ++line) Bar(20, line);
  RedrawScore(0, 0, 0, 0);
  auto p = Numbers();
  ASSERT_EQ(p.size(), 1u);  // line 0 only; line 4 follows line 1 two systems on
  EXPECT_EQ(p[0].text, " 1");
  EXPECT_DOUBLE_EQ(p[0].y1, vb::CLng(Y(19, 0)) - 315);
}

TEST_F(MeasureNumbersTest, SystemStartNeverGetsANumber) {
  RedrawScore(0, 0, 0, 0);  // the pass writes 252 at every line's start
  EXPECT_TRUE(Numbers().empty());
}

TEST_F(MeasureNumbersTest, HiddenByPageOptionOrSwitch) {
  Bar(20, 0);
  Sz(1183) = 1;
  RedrawScore(0, 0, 0, 0);
  EXPECT_TRUE(Numbers().empty());
  // The page option is cleared first, so in the second pass only the switch can hide the number.
  Sz(1183) = 0;
  BarNumberShow = 0;
  RedrawScore(0, 0, 0, 0);
  EXPECT_TRUE(Numbers().empty());
}

}  // namespace
