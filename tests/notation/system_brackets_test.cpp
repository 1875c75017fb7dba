#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <algorithm>
#include <utility>
#include <vector>

#include "../engraving/render_fixture.h"

namespace {

using SystemStartTest = DrawingTest;

// What the pass drew beside the staff skeleton: the skeleton, drawn once more
// alone over the tables the pass left, is taken out of both surfaces' records.
void DropSkeleton(TestRecordingSurface& win, TestRecordingSurface& out) {
  std::vector<DrawOp> passWin = std::move(win.ops), passOut = std::move(out.ops);
  win.ops.clear();
  out.ops.clear();
  DrawStaffSkeleton();
  for (auto [s, pass] : {std::pair{&win, &passWin}, std::pair{&out, &passOut}}) {
    std::vector<DrawOp> skeleton = std::move(s->ops);
    s->ops.clear();
    for (const DrawOp& op : *pass) {
      auto same = std::find_if(skeleton.begin(), skeleton.end(), [&](const DrawOp& k) {
        return k.kind == op.kind && k.x1 == op.x1 && k.y1 == op.y1 && k.x2 == op.x2 && k.y2 == op.y2 &&
               k.code == op.code;
      });
      if (same != skeleton.end())
        skeleton.erase(same);
      else
        s->ops.push_back(op);
    }
  }
}

TEST_F(SystemStartTest, PianoBraceSpansTwoStaves) {
  ResetScoreForDrawing(2, 5);
  Sz(1148) = Sz(1149) = 3;
  RedrawScore(0, 0, 0, 0);
  const double x0 = XFromColumn(FirstColumn, 1);
  auto upper = win.Chars(115), lower = win.Chars(116);
  ASSERT_EQ(upper.size(), 3u);
  ASSERT_EQ(lower.size(), 3u);
  // 24 points cover the 1920 twips from the first staff's row 19 to the
  // second staff's row 27.
  const double top = Y(19, 0), span = Y(27, 1) - top, th = 24 * 20;
  EXPECT_DOUBLE_EQ(span, 1920);
  EXPECT_DOUBLE_EQ(upper[0].size, 24);
  EXPECT_DOUBLE_EQ(upper[0].x1, x0 - 155);
  EXPECT_DOUBLE_EQ(upper[0].y1, top + span / 4 - th / 2);
  EXPECT_DOUBLE_EQ(lower[0].y1, top + 3 * span / 4 - th / 2);
  // The start line from the first staff's top line to the second's bottom.
  auto starts = win.VerticalLinesAt(x0 + 25);
  ASSERT_FALSE(starts.empty());
  for (const auto& s : starts) {
    EXPECT_DOUBLE_EQ(s.y1, vb::CLng(Y(19, 0)) + 15);
    EXPECT_DOUBLE_EQ(s.y2, vb::CLng(Y(27, 1)));
    break;
  }
}

// A printed brace joins the same staves as on the window, on A4 and 16K and
// with 8, 12 or 16 lines to a page.
TEST_F(SystemStartTest, PrintedBraceIsTheWindowsOnEveryPaper) {
  const struct { int paper16k, perPage; } papers[] = {{0, 8}, {0, 12}, {0, 16}, {1, 8}, {1, 12}};
  for (const auto& paper : papers) {
    SCOPED_TRACE(std::to_string(paper.paper16k) + " " + std::to_string(paper.perPage));
    ResetScoreForDrawing(2, 5);
    Sz(1148) = Sz(1149) = 3;
    Sz(1211) = static_cast<Single>(paper.paper16k);
    Sz(1204) = static_cast<Single>(paper.perPage);
    win.ops.clear();
    out.ops.clear();
    RedrawScore(0, 0, 0, 0);
    const auto upper = win.Chars(115), lower = win.Chars(116);
    ASSERT_EQ(upper.size(), 3u);
    PrintFlag = 1;
    PrintMode = 1;
    RedrawScore(0, 0, 0, 0);
    PrintFlag = 0;
    for (const auto& [drawn, printed] : {std::pair{upper, out.Chars(115)}, std::pair{lower, out.Chars(116)}}) {
      ASSERT_EQ(printed.size(), drawn.size());
      for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_DOUBLE_EQ(printed[i].x1, drawn[i].x1);
        EXPECT_DOUBLE_EQ(printed[i].y1, drawn[i].y1);
        EXPECT_DOUBLE_EQ(printed[i].size, drawn[i].size);
      }
    }
  }
  Sz(1211) = 0;
  Sz(1204) = 0;
}

TEST_F(SystemStartTest, BraceSplitByThePageEnd) {
  ResetScoreForDrawing(2, 7);
  Sz(1148) = Sz(1149) = 3;
  ScreenLineCount = 3;
  RedrawScore(0, 0, 0, 0);
  // Line 2 is the last slot: only the upper half, 465 above its middle line.
  auto upper = win.Chars(115);
  ASSERT_EQ(upper.size(), 2u);
  EXPECT_DOUBLE_EQ(upper[1].y1, Y(23, 2) - 465);
  EXPECT_EQ(win.Chars(116).size(), 1u);

  win.ops.clear();
  Sz(61) = 3;
  RedrawScore(0, 0, 0, 0);
  // Line 3 opens the next page: only the lower half at 24 points.
  auto lower = win.Chars(116);
  ASSERT_GE(lower.size(), 1u);
  EXPECT_DOUBLE_EQ(lower[0].y1, Y(23, 3) - 965);
  EXPECT_DOUBLE_EQ(lower[0].size, 24);
}

TEST_F(SystemStartTest, OneStaffBraceAtPageTopDrawsOnlyTheStartLine) {
  ResetScoreForDrawing(2, 7);
  Sz(1149) = 3;  // only the second staff of each system has the brace kind
  Sz(61) = 1;
  ScreenLineCount = 2;  // lines 1 and 2 on the page
  RedrawScore(0, 0, 0, 0);
  DropSkeleton(win, out);
  EXPECT_TRUE(win.Chars(115).empty());
  EXPECT_TRUE(win.Chars(116).empty());
  auto starts = win.VerticalLinesAt(XFromColumn(FirstColumn, 1) + 25);
  ASSERT_FALSE(starts.empty());
  EXPECT_DOUBLE_EQ(starts[0].y1, vb::CLng(Y(19, 1)) + 15);
  EXPECT_DOUBLE_EQ(starts[0].y2, vb::CLng(Y(27, 1)));
}

TEST_F(SystemStartTest, BracketOfThreeStaves) {
  ResetScoreForDrawing(3, 5);
  Sz(1148) = Sz(1149) = Sz(1150) = 2;
  RedrawScore(0, 0, 0, 0);
  // The bracket stands 40 twips left of the staves' edge, its hooks 30
  // twips past the outer staff lines.
  const double x0 = XFromColumn(FirstColumn, 0) - 40;
  const double top = vb::CLng(Y(19, 0)) - 30, bottom = vb::CLng(Y(27, 2)) + 30;
  const double th = 18 * 20, w117 = 18 * 10;
  auto hooks = win.Chars(117);
  ASSERT_EQ(hooks.size(), 2u);  // both systems on the page have their top hook
  EXPECT_DOUBLE_EQ(hooks[0].x1, x0 - w117 / 2);
  EXPECT_DOUBLE_EQ(hooks[0].y1, top - th / 2);
  EXPECT_DOUBLE_EQ(hooks[0].size, 18);
  auto bottoms = win.Chars(118);
  ASSERT_EQ(bottoms.size(), 2u);
  EXPECT_DOUBLE_EQ(bottoms[0].y1, bottom - th / 2);
  auto stroke = win.VerticalLinesAt(x0 - 0.3 * w117);
  ASSERT_EQ(stroke.size(), 2u);
  EXPECT_DOUBLE_EQ(stroke[0].y1, top + 30);
  EXPECT_DOUBLE_EQ(stroke[0].y2, bottom - 30);
  EXPECT_EQ(stroke[0].width, 4);
}

TEST_F(SystemStartTest, UngroupedStaffHasNoBracketOrBrace) {
  ResetScoreForDrawing(2, 5);
  RedrawScore(0, 0, 0, 0);
  DropSkeleton(win, out);
  EXPECT_TRUE(win.Chars(117).empty());
  EXPECT_TRUE(win.Chars(115).empty());
  EXPECT_TRUE(win.Chars(116).empty());
}

TEST_F(SystemStartTest, PrintedBracketStandsWhereTheWindowShowsIt) {
  ResetScoreForDrawing(2, 5);
  Sz(1148) = Sz(1149) = 1;
  RedrawScore(0, 0, 0, 0);
  DropSkeleton(win, out);
  const auto windowHooks = win.Chars(117);
  // The bracket stands 40 twips left of the staves' edge.
  const double edge = XFromColumn(FirstColumn, 0), x0 = edge - 40, w117 = 18 * 10;
  const auto windowStroke = win.VerticalLinesAt(x0 - 0.3 * w117);
  ASSERT_EQ(windowHooks.size(), 3u);
  ASSERT_EQ(windowStroke.size(), 3u);
  win.ops.clear();

  PrintFlag = 1;
  PrintMode = 1;
  RedrawScore(0, 0, 0, 0);
  DropSkeleton(win, out);
  for (const DrawOp& op : win.ops) EXPECT_EQ(op.kind, DrawOp::kCls) << "nothing is drawn on the window";
  auto hooks = out.Chars(117);
  ASSERT_EQ(hooks.size(), windowHooks.size());
  for (size_t i = 0; i < hooks.size(); ++i) {
    EXPECT_DOUBLE_EQ(hooks[i].x1, windowHooks[i].x1);
    EXPECT_DOUBLE_EQ(hooks[i].y1, windowHooks[i].y1);
  }
  auto stroke = out.VerticalLinesAt(x0 - 0.3 * w117);
  ASSERT_EQ(stroke.size(), 3u);
  // Four window pixels (60 twips) in the printer's 600 dots per inch.
  EXPECT_EQ(stroke[0].width, 25);
  EXPECT_EQ(out.VerticalLinesAt(edge + 25).size(), 3u);
  PrintFlag = 0;
}

}  // namespace
