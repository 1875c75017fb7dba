#include <gtest/gtest.h>

#include "engraving/cell_dispatch.h"
#include "engraving/old_span_marks.h"
#include "render_fixture.h"
#include "drawing/pass_cell.h"

namespace {

struct OldSpanDispatchTest : DrawingTest {
  void SetUp() override {
    DrawingTest::SetUp();
    OldTupletState = OldTupletRecord{};
    OldTieTable.Fill(OldSpanRecords{});
    OldSpanTable34 = OldSpanTable36 = OldSpanTable38 = OldSpanRecords{};
    Sz(922) = 1;  // no editing labels
  }
  // Puts the code into the cell and hands it to the dispatch as the pass does.
  void Dispatch(int column, int row, int code) {
    Put(column, row, 0, code);
    Pass.Column = column;
    Pass.Row = row;
    Pass.Line = 0;
    Pass.Shown = 0;
    Pass.X = X(column, 0);
    Pass.Y = Y(row, 0);
    DispatchCell(code);
  }
};

TEST_F(OldSpanDispatchTest, StartsOpenTheirOwnRecords) {
  Dispatch(5, 23, 16);
  EXPECT_EQ(OldTupletState.StartColumn, 5);
  EXPECT_EQ(OldTupletState.Open, 1);
  Dispatch(6, 20, 32);
  EXPECT_EQ(OldTieTable(20)[1].Column, 6);
  EXPECT_EQ(OldTieTable(20)[1].Flag, 2);
  Dispatch(7, 10, 34);
  EXPECT_EQ(OldSpanTable34[1].Column, 7);
  Dispatch(8, 11, 36);
  EXPECT_EQ(OldSpanTable36[1].Column, 8);
  Dispatch(9, 12, 38);
  EXPECT_EQ(OldSpanTable38[1].Column, 9);
  EXPECT_TRUE(win.Of(DrawOp::kBezier).empty());
}

TEST_F(OldSpanDispatchTest, EndsDrawAndCloseTheirRecords) {
  struct Case {
    int start, end;
  } cases[] = {{32, 33}, {34, 35}, {36, 37}, {38, 39}};
  for (const Case& k : cases) {
    win.ops.clear();
    Dispatch(5, 20, k.start);
    Dispatch(12, 20, k.end);
    EXPECT_EQ(OldTieTable(20)[1].Column, 0) << k.start;
    EXPECT_EQ(OldSpanTable34[1].Column, 0) << k.start;
    EXPECT_EQ(OldSpanTable36[1].Column, 0) << k.start;
    EXPECT_EQ(OldSpanTable38[1].Column, 0) << k.start;
    EXPECT_FALSE(win.ops.empty()) << k.start;
  }
}

TEST_F(OldSpanDispatchTest, TupletOverThreeNotesIsNumbered) {
  Dispatch(5, 23, 16);
  for (int c = 6; c <= 8; ++c) Put(c, 23, 0, 1);
  Dispatch(9, 23, 17);
  EXPECT_EQ(Cells(5, 23, 0).yingl, 3);
  EXPECT_EQ(win.Prints(" 3").size(), 1u);
  EXPECT_EQ(OldTupletState.StartColumn, 0);
}

// A tuplet continued from the line above starts on row -3 at the line's
// start: its count stands over the notes of this line, not beside the
// clef where the start mark is.
TEST_F(OldSpanDispatchTest, TupletContinuedFromTheLineAboveIsNumberedOverItsNotes) {
  const int first = FirstNoteColumn;
  for (int start : {first - 1, first}) {
    win.ops.clear();
    Dispatch(start, -3, 16);
    for (int c = first + 1; c <= first + 3; ++c) Put(c, 23, 0, 1);
    Dispatch(first + 4, 23, 17);
    const auto count = win.Prints(" 3");
    ASSERT_EQ(count.size(), 1u) << start;
    EXPECT_GE(count[0].x1, X(first + 1, 0) - 150) << "the count stands left of the notes, at " << start;
    EXPECT_LE(count[0].x1, X(first + 3, 0)) << start;
  }
}

}  // namespace
