/*
 * Checks how old tuplet, tie and span marks, stored as separate start and end cells, are paired
 * and drawn. A start leaves a record in shared state (OldTupletState, OldTieTable or the
 * OldSpanTable records) and the matching end reads it to draw the arc, bracket or wedge, so cells
 * have to be drawn from left to right. Draw handles marks given by a cell's kind, Digit those
 * given by a digit's text. Results are read from window and, while printing, from target.
 */
#include <gtest/gtest.h>

#include "arc_test_state.h"
#include "engraving/old_span_marks.h"
#include "model/page_coordinates.h"
#include "drawing/pass_cell.h"

namespace {

class OldSpanTest : public ArcTest {
 protected:
  // The records are global and would carry an open mark from one test into the next, so they are
  // emptied here. One test also calls this between its loop passes.
  void SetUp() override {
    ArcTest::SetUp();
    OldTupletState = OldTupletRecord{};
    OldTieTable.Fill(OldSpanRecords{});
    OldSpanTable34 = OldSpanTable36 = OldSpanTable38 = OldSpanRecords{};
  }

  // Marks receive rounded coordinates, while several expectations below use the unrounded column
  // or row position because the drawing works those out itself.
  static double X(int c) { return vb::RoundHalfEven(XFromColumn(c, 0)); }
  static double Y(int r) { return vb::RoundHalfEven(YFromRowLine(r, 0)); }

  // The renderer's dispatch of one old mark cell on line 0.
  void Draw(int c, int r) {
    const ScoreCell& cell = Cells(c, r, 0);
    switch (cell.符号类别) {
      case 16: OldTupletStart(c, r, 0, 0, X(c), Y(r)); break;
      case 17: OldTupletEnd(c, r, 0, 0, X(c), Y(r)); break;
      case 32: OldTieStart(c, r, 0, 0, X(c), Y(r)); break;
      case 33: OldTieEnd(c, r, 0, 0, X(c), Y(r)); break;
      case 34: case 36: case 38: OldSpanStart(c, r, 0, 0, X(c), Y(r)); break;
      case 35: case 37: case 39: OldSpanEnd(c, r, 0, 0, X(c), Y(r)); break;
      default: break;
    }
  }

  // A numbered digit with its old texts, as the digit drawing runs them.
  void Digit(int c, int r) {
    // The chain has to run before the text checks. On a tie's end digit it draws the arc from the
    // previous digit, and only then does OldTieEnd close the record.
    OldDigitTieChain(c, r, 0, 0, X(c), Y(r));
    const std::string& t = Cells(c, r, 0).文本串;
    if (t == "357头") OldTupletStart(c, r, 0, 0, X(c), Y(r));
    if (t == "357尾") OldTupletEnd(c, r, 0, 0, X(c), Y(r));
    if (t == "延音头") OldTieStart(c, r, 0, 0, X(c), Y(r));
    if (t == "延音尾") OldTieEnd(c, r, 0, 0, X(c), Y(r));
  }
};

TEST_F(OldSpanTest, TupletOverThreeDigitsDrawsItsArcAndNumber) {
  Put(4, 20, 0, 16);
  for (int c : {5, 6, 7}) Put(c, 23, 0, 1);
  Put(8, 20, 0, 17);
  Draw(4, 20);
  Draw(8, 20);
  ASSERT_EQ(window.circles.size(), 1u);  // shape 0
  ASSERT_EQ(window.prints.size(), 3u);   // "t", "w" and the number
  EXPECT_EQ(window.prints[0].text, "t");
  EXPECT_EQ(window.prints[1].text, "w");
  EXPECT_DOUBLE_EQ(window.prints[1].x, X(8) - 60);
  EXPECT_DOUBLE_EQ(window.prints[1].y, Y(20) - 100);
  const auto& number = window.prints[2];
  EXPECT_EQ(number.text, " 3");
  // The bracket runs from column 4 to 8, so its middle is (4 + 8) / 2 = 6.
  EXPECT_NEAR(number.x, XFromColumn(6, 0) - 150, 1e-6);  // over the bracket's middle column
  EXPECT_FLOAT_EQ(number.size, 11);
  // The start cell keeps the number of digits counted between the marks.
  EXPECT_EQ(Cells(4, 20, 0).yingl, 3);
  EXPECT_EQ(OldTupletState.StartColumn, 0);
  EXPECT_EQ(OldTupletState.Open, 0);
}

TEST_F(OldSpanTest, InvalidTupletIsRemovedAndMarksTheScoreModified) {
  // Eight digits put the end mark in column 13, a single one in column 6; neither count makes a
  // valid tuplet here.
  for (int notes : {8, 1}) {
    SetUp();
    Put(4, 20, 0, 16);
    for (int c = 5; c < 5 + notes; ++c) Put(c, 23, 0, 5);
    const int end = 5 + notes;
    Put(end, 20, 0, 17);
    // Cleared after the cells are placed, so that a 1 afterwards can only come from the drawing.
    Sz(793) = 0;
    Draw(4, 20);
    Draw(end, 20);
    EXPECT_TRUE(window.circles.empty()) << notes;
    EXPECT_EQ(Cells(4, 20, 0).符号类别, 0);
    EXPECT_EQ(Cells(end, 20, 0).符号类别, 0);
    EXPECT_EQ(Cells(4, 46, 0).符号类别, 0);
    EXPECT_EQ(Cells(end, 46, 0).符号类别, 0);
    EXPECT_EQ(Sz(793), 1) << "removing the marks changes the score";
  }
}

TEST_F(OldSpanTest, TextEndIsNeverRemovedAndOnlyRow23Counts) {
  Put(4, 23, 0, 1, "357头");
  for (int c = 5; c <= 11; ++c) Put(c, 23, 0, 1);
  Put(12, 23, 0, 1, "357尾");
  // Text marks sit on digits that count themselves: columns 4 to 12 give 9. Counting this cell too
  // would give 10.
  Put(6, 21, 0, 1);  // not on row 23: not counted
  Sz(793) = 0;
  Digit(4, 23);
  Digit(12, 23);
  EXPECT_EQ(window.circles.size(), 1u);
  EXPECT_EQ(window.prints.back().text, " 9");
  EXPECT_EQ(Cells(4, 23, 0).yingl, 9);
  EXPECT_EQ(Sz(793), 0);
  EXPECT_EQ(Cells(12, 23, 0).符号类别, 1);
}

TEST_F(OldSpanTest, TupletEndWithoutStartOnlyShowsItsLabel) {
  Put(8, 20, 0, 17);
  Draw(8, 20);
  ASSERT_EQ(window.prints.size(), 1u);
  EXPECT_EQ(window.prints[0].text, "w");
  EXPECT_TRUE(window.circles.empty());
  // An end with no open start stays in the score, unlike the end of a tuplet with an invalid
  // count.
  EXPECT_EQ(Cells(8, 20, 0).符号类别, 17);
}

TEST_F(OldSpanTest, DigitTieChainTiesEachNeighbouringPair) {
  Put(5, 23, 0, 1, "延音头");
  Put(6, 23, 0, 1);
  Put(7, 23, 0, 1);
  Put(8, 23, 0, 1, "延音尾");
  // The arcs join 5 to 6, 6 to 7 and 7 to 8, each digit becoming the start for the next one.
  for (int c = 5; c <= 8; ++c) Digit(c, 23);
  // Three arcs of two strokes; the last one from the end digit to itself
  // has no width and draws nothing.
  EXPECT_EQ(window.beziers.size(), 6u);
  EXPECT_EQ(OldTieTable(23)[1].Column, 0);
}

TEST_F(OldSpanTest, DigitTieChainWithoutEndGoesOn) {
  Put(5, 23, 0, 1, "延音头");
  Put(6, 23, 0, 1);
  Put(7, 23, 0, 1);
  for (int c = 5; c <= 7; ++c) Digit(c, 23);
  EXPECT_EQ(window.beziers.size(), 4u);
  // The record has moved on to the last digit drawn and stays open, so a further digit would be
  // tied to column 7.
  EXPECT_EQ(OldTieTable(23)[1].Column, 7);
  EXPECT_EQ(OldTieTable(23)[1].Flag, 1);
}

TEST_F(OldSpanTest, CodeTiesPairOnTheirOwnRowOnly) {
  Put(5, 25, 0, 32);
  Put(9, 25, 0, 33);
  Draw(5, 25);
  Draw(9, 25);
  EXPECT_EQ(window.beziers.size(), 2u);
  window.Clear();
  // Start and end now lie on neighbouring rows; tie records are kept by row, so the end finds no
  // start on row 22.
  Put(5, 21, 0, 32);
  Put(9, 22, 0, 33);
  Draw(5, 21);
  Draw(9, 22);
  EXPECT_TRUE(window.beziers.empty());
  EXPECT_EQ(OldTieTable(21)[1].Flag, 2);  // a code start never chains
}

TEST_F(OldSpanTest, HiddenLabelsStillDrawArcsAndNumbers) {
  // This setting suppresses the "t" and "w" labels, which leaves the tuplet number as the only
  // print.
  Sz(922) = 1;
  Put(5, 25, 0, 32);
  Put(9, 25, 0, 33);
  Put(4, 20, 0, 16);
  for (int c : {5, 6, 7}) Put(c, 23, 0, 1);
  Put(8, 20, 0, 17);
  Draw(5, 25);
  Draw(9, 25);
  Draw(4, 20);
  Draw(8, 20);
  EXPECT_EQ(window.beziers.size(), 2u);
  EXPECT_EQ(window.circles.size(), 1u);  // the tuplet arc, no mark circles
  ASSERT_EQ(window.prints.size(), 1u);
  EXPECT_EQ(window.prints[0].text, " 3");
}

TEST_F(OldSpanTest, WedgesOpenFromTheStartAndCloseOnTheEnd) {
  Put(5, 20, 0, 36);
  Put(9, 22, 0, 37);
  Draw(5, 20);
  Draw(9, 22);
  ASSERT_EQ(window.lines.size(), 2u);
  // Both strokes leave one point at row 20. The lower one ends on the end mark's row 22, the upper
  // one as far above the start, at 20 - 2 = 18.
  EXPECT_DOUBLE_EQ(window.lines[0].y1, YFromRowLine(20, 0) - 15);
  EXPECT_DOUBLE_EQ(window.lines[0].y2, YFromRowLine(22, 0) - 15);
  EXPECT_DOUBLE_EQ(window.lines[1].y1, YFromRowLine(20, 0) - 15);
  EXPECT_DOUBLE_EQ(window.lines[1].y2, YFromRowLine(18, 0) - 15);
  EXPECT_EQ(CursorSprite.SourceY, 54);
  window.lines.clear();

  Put(5, 20, 0, 38);
  Put(9, 22, 0, 39);
  Draw(5, 20);
  EXPECT_EQ(CursorSprite.SourceY, 28);
  Draw(9, 22);
  ASSERT_EQ(window.lines.size(), 2u);
  // For the closing wedge the point lies on the end's row 22. The strokes begin two rows either
  // side of it, at the start's row 20 and at 24.
  EXPECT_DOUBLE_EQ(window.lines[1].y1, YFromRowLine(24, 0) - 15);
  EXPECT_DOUBLE_EQ(window.lines[1].y2, YFromRowLine(22, 0) - 15);
}

TEST_F(OldSpanTest, SpanTextAndTupletNumberReachThePageButLabelsDoNot) {
  PrintFlag = 1;
  Put(5, 20, 0, 34, "渐强");
  Put(9, 20, 0, 35);
  Draw(5, 20);
  Draw(9, 20);
  ASSERT_EQ(target.prints.size(), 1u);
  EXPECT_EQ(target.prints[0].text, "渐强");
  EXPECT_DOUBLE_EQ(target.prints[0].x, X(5) + 30);  // clear of the bracket's hook, as on the window
  EXPECT_FLOAT_EQ(target.prints[0].size, 8);
  EXPECT_EQ(target.lines.size(), 3u);  // the bracket with both hooks
  EXPECT_TRUE(target.circles.empty());

  // The page keeps the earlier bracket's text as its first print, so the tuplet number of this
  // second mark is expected at index 1.
  Put(14, 20, 0, 16);
  for (int c : {15, 16}) Put(c, 23, 0, 1);
  Put(17, 20, 0, 17);
  Draw(14, 20);
  Draw(17, 20);
  ASSERT_EQ(target.prints.size(), 2u);
  EXPECT_EQ(target.prints[1].text, " 2");
  for (const auto& p : window.prints) EXPECT_NE(p.text, " 2");
}

TEST_F(OldSpanTest, Code34SpansFollowTheLineEdges) {
  // An end with no start on its line is drawn from the line start, no left hook.
  OldSpanAfterColumn(FirstColumn, 0);
  Put(9, 22, 0, 35);
  Draw(9, 22);
  // A complete bracket takes three lines; without the left hook the horizontal line and the right
  // hook remain.
  ASSERT_EQ(window.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(window.lines[0].y1, YFromRowLine(22, 0) - 50);
  window.lines.clear();

  // A start left open is drawn to the last column, open to the right.
  Put(40, 20, 0, 34);
  Draw(40, 20);
  // Reaching the last column finishes the open span and empties its record, so that it cannot pair
  // with a later end.
  OldSpanAfterColumn(ColumnsPerRow - 1, 0);
  ASSERT_EQ(window.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(window.lines[0].x2, XFromColumnPosDraw(ColumnsPerRow - 1, 0));
  EXPECT_EQ(OldSpanTable34[1].Column, 0);
}

}  // namespace
