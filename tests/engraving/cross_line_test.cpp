/*
 * Checks on which row a note shows when its mark moves it to a neighbouring line: 99 takes the
 * line above, 101 the line below. The pitch cases first put clef and key into the line-start
 * cells, which decide the row.
 */
#include <gtest/gtest.h>

#include "model/cross_line.h"
#include "engraving_test_state.h"

namespace {

class CrossLine : public EngravingTest {};

TEST_F(CrossLine, OnlyTheTwoMarksGiveARow) {
  for (int mode : {0, 1, 98, 100, 102, 255}) EXPECT_FALSE(CrossLineObject().计算显示行(5, 23, 1, mode)) << mode;
}

TEST_F(CrossLine, SameClefAndKeyKeepTheRow) {
  StartLine(0, 0, 2);
  StartLine(1, 0, 2);
  StartLine(2, 0, 2);
  EXPECT_EQ(CrossLineObject().计算显示行(5, 23, 1, 99), 23);
  EXPECT_EQ(CrossLineObject().计算显示行(5, 27, 1, 101), 27);
}

// The same pitch lies 12 rows apart in these clefs: 29 - 12 = 17 going up, 17 + 12 = 29 coming
// back.
TEST_F(CrossLine, BassClefAboveGivesTheRowOfTheSamePitch) {
  StartLine(0, 2, 0);  // bass
  StartLine(1, 0, 0);  // treble
  // Middle C: treble row 29, bass row 17; G above it: treble 25, bass 13.
  EXPECT_EQ(CrossLineObject().计算显示行(5, 29, 1, 99), 17);
  EXPECT_EQ(CrossLineObject().计算显示行(5, 25, 1, 99), 13);
  // And back from the bass line to the treble line below it.
  EXPECT_EQ(CrossLineObject().计算显示行(5, 17, 0, 101), 29);
}

TEST_F(CrossLine, TheNotesOwnAccidentalDoesNotMoveIt) {
  StartLine(0, 2, 0);
  StartLine(1, 0, 0);
  Cells(5, 29, 1).符号类别 = 5;
  Cells(5, 29, 1).升降记号 = 1;
  EXPECT_EQ(CrossLineObject().计算显示行(5, 29, 1, 99), 17);
}

// A valid mark is not enough: the first line has none above it, the last none below.
TEST_F(CrossLine, ANeighbourOutsideTheGridGivesNoRow) {
  EXPECT_FALSE(CrossLineObject().计算显示行(5, 23, kFirstLine, 99));
  EXPECT_FALSE(CrossLineObject().计算显示行(5, 23, Cells.LineHi(), 101));
}

TEST_F(CrossLine, OneObjectForTheWholeRun) { EXPECT_EQ(&CrossLineObject(), &CrossLineObject()); }

}  // namespace
