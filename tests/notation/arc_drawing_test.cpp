/*
 * Draws arcs, brackets and lines onto recording surfaces and checks the shapes that arrive there.
 * The sixth argument of DrawArc picks the path: 2 gives the Bézier curve, 0 the circle arc, and 3
 * to 5 the straight forms. The print globals and OutputTarget decide which surface receives the
 * strokes, so a test sets them before it draws. DrawArc takes both end columns by reference and
 * may move them, so they are set again before each further call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "arc_test_state.h"
#include "model/page_coordinates.h"
#include "notation/arc_drawing.h"

namespace {

using ArcDrawingTest = ArcTest;

// Recorded curve points are whole pixels, so an expected position has to pass through Pixel before
// it can be compared exactly.
double Xp(double column) { return Pixel(XFromColumnPosDraw(column, 0)); }
double Yp(double row) { return Pixel(YFromRowLine(row, 0)); }

TEST_F(ArcDrawingTest, SlurBulgesUpwardFromInsetEndsAndIsStrokedTwice) {
  float x1 = 5, x2 = 9;
  int32_t out = 7;
  EXPECT_EQ(DrawArc(x1, 23, x2, 23, 0, 2, out, 5.95f, 0.38f, 0.33f, 0.38f), 0);
  EXPECT_EQ(out, 7);  // the curve path leaves it alone
  ASSERT_EQ(window.beziers.size(), 2u);
  const auto& a = window.beziers[0];
  const auto& b = window.beziers[1];
  // Each end is drawn 0.35 columns inside the span: 5 becomes 5.35 and 9 becomes 8.65. Y grows
  // downward, so a smaller value lies higher.
  EXPECT_EQ(a.xs[0], Xp(5.35));
  EXPECT_EQ(a.xs[3], Xp(8.65));
  EXPECT_EQ(a.ys[0], Yp(23));
  EXPECT_EQ(a.ys[3], Yp(23));
  EXPECT_LT(a.ys[1], a.ys[0]);  // above the chord
  EXPECT_LT(a.ys[2], a.ys[3]);
  EXPECT_EQ(a.width, 1);
  // The second stroke: the control points one pixel lower, the ends in place.
  EXPECT_EQ(b.ys[1], a.ys[1] + 15);
  EXPECT_EQ(b.ys[2], a.ys[2] + 15);
  EXPECT_EQ(b.ys[0], a.ys[0]);
  EXPECT_EQ(b.ys[3], a.ys[3]);
  EXPECT_EQ(b.xs, a.xs);
  EXPECT_TRUE(target.beziers.empty());
}

TEST_F(ArcDrawingTest, NegatedAnglesMirrorTheCurveBelowTheChord) {
  float x1 = 5, x2 = 9;
  int32_t out = 0;
  DrawArc(x1, 23, x2, 23, 0, 2, out, 5.95f, 0.38f, 0.33f, 0.38f);
  x1 = 5, x2 = 9;
  DrawArc(x1, 23, x2, 23, 0, 2, out, -5.95f, 0.38f, -0.33f, 0.38f);
  ASSERT_EQ(window.beziers.size(), 4u);
  const auto& up = window.beziers[0];
  // Each call leaves two strokes, so index 2 is the first stroke of the second call.
  const auto& down = window.beziers[2];
  const double chord = Yp(23);
  EXPECT_GT(down.ys[1], chord);
  EXPECT_NEAR(down.ys[1] - chord, chord - up.ys[1], 15);
  EXPECT_NEAR(down.ys[2] - chord, chord - up.ys[2], 15);
  EXPECT_NEAR(down.xs[1], up.xs[1], 15);
}

TEST_F(ArcDrawingTest, ZeroArmsGiveTheStraightChord) {
  float x1 = 5, x2 = 9;
  int32_t out = 0;
  // An arm length of 0 puts each control point on its own end, so the angles have no effect and
  // the curve is a straight line.
  DrawArc(x1, 20, x2, 24, 0, 2, out, 5.95f, 0, 0.33f, 0);
  const auto& a = window.beziers.at(0);
  EXPECT_EQ(a.xs[1], a.xs[0]);
  EXPECT_EQ(a.ys[1], a.ys[0]);
  EXPECT_EQ(a.xs[2], a.xs[3]);
  EXPECT_EQ(a.ys[2], a.ys[3]);
}

TEST_F(ArcDrawingTest, OneColumnSpanHasNoInset) {
  float x1 = 5, x2 = 6;
  int32_t out = 0;
  DrawArc(x1, 23, x2, 23, 0, 2, out, 5.95f, 0.38f, 0.33f, 0.38f);
  const auto& a = window.beziers.at(0);
  EXPECT_EQ(a.xs[0], Xp(5));
  EXPECT_EQ(a.xs[3], Xp(6));
}

TEST_F(ArcDrawingTest, BeautifyMovesBothEndsInwardAndATwoColumnSpanVanishes) {
  // With this switch on, each end moves one column inward before the 0.35 inset: 5 to 7 shrinks to
  // 6 and 6, which leaves nothing to draw, while 5 to 9 starts at 6 + 0.35 = 6.35.
  Sz(1131) = 1;
  float x1 = 5, x2 = 7;
  int32_t out = 0;
  EXPECT_EQ(DrawBezierArc(x1, 23, x2, 23, 0, 5.95f, 0.38f, 0.33f, 0.38f), 0);
  EXPECT_FLOAT_EQ(x1, 6);
  EXPECT_FLOAT_EQ(x2, 6);
  EXPECT_TRUE(window.beziers.empty());
  x1 = 5, x2 = 9;
  DrawArc(x1, 23, x2, 23, 0, 2, out, 5.95f, 0.38f, 0.33f, 0.38f);
  EXPECT_EQ(window.beziers.at(0).xs[0], Xp(6.35));
}

TEST_F(ArcDrawingTest, PrinterStrokesFiveTimesPreviewTwice) {
  ArcTestSurface printer(2.4, true);  // 600 dpi
  OutputTarget = &printer;
  PrintFlag = 1;
  float x1 = 5, x2 = 9;
  int32_t out = 0;
  DrawArc(x1, 23, x2, 23, 0, 2, out, 5.95f, 0.38f, 0.33f, 0.38f);
  ASSERT_EQ(printer.beziers.size(), 5u);
  EXPECT_TRUE(window.beziers.empty());
  // The middle fans out 3 twips a stroke; the ends stay put.
  const auto& first = printer.beziers[0];
  // Four steps of 3 twips lie between the first and the fifth stroke, hence the 12 below.
  const auto& last = printer.beziers[4];
  EXPECT_NEAR(last.ys[1] - first.ys[1], 12, 2.5);  // within a printer pixel
  EXPECT_EQ(last.ys[0], first.ys[0]);
  EXPECT_EQ(last.xs[3], first.xs[3]);
  EXPECT_EQ(printer.DrawWidth, 1);
  EXPECT_EQ(printer.DrawStyle, 0);
  // PrintFlag stays 1 here, so the two strokes below come from the kind of surface, not from the
  // flag.
  OutputTarget = &target;

  // The preview picture gets the two screen strokes.
  x1 = 5, x2 = 9;
  DrawArc(x1, 23, x2, 23, 0, 2, out, 5.95f, 0.38f, 0.33f, 0.38f);
  EXPECT_EQ(target.beziers.size(), 2u);
  EXPECT_TRUE(window.beziers.empty());
}

struct HeightCase {
  float x2;
  double expected;  // in rows
};

TEST_F(ArcDrawingTest, CircleArcHeightGrowsUpToSixColumns) {
  // The height is 0.41213 times half the span, times 3: 3 columns give 0.41213 * 1.5 * 3 = 1.85
  // rows. Beyond 6 columns the arc is flattened instead: 12 columns get the aspect 6 / 12 = 0.5,
  // and the height stays at 1.2364 * 3 = 3.71.
  const HeightCase cases[] = {
      {8, 0.41213 * 1.5 * 3},  // 3 columns: aspect 1
      {11, 1.2364 * 3},        // 6 columns
      {17, 1.2364 * 3},        // 12 columns: flatter, same height
      {35, 1.2364 * 3},
  };
  for (const auto& c : cases) {
    float x1 = 5, x2 = c.x2;
    int32_t out = 9;
    const float h = DrawArc(x1, 20, x2, 20, 0, 0, out);
    EXPECT_NEAR(h, c.expected, 0.002) << c.x2;
    EXPECT_EQ(out, 0);
  }
  ASSERT_EQ(window.circles.size(), 4u);
  const auto& arc = window.circles[0];
  EXPECT_DOUBLE_EQ(arc.aspect, 1);
  EXPECT_DOUBLE_EQ(arc.start, 0.785375);
  EXPECT_DOUBLE_EQ(arc.end, 2.356125);
  EXPECT_NEAR(arc.radius, 1.4 * 1.5 * 180, 1e-6);
  EXPECT_NEAR(window.circles[2].aspect, 0.5, 1e-9);

  StaffStyle = 1;
  float x1 = 5, x2 = 8;
  int32_t out = 0;
  EXPECT_NEAR(DrawArc(x1, 20, x2, 20, 0, 0, out), 3 * 0.41213 * 1.5 + 0.25, 0.002);
}

TEST_F(ArcDrawingTest, CircleArcFromTheLineStartDrawsOnlyItsRightHalf) {
  float x1 = 2, x2 = 6;
  int32_t out = 0;
  DrawArc(x1, 20, x2, 20, 0, 0, out);
  EXPECT_FLOAT_EQ(x1, 2.5f);
  // A full arc runs from 0.785375 to 2.356125, an eighth to three eighths of a turn. Stopping at
  // 1.57075, its top, leaves the right half.
  const auto& arc = window.circles.at(0);
  EXPECT_DOUBLE_EQ(arc.start, 0.785375);
  EXPECT_DOUBLE_EQ(arc.end, 1.57075);

  x1 = 50, x2 = 58;  // runs on to the next line
  DrawArc(x1, 20, x2, 20, 0, 0, out);
  EXPECT_DOUBLE_EQ(window.circles.at(1).start, 1.57075);
  EXPECT_DOUBLE_EQ(window.circles.at(1).end, 2.356125);
}

TEST_F(ArcDrawingTest, BracketsAndLines) {
  int32_t out = 0;
  float x1 = 5, x2 = 9;
  EXPECT_EQ(DrawArc(x1, 20, x2, 22, 0, 3, out), 0);
  ASSERT_EQ(window.lines.size(), 3u);  // the line and both hooks
  EXPECT_DOUBLE_EQ(window.lines[0].y1, YFromRowLine(20, 0) - 50);
  EXPECT_DOUBLE_EQ(window.lines[0].y2, YFromRowLine(22, 0) - 50);
  // The two hooks are recorded in opposite directions, so the differences are taken the other way
  // round; both are 90 long.
  EXPECT_DOUBLE_EQ(window.lines[1].y2 - window.lines[1].y1, 90);
  EXPECT_DOUBLE_EQ(window.lines[2].y1 - window.lines[2].y2, 90);
  window.Clear();

  x1 = 2, x2 = 9;  // continued from the previous line: no left hook
  DrawArc(x1, 20, x2, 20, 0, 3, out);
  EXPECT_EQ(window.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(window.lines[1].x1, XFromColumnPosDraw(9, 0));
  window.Clear();

  x1 = 5, x2 = 9;  // open to the right
  DrawArc(x1, 20, x2, 20, 0, 4, out);
  ASSERT_EQ(window.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(window.lines[1].x1, XFromColumnPosDraw(5, 0));
  window.Clear();

  x1 = 5, x2 = 9;
  // This form is the bare line, 15 above the row instead of 50.
  DrawArc(x1, 20, x2, 20, 0, 5, out);
  ASSERT_EQ(window.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(window.lines[0].y1, YFromRowLine(20, 0) - 15);
}

TEST_F(ArcDrawingTest, PrintingDrawsTheCirclePathOnThePageOnly) {
  PrintFlag = 1;
  PrintMode = 4;
  float x1 = 5, x2 = 9;
  int32_t out = 0;
  DrawArc(x1, 20, x2, 20, 0, 0, out);
  EXPECT_TRUE(window.circles.empty());
  EXPECT_EQ(target.circles.size(), 1u);
  EXPECT_EQ(target.DrawWidth, 1);  // 3 / 4 of a pixel, rounded
}

TEST_F(ArcDrawingTest, EmptyOrReversedSpansDrawNothing) {
  int32_t out = 5;
  // Neither span may change anything: out keeps its 5, although a drawn circle arc sets it to 0.
  for (float end : {5.0f, 3.0f}) {
    float x1 = 5, x2 = end;
    EXPECT_EQ(DrawArc(x1, 20, x2, 20, 0, 0, out), 0);
    EXPECT_FLOAT_EQ(x1, 5);
  }
  EXPECT_EQ(out, 5);
  EXPECT_TRUE(window.circles.empty());
  EXPECT_TRUE(window.lines.empty());
}

}  // namespace
