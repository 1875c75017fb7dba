/*
 * Checks the beams and stems that DrawSlopedLinks draws for a group of short notes, by comparing
 * the lines recorded on the test window. Draw writes a test's notes into the grid and leaves the
 * last note's column, row and line in Sz(34) to Sz(36); from there the drawing works back to the
 * group's start. In the codes used here -5 opens a group, -3 continues it and -2 closes it. Lines
 * pile up on the window, so a test that draws more than once clears win.ops in between.
 */
#include <gtest/gtest.h>

#include "engraving/sloped_links.h"
#include "render_fixture.h"

namespace {

struct Note {
  int column, row, head, code;
};

struct SlopedLinksTest : DrawingTest {
  void SetUp() override {
    DrawingTest::SetUp();
    // The base SetUp zeroes Sz but sets neither RowZeroOffsetY nor NominalColumnWidth. Yr and Xc
    // have the 1020 and the 180 written in, so a change here must be made there too.
    RowZeroOffsetY = 1020;
    NominalColumnWidth = 180;
    Sz(61) = 0;
  }
  // Places the notes and draws the group ending at the last one.
  void Draw(const std::vector<Note>& notes, int line = 0) {
    for (const Note& n : notes) Put(n.column, n.row, line, n.code).音符头 = static_cast<uint8_t>(n.head);
    // The closing note must come last in the list, and the list must not be empty, because back()
    // supplies the group's end.
    Sz(34) = static_cast<Single>(notes.back().column);
    Sz(35) = static_cast<Single>(notes.back().row);
    Sz(36) = static_cast<Single>(line);
    DrawSlopedLinks(line);
  }
  // This drawing's own row-to-y (shown line 0, rows 60 twips apart).
  static double Yr(double r) { return static_cast<float>(1020 + 480 + 60 * r); }
  static double Xc(double c) { return c * 180; }
  std::vector<DrawOp> Lines() const { return win.Of(DrawOp::kLine); }
  // The end points must match in order, so a line drawn from the other end does not count. The
  // 0.01 allows for single-precision coordinates. Duplicates go unnoticed here, which is why tests
  // also check the number of lines.
  bool HasLine(double x1, double y1, double x2, double y2) const {
    for (const DrawOp& op : Lines())
      if (std::abs(op.x1 - x1) < 0.01 && std::abs(op.y1 - y1) < 0.01 && std::abs(op.x2 - x2) < 0.01 &&
          std::abs(op.y2 - y2) < 0.01)
        return true;
    return false;
  }
};

TEST_F(SlopedLinksTest, TwoNotesOnOneRowGiveAFlatSegmentAndTwoStems) {
  RowSpacing = 45;  // the drawing keeps its own 60-twip rows
  Draw({{10, 20, 8, -5}, {11, 20, 8, -2}});
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_TRUE(HasLine(Xc(10) - 30, Yr(23.8), Xc(11) - 50, Yr(23.8)));
  EXPECT_TRUE(HasLine(Xc(10) - 50, Yr(23.8), Xc(10) - 50, Yr(20)));
  EXPECT_TRUE(HasLine(Xc(11) - 50, Yr(23.8), Xc(11) - 50, Yr(20)));
  EXPECT_EQ(win.DrawWidth, 1);
  EXPECT_EQ(win.ForeColor, 0u);
}

TEST_F(SlopedLinksTest, SteepFallIsLimitedToTwoRowsPerColumnThroughTheLowestNote) {
  // The notes fall six rows per column, but the line may fall only two. Held at the lowest note's
  // row 32, it passes rows 30 and 28 going left, each drawn 3.8 rows lower, so the first stem runs
  // from 31.8 up to 20.
  Draw({{10, 20, 8, -5}, {11, 26, 8, -3}, {12, 32, 8, -2}});
  EXPECT_TRUE(HasLine(Xc(10) - 30, Yr(28 + 3.8), Xc(11) - 50, Yr(30 + 3.8)));
  EXPECT_TRUE(HasLine(Xc(11) - 30, Yr(30 + 3.8), Xc(12) - 50, Yr(32 + 3.8)));
  EXPECT_TRUE(HasLine(Xc(10) - 50, Yr(31.8), Xc(10) - 50, Yr(20)));
  EXPECT_TRUE(HasLine(Xc(12) - 50, Yr(35.8), Xc(12) - 50, Yr(32)));
  EXPECT_EQ(Lines().size(), 5u);
}

TEST_F(SlopedLinksTest, HorizontalStyleLiesFlatUnderTheLowestNoteWithWideLines) {
  Sz(1030) = 1;
  Draw({{10, 20, 8, -5}, {11, 26, 8, -3}, {12, 32, 8, -2}});
  ASSERT_EQ(Lines().size(), 5u);
  for (const DrawOp& op : Lines()) {
    const bool stem = op.x1 == op.x2;
    EXPECT_EQ(op.width, stem ? 1 : 2);
    if (!stem) {
      EXPECT_FLOAT_EQ(op.y1, Yr(35.8));
      EXPECT_FLOAT_EQ(op.y2, Yr(35.8));
    }
  }
  // The pen must be thin again for whatever is drawn next.
  EXPECT_EQ(win.DrawWidth, 1);
}

TEST_F(SlopedLinksTest, SecondLineStubs) {
  struct Case {
    int head1, head2, style;
    double x1, x2;  // the level-2 stub
  };
  const std::vector<Case> cases = {
      {16, 8, 0, Xc(10) - 30, Xc(10) + 50},   // right stub on the first note
      {8, 16, 0, Xc(11) - 50, Xc(11) - 140},  // left stub on the last, natural style
      {8, 16, 1, Xc(11) - 50, Xc(11) - 120},  // horizontal style
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.head1 << " " << c.head2 << " " << c.style);
    SetUp();
    win.ops.clear();
    Sz(1030) = static_cast<Single>(c.style);
    Draw({{10, 20, c.head1, -5}, {11, 20, c.head2, -2}});
    EXPECT_TRUE(HasLine(c.x1, Yr(23.1), c.x2, Yr(23.1)));
    // One full segment, one stub and two stems.
    EXPECT_EQ(Lines().size(), 4u);
  }
}

TEST_F(SlopedLinksTest, SlopedStubsFollowTheLine) {
  // A rise of one row per column: the right stub's far end lies 5/12 of a
  // column further along the line.
  Draw({{10, 21, 16, -5}, {11, 20, 8, -2}});
  EXPECT_TRUE(HasLine(Xc(10) - 30, Yr(21 + 3.1), Xc(10) + 50, Yr(21 - 5.0 / 12 + 3.1)));
}

TEST_F(SlopedLinksTest, ThirtySecondsJoinAtAllThreeLevels) {
  Draw({{10, 20, 32, -5}, {11, 20, 32, -2}});
  for (double d : {3.8, 3.1, 2.3}) EXPECT_TRUE(HasLine(Xc(10) - 30, Yr(20 + d), Xc(11) - 50, Yr(20 + d))) << d;
  // Three levels of one segment each, plus two stems.
  EXPECT_EQ(Lines().size(), 5u);
}

TEST_F(SlopedLinksTest, ShortNoteInsideTheGroupStopsTheDrawing) {
  // Head 4 in column 11 ends the drawing. The segment leading to it and the first stem are still
  // drawn, but column 11 and the later notes get no stem.
  Draw({{10, 20, 8, -5}, {11, 20, 4, -3}, {12, 20, 8, -3}, {13, 20, 8, -2}});
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_TRUE(HasLine(Xc(10) - 30, Yr(23.8), Xc(11) - 50, Yr(23.8)));
  EXPECT_TRUE(HasLine(Xc(10) - 50, Yr(23.8), Xc(10) - 50, Yr(20)));
}

TEST_F(SlopedLinksTest, GroupFromThePreviousLineStopsAtTheLineStartCell) {
  // The group's opening note is not on this line. The wide red pen set beforehand shows that width
  // and colour are still reset, unlike in the cases of the next test.
  win.DrawWidth = 3;
  win.ForeColor = RGB(255, 0, 0);
  Draw({{FirstColumn + 2, 20, 8, -2}});
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(win.DrawWidth, 1);
  EXPECT_EQ(win.ForeColor, 0u);
}

TEST_F(SlopedLinksTest, NothingIsDrawnOrResetWithoutAFirstNoteOrPastAStopCode) {
  struct Case {
    std::vector<Note> notes;
  };
  const std::vector<Case> cases = {
      {{{10, 20, 8, -5}, {11, 30, 8, 2}, {12, 20, 8, -2}}},   // a digit group's last digit
      {{{10, 20, 8, -5}, {11, 30, 8, -1}, {12, 20, 8, -2}}},  // a single digit
      {{{10, 20, 8, -2}, {12, 20, 8, -2}}},                   // another group's last note
      {{{5, 20, 8, -5}, {40, 20, 8, -2}}},                    // first note too far back
  };
  for (const Case& c : cases) {
    // Leftover notes would change the next case: the -1 in column 11 would lie between the two
    // notes of the third case.
    SetUp();
    win.ops.clear();
    win.DrawWidth = 3;
    win.ForeColor = RGB(255, 0, 0);
    Draw(c.notes);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(win.DrawWidth, 3);
    EXPECT_EQ(win.ForeColor, RGB(255, 0, 0));
  }
}

TEST_F(SlopedLinksTest, ChordNotesAreEachAPointWithTheirOwnStem) {
  Draw({{10, 20, 8, -5}, {10, 24, 8, -3}, {11, 20, 8, -2}});
  EXPECT_EQ(win.VerticalLinesAt(Xc(10) - 50).size(), 2u);
  EXPECT_EQ(win.VerticalLinesAt(Xc(11) - 50).size(), 1u);
  // One segment, from the column of the chord to the next column.
  std::vector<DrawOp> segments;
  for (const DrawOp& op : Lines())
    if (op.x1 != op.x2) segments.push_back(op);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_DOUBLE_EQ(segments[0].x1, Xc(10) - 30);
  EXPECT_DOUBLE_EQ(segments[0].x2, Xc(11) - 50);
}

TEST_F(SlopedLinksTest, NoStemsAtTheLineEnd) {
  Draw({{ColumnsPerRow - 1, 20, 8, -5}, {ColumnsPerRow, 20, 8, -2}});
  EXPECT_EQ(win.VerticalLinesAt(Xc(ColumnsPerRow - 1) - 50).size(), 1u);
  EXPECT_TRUE(win.VerticalLinesAt(Xc(ColumnsPerRow) - 50).empty());
}

TEST_F(SlopedLinksTest, BlueWhenAskedAndNeverOnThePrintedPage) {
  Sz(1020) = 1;
  Draw({{10, 20, 8, -5}, {11, 20, 8, -2}});
  ASSERT_EQ(Lines().size(), 3u);
  for (const DrawOp& op : Lines()) EXPECT_EQ(op.color, RGB(0, 0, 255));
  EXPECT_EQ(win.ForeColor, 0u);
  win.ops.clear();
  PrintFlag = 1;
  Draw({{10, 20, 8, -5}, {11, 20, 8, -2}});
  EXPECT_TRUE(win.ops.empty());
  EXPECT_TRUE(out.Of(DrawOp::kLine).empty());
}

TEST_F(SlopedLinksTest, LaterShownLinesMoveByTheLineSpacing) {
  ResetScoreForDrawing(1, 8);
  Sz(61) = 2;
  Draw({{10, 20, 8, -5}, {11, 20, 8, -2}}, 4);
  EXPECT_TRUE(HasLine(Xc(10) - 30, Yr(23.8) + 2 * 1440, Xc(11) - 50, Yr(23.8) + 2 * 1440));
}

}  // namespace
