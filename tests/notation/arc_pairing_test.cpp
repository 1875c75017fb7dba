#include <gtest/gtest.h>

#include "arc_test_state.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "notation/arc_drawing.h"
#include "notation/arc_pairing.h"

namespace {

class ArcPairingTest : public ArcTest {
 protected:
  void SetUp() override {
    ArcTest::SetUp();
    Sz(922) = 1;  // no ID marks unless a test wants them
  }

  // The arc share of one redraw pass over the shown lines first..last, as
  // the renderer calls it.
  void Pass(int first, int last) {
    ClearOpenArcs();
    for (int p = first; p <= last; ++p) {
      const int line = LineMap(p);
      for (int c = FirstColumn - 2; c <= ColumnsPerRow - 1; ++c) {
        for (int r = -3; r <= 45; ++r) {
          const ScoreCell& cell = Cells(c, r, line);
          if (cell.符号类别 == 30 || cell.符号类别 == 31 ||
              (cell.符号类别 == 5 && !cell.文本串.empty()))
            LayoutCellArcs(c, r, line);
        }
        DrawOpenArcs(c, 46, p);
      }
    }
  }

  bool TableEmpty() const {
    for (const auto& rec : OpenArcTable)
      if (rec.Id != 0 || rec.Column != 0) return false;
    return true;
  }
};

double Xp(double column, int line = 0) { return Pixel(XFromColumnPosDraw(column, line)); }
double Yp(double row, int p = 0) { return Pixel(YFromRowLine(row, p)); }

TEST_F(ArcPairingTest, SlurOnOneLineIsDrawnOnceFromTheEndLabel) {
  Put(5, 23, 0, 5, WriteArcLabel(kSlurStartMark, 12));
  Put(9, 23, 0, 5, WriteArcLabel(kSlurEndMark, 12, "U", -5.95, 0.38, -0.33, 0.38));
  Pass(0, 0);
  ASSERT_EQ(window.beziers.size(), 2u);  // one curve, two strokes
  const auto& a = window.beziers[0];
  // Its ends on the heads' x, under them: the end label's numbers put it
  // below.
  EXPECT_EQ(a.xs[0], Xp(5));
  EXPECT_EQ(a.xs[3], Xp(9));
  EXPECT_GT(a.ys[0], Yp(23.9));
  EXPECT_EQ(a.ys[3], a.ys[0]);
  EXPECT_GT(a.ys[1], a.ys[0]);
  EXPECT_TRUE(TableEmpty());
}

TEST_F(ArcPairingTest, EndBeforeItsStartComesInFromTheLineStartAndTheStartRunsOut) {
  Put(9, 23, 0, 5, WriteArcLabel(kSlurStartMark, 3));
  Put(5, 23, 0, 5, WriteArcLabel(kSlurEndMark, 3, "U", 5.95, 0.38, 0.33, 0.38));
  Pass(0, 0);
  ASSERT_EQ(window.beziers.size(), 4u);
  // First the end, from column FirstNoteColumn - 0.9 and four rows up to
  // over its head.
  EXPECT_EQ(window.beziers[0].xs[0], Xp(FirstNoteColumn - 0.9 + 0.35));
  EXPECT_EQ(window.beziers[0].ys[0], Yp(19));
  EXPECT_EQ(window.beziers[0].xs[3], Xp(5));
  EXPECT_LT(window.beziers[0].ys[3], Yp(22.1));
  // Then, at the line end, the start from over its head out to column
  // ColumnsPerRow + 1.
  EXPECT_EQ(window.beziers[2].xs[0], Xp(9));
  EXPECT_LT(window.beziers[2].ys[0], Yp(22.1));
  EXPECT_EQ(window.beziers[2].xs[3], Xp(ColumnsPerRow + 1 - 0.35));
  EXPECT_EQ(window.beziers[2].ys[3], Yp(16));
}

TEST_F(ArcPairingTest, SlurAcrossALineBreakIsDrawnToTheEdgeAndAgainFromTheNextLineStart) {
  Put(54, 22, 0, 5, WriteArcLabel(kSlurStartMark, 4));
  Put(6, 22, 1, 5, WriteArcLabel(kSlurEndMark, 4, "U", 5.95, 0.38, 0.33, 0.38));
  Pass(0, 1);
  ASSERT_EQ(window.beziers.size(), 4u);
  const auto& out = window.beziers[0];
  EXPECT_EQ(out.xs[0], Xp(54));
  EXPECT_EQ(out.xs[3], Xp(ColumnsPerRow + 1 - 0.35));
  EXPECT_LT(out.ys[0], Yp(21.1, 0));  // over its head
  const auto& in = window.beziers[2];
  EXPECT_EQ(in.xs[0], Xp(FirstNoteColumn - 0.9 + 0.35, 1));
  EXPECT_EQ(in.xs[3], Xp(6, 1));
  EXPECT_LT(in.ys[3], Yp(21.1, 1));
  EXPECT_EQ(in.ys[0], Yp(18, 1));
  // The closed record of line 0 stays in the table until it is pushed out.
  EXPECT_EQ(FindOpenArc(4), 0);
  EXPECT_EQ(OpenArcTable[0].Open, 0);
}

struct TieCase {
  int row;
  const char* letter;
  bool above;
};

// A tie over three notes of one row: one flat curve from head to head for
// each neighbouring pair, level ends between the heads, on the side the
// letter asks for ("U" on or below the middle line, row 23: below; above
// it: above).
TEST_F(ArcPairingTest, TieIsDrawnAsOneSegmentPerNeighbouringPair) {
  const TieCase cases[] = {{25, "U", false}, {25, "S", true}, {25, "X", false}, {23, "U", false},
                           {23, "S", true},  {23, "X", false}, {21, "U", true},  {21, "X", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " letter " << c.letter);
    const int row = c.row;
    ResetGridForTest();
    Sz(922) = 1;
    window.Clear();
    Put(5, row, 0, 5, WriteArcLabel(kTieStartMark, 2));
    Cells(5, row, 0).音符头 = 1;
    Put(7, row, 0, 5);
    Cells(7, row, 0).音符头 = 1;
    Put(9, row, 0, 5, WriteArcLabel(kTieEndMark, 2, c.letter, 0.5, 0.3, 0.1, 0.3));
    Cells(9, row, 0).音符头 = 1;
    for (int col : {5, 7, 9}) Cells(col, row, 0).增减时线 = 12;
    Pass(0, 0);
    ASSERT_EQ(window.beziers.size(), 4u) << c.letter;  // two strokes each
    const auto& near = window.beziers[0];  // 7 .. 9
    const auto& far = window.beziers[2];   // 5 .. 7
    const double y = YFromRowLine(row, 0);
    for (const auto* tie : {&near, &far}) {
      EXPECT_EQ(tie->ys[0], tie->ys[3]) << c.letter;
      EXPECT_EQ(tie->ys[0] < y, c.above) << c.letter;
      EXPECT_EQ(tie->ys[1] < tie->ys[0], c.above) << c.letter;
      EXPECT_LE(std::abs(tie->ys[1] - tie->ys[0]), 2 * RowSpacing) << c.letter;
    }
    // Each lies between the heads it joins, clear of them.
    EXPECT_GT(near.xs[0], XFromColumn(7, 0) + 60);
    EXPECT_LT(near.xs[3], XFromColumn(9, 0) - 60);
    EXPECT_GT(far.xs[0], XFromColumn(5, 0) + 60);
    EXPECT_LT(far.xs[3], XFromColumn(7, 0) - 60);
  }
}

TEST_F(ArcPairingTest, TupletPrintsAndStoresItsNoteCount) {
  Put(5, 23, 0, 5, WriteArcLabel(kTupletStartMark, 6));
  Put(7, 21, 0, 5);
  Put(7, 25, 0, 5);  // a chord counts once
  Put(8, 45, 0, 4);  // a bar line counts nothing
  Put(9, 23, 0, 5, WriteArcLabel(kTupletEndMark, 6));
  EXPECT_EQ(CountTupletNotes(5, 9, 0), 3);
  Pass(0, 0);
  ASSERT_EQ(window.circles.size(), 1u);
  ASSERT_EQ(window.prints.size(), 1u);
  EXPECT_EQ(vb::Trim(window.prints[0].text), "3");
  EXPECT_FLOAT_EQ(window.prints[0].size, 11);
  // Centred over the middle of the bracket.
  EXPECT_NEAR(window.prints[0].x + window.TextWidth("3") / 2, XFromColumnPosDraw(7, 0), 1);
  EXPECT_EQ(Cells(5, 23, 0).yingl, 3);
}

TEST_F(ArcPairingTest, TupletNumberGoesOnThePageWhilePrinting) {
  PrintFlag = 1;
  Put(5, 23, 0, 5, WriteArcLabel(kTupletStartMark, 6));
  Put(6, 23, 0, 5);
  Put(7, 23, 0, 5, WriteArcLabel(kTupletEndMark, 6));
  Pass(0, 0);
  EXPECT_TRUE(window.prints.empty());
  ASSERT_EQ(target.prints.size(), 1u);
  EXPECT_EQ(vb::Trim(target.prints[0].text), "3");
}

TEST_F(ArcPairingTest, TheTableHoldsEightStartsAndPairsRepeatedIdsWithTheEarliest) {
  for (int id = 1; id <= 9; ++id) PushOpenArc(id + 4, 20, 0, id);
  EXPECT_EQ(FindOpenArc(1), -1);
  EXPECT_EQ(FindOpenArc(2), 7);
  EXPECT_EQ(FindOpenArc(9), 0);
  RemoveOpenArc(3);
  EXPECT_EQ(OpenArcTable[3].Id, 5);
  EXPECT_EQ(OpenArcTable[7].Id, 0);
  RemoveOpenArc(-1);
  EXPECT_EQ(OpenArcTable[0].Id, 9);

  ClearOpenArcs();
  PushOpenArc(5, 20, 0, 3);
  PushOpenArc(8, 20, 0, 3);
  EXPECT_EQ(FindOpenArc(3), 1);
  EXPECT_EQ(OpenArcTable[1].Column, 5);
}

TEST_F(ArcPairingTest, IdMarksWhileControlSymbolsAreShown) {
  Sz(922) = 0;
  Put(5, 23, 0, 5, WriteArcLabel(kSlurStartMark, 12));
  Put(9, 23, 0, 31, WriteArcLabel(kSlurEndMark, 12, "U", 5.95, 0.38, 0.33, 0.38));
  Pass(0, 0);
  ASSERT_EQ(window.prints.size(), 2u);
  EXPECT_EQ(window.prints[0].text, "12t");
  EXPECT_EQ(window.prints[1].text, "12w");
  EXPECT_FLOAT_EQ(window.prints[0].size, 10);
  ASSERT_EQ(window.circles.size(), 2u);
  EXPECT_DOUBLE_EQ(window.circles[0].radius, 60);
  EXPECT_DOUBLE_EQ(window.circles[0].x, XFromColumn(5, 0));
}

TEST_F(ArcPairingTest, LabelsInCellsThatCannotCarryThemAreNotArcs) {
  Put(5, 10, 0, 90, WriteArcLabel(kSlurStartMark, 12));
  Put(9, 10, 0, 90, WriteArcLabel(kSlurEndMark, 12, "U", 5.95, 0.38, 0.33, 0.38));
  LayoutCellArcs(5, 10, 0);
  LayoutCellArcs(9, 10, 0);
  EXPECT_TRUE(window.beziers.empty());
  EXPECT_TRUE(TableEmpty());
}


TEST_F(ArcPairingTest, TupletFromThePreviousLineCountsOnlyColumnsOfTheGrid) {
  // A start on row -3 of the clef zone is mirrored left of the grid's first
  // column; the count covers the grid columns only.
  Put(2, -3, 0, 30, WriteArcLabel(kTupletStartMark, 8));
  for (int c : {3, 4, 5}) Put(c, 23, 0, 5);
  Put(6, 23, 0, 31, WriteArcLabel(kTupletEndMark, 8));
  Pass(0, 0);
  ASSERT_EQ(window.circles.size(), 1u);
  EXPECT_DOUBLE_EQ(window.circles[0].end, 1.57075);  // the arc comes in from the left
  ASSERT_EQ(window.prints.size(), 1u);
  EXPECT_EQ(vb::Trim(window.prints[0].text), "3");
  EXPECT_EQ(Cells(2, -3, 0).yingl, 3);
}

}  // namespace
