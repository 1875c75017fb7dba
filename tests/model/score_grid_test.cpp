#include <gtest/gtest.h>

#include "model/score_grid.h"

namespace {

TEST(ScoreGrid, LinesPastALoweredBoundAreLostAndComeBackEmpty) {
  ScoreGrid g;
  g.Create(0, 59, 47);
  for (int l : {0, 15, 16, 31, 40, 47}) g(5, 23, l).符号类别 = static_cast<int16_t>(100 + l);
  g.ResizeLines(20);  // inside the second block of lines 1..16
  EXPECT_EQ(g(5, 23, 16).符号类别, 116);
  EXPECT_THROW(g(5, 23, 21), std::out_of_range);
  g.ResizeLines(63);
  EXPECT_EQ(g(5, 23, 0).符号类别, 100);
  EXPECT_EQ(g(5, 23, 15).符号类别, 115);
  EXPECT_EQ(g(5, 23, 16).符号类别, 116);
  for (int l : {31, 40, 47}) EXPECT_EQ(g(5, 23, l).符号类别, 0) << l;
}

TEST(ScoreGrid, GrowthKeepsCellsInPlaceAndACopyIsIndependent) {
  ScoreGrid g;
  g.Create(0, 59, 32);
  ScoreCell& cell = g(7, -4, -15);
  cell.文本串 = "~圆滑头~0001";
  g.ResizeLines(32 + 16 * 10);
  EXPECT_EQ(&g(7, -4, -15), &cell);  // no cell moves when the grid grows
  ScoreGrid copy = g;
  copy(7, -4, -15).文本串 = "changed";
  EXPECT_EQ(g(7, -4, -15).文本串, "~圆滑头~0001");
  EXPECT_EQ(copy.LineHi(), g.LineHi());
}

}  // namespace
