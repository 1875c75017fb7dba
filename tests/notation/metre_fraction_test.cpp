/*
 * Checks where, in what size and on which surface DrawMetreFraction prints a metre's upper number,
 * dash and lower number. The tests set entries of the shared Sz table, with the two numbers in 412
 * and 413, then call the function and read the prints recorded by win for the window and out for
 * the page.
 */
#include <gtest/gtest.h>

#include "../engraving/render_fixture.h"
#include "notation/metre_fraction.h"

namespace {

using MetreFractionTest = DrawingTest;

TEST_F(MetreFractionTest, AChangedMetreIsPrintedAtTheLineStart) {
  Sz(1191) = 1;
  Sz(1201) = 195;
  Sz(1202) = 15;
  PageOriginX = 100;
  Sz(412) = 3;
  Sz(413) = 8;
  DrawMetreFraction(FirstColumn, 45, 0, PageOriginX, 0, 2, 0);
  auto prints = win.Of(DrawOp::kPrint);
  ASSERT_EQ(prints.size(), 3u);
  // Sz(1202) shifts the fraction right by 15 and Sz(1201) shifts it down by 195; the 100 is the
  // page origin handed to the call.
  const double x0 = 15 + FirstColumn * 180 + 100;
  const double y0 = 195 + Y(14, 2);
  EXPECT_EQ(prints[0].text, " 3");
  EXPECT_DOUBLE_EQ(prints[0].x1, x0 - 40);
  EXPECT_DOUBLE_EQ(prints[0].y1, y0 + 90);
  EXPECT_EQ(prints[1].text, "—");
  EXPECT_DOUBLE_EQ(prints[1].x1, x0 + 50);
  EXPECT_DOUBLE_EQ(prints[1].y1, y0 + 235);
  EXPECT_EQ(prints[2].text, " 8");
  EXPECT_DOUBLE_EQ(prints[2].x1, x0 - 40);
  EXPECT_DOUBLE_EQ(prints[2].y1, y0 + 330);
  for (const auto& p : prints) {
    EXPECT_EQ(p.font, TextFont);
    EXPECT_DOUBLE_EQ(p.size, 12);
  }
  EXPECT_TRUE(out.Of(DrawOp::kPrint).empty());
}

TEST_F(MetreFractionTest, NothingWhenHiddenOrUnchanged) {
  struct Case {
    float s1231, s1191, num, den;
  } cases[] = {
      {1, 1, 3, 4},  // hidden by the page option
      {0, 0, 3, 4},  // metre display off
      {0, 1, 4, 4},  // the score's initial metre
  };
  // The last case has the same switches as a drawn metre, so 4/4 alone must suppress it.
  for (const Case& k : cases) {
    win.ops.clear();
    Sz(1231) = k.s1231;
    Sz(1191) = k.s1191;
    Sz(412) = k.num;
    Sz(413) = k.den;
    DrawMetreFraction(FirstColumn, 45, 0, 0, 0, 0, 0);
    EXPECT_TRUE(win.Of(DrawOp::kPrint).empty()) << k.s1231 << k.s1191 << k.num << k.den;
  }
}

TEST_F(MetreFractionTest, PrintingPrintsOnThePageOnlyWhereTheWindowDoes) {
  Sz(1191) = 1;
  Sz(412) = 6;
  Sz(413) = 8;
  Zoom = 0.8f;
  DrawMetreFraction(FirstColumn, 45, 0, 0, 0, 1, 0);
  // The window must still hold three prints after this second call, which adds its three to the
  // page alone.
  PrintFlag = 1;
  DrawMetreFraction(FirstColumn, 45, 0, 0, 0, 1, 0);
  PrintFlag = 0;
  auto w = win.Of(DrawOp::kPrint);
  auto o = out.Of(DrawOp::kPrint);
  ASSERT_EQ(w.size(), 3u);
  ASSERT_EQ(o.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w[i].text, o[i].text);
    EXPECT_DOUBLE_EQ(w[i].x1, o[i].x1);
    EXPECT_DOUBLE_EQ(w[i].y1, o[i].y1);
    // 12 points at zoom 0.8 give 9.6; Zoom is a float, hence the tolerance.
    EXPECT_NEAR(o[i].size, 9.6, 1e-5);
  }
}

}  // namespace
