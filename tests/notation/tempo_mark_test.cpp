/*
 * Draws the tempo mark through the drawing fixture and compares the operations recorded for the
 * window and the printed page with positions worked out from the layout functions. The settings in
 * Sz and the change-mark table steer each draw. Recorded operations pile up, so a test that draws
 * repeatedly clears them first.
 */
#include <gtest/gtest.h>

#include "../engraving/render_fixture.h"
#include "drawing/pass_cell.h"

namespace {

using TempoMarkTest = DrawingTest;

TEST_F(TempoMarkTest, NoteAndNumberOverTheFirstLine) {
  for (double spacing : {0.0, 15.0}) {
    win.ops.clear();
    Sz(1202) = static_cast<Single>(spacing);
    Sz(1201) = 30;
    DrawTempoMark(0, 0);
    const double x0 = XFromColumnPosDraw(FirstNoteColumn + 0.8, 1);
    const double xg = x0 + spacing, yg = Y(11, 0) + 30;
    auto g = win.Chars(91);
    ASSERT_EQ(g.size(), 1u);
    // The window glyph is centred by half its size, then snapped to whole pixels of 15 units.
    EXPECT_DOUBLE_EQ(g[0].x1, 15.0 * vb::CLng(xg / 15 - 5));  // glyph 10 x 20 pixels
    EXPECT_DOUBLE_EQ(g[0].y1, 15.0 * vb::CLng(yg / 15 - 10));
    auto n = win.Prints(" 120");
    ASSERT_EQ(n.size(), 1u);
    // The spacing counts once for the glyph but twice for the number: at 15 the number stands at
    // x0 + 130.
    EXPECT_DOUBLE_EQ(n[0].x1, x0 + 100 + 2 * spacing);
    EXPECT_DOUBLE_EQ(n[0].y1, Y(8, 0) + 30 + 15);
    EXPECT_DOUBLE_EQ(n[0].size, 11);
    EXPECT_EQ(n[0].font, TextFont);
  }
  EXPECT_EQ(CurrentGlyph, 120);  // restored
}

TEST_F(TempoMarkTest, OnlyTheInitialTempoIsDrawn) {
  ChangeMarkTable(3).Used = 1;
  ChangeMarkTable(3).Tempo = 60;
  DrawTempoMark(0, 0);
  EXPECT_EQ(win.Prints(" 120").size(), 1u);
  EXPECT_TRUE(win.Prints(" 60").empty());
}

TEST_F(TempoMarkTest, LaterViewOrSwitchedOffDrawsNothingButSetsTheFont) {
  struct Case { float first, off; } cases[] = {{1, 0}, {3, 1}, {0, 1}};
  for (auto k : cases) {
    win.ops.clear();
    // A different font beforehand proves that the call sets it even when nothing is drawn.
    win.FontName = "Other";
    Sz(61) = k.first;
    Sz(1188) = k.off;
    DrawTempoMark(0, 0);
    EXPECT_TRUE(win.ops.empty());
    EXPECT_EQ(win.FontName, TextFont);
  }
}

TEST_F(TempoMarkTest, PrintingDrawsTheMarkOnThePageOnly) {
  PrintFlag = 1;
  DrawTempoMark(0, 0);
  // Reset before the first ASSERT, which could leave the test early.
  PrintFlag = 0;
  EXPECT_TRUE(win.Chars(91).empty());
  const double xg = XFromColumnPosDraw(FirstNoteColumn + 0.8, 1), yg = Y(11, 0);
  auto g = out.Chars(91);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].font, "Tvfontw1");
  EXPECT_DOUBLE_EQ(g[0].size, 20);
  // Unlike in the window, the page position is not rounded to pixels.
  EXPECT_DOUBLE_EQ(g[0].x1, xg - 15 * 10 / 2.0);
  EXPECT_DOUBLE_EQ(g[0].y1, yg - 15 * 20 / 2.0);
  auto n = out.Prints(" 120");
  ASSERT_EQ(n.size(), 1u);
  EXPECT_DOUBLE_EQ(n[0].x1, xg + 100);
  EXPECT_DOUBLE_EQ(n[0].size, 11);
}

}  // namespace
