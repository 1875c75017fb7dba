/*
 * Feeds window sizes into Form1, runs the layout routines and reads back where the controls were
 * put. LayoutMainWindow handles the window's edges, the palettes and the page centring in a fixed
 * order, so a failure part way leaves the later results as they were. PlaceLineControls and its
 * companions place the boxes, buttons and cursor lines that belong to the visible score lines.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "mainwindow/window_layout.h"
#include "model/page_coordinates.h"
#include "window_test_state.h"

namespace {

class WindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMainWindowState();
    for (int k = 3; k <= 14; ++k) Form1.Toolbar1[k].Width = 400;
    // Palettes 13, 14 and 10 get widths of their own, after the common 400, so that a test can
    // tell which palette sets the width of each column.
    Form1.Toolbar1[13].Width = 420;
    Form1.Toolbar1[14].Width = 450;
    Form1.Toolbar1[10].Width = 480;
  }
  void TearDown() override {
    // Spacing and zoom are global and would outlast this fixture.
    LineSpacing = 1440;
    Zoom = 1.0f;
  }
};

TEST_F(WindowLayoutTest, PageCentringRoundsHalvesToEven) {
  struct Case {
    int width, offset;
  } cases[] = {{12090, 0}, {12091, 0}, {12093, 2}, {12000, -45}, {15090, 1500}};
  for (const Case& c : cases) {
    Form1.ScaleWidth = c.width;
    LayoutMainWindow();
    EXPECT_EQ(ViewOffsetX, c.offset) << c.width;
  }
}

TEST_F(WindowLayoutTest, FixedControlsStandAtTheEdges) {
  Form1.ScaleWidth = 18000;
  Form1.ScaleHeight = 12000;
  Form1.Height = 13180;
  Form1.VScrollWidth = 255;
  Form1.VScrollTop = 90;
  Form1.Frame2Height = 420;
  LayoutMainWindow();
  EXPECT_EQ(Form1.VScrollLeft, 18000 - 255);
  EXPECT_EQ(Form1.Frame2Top, 12000 - 420);
  EXPECT_EQ(Form1.VScrollHeight, 12000 - 90 - 420);
  EXPECT_EQ(Form1.VScrollLargeChange, 6);
  for (int k = 3; k <= 14; ++k) EXPECT_EQ(Form1.Toolbar1[k].Top, 3080) << k;
}

TEST_F(WindowLayoutTest, PalettesStandInThreeColumns) {
  Form1.ScaleWidth = 18000;
  Form1.VScrollWidth = 255;
  LayoutMainWindow();
  const int r = 18000 - 255;
  // The columns run leftwards from the scroll bar at 17745, with left edges at 17325, 16875 and
  // 16395. Narrower palettes share their column's left edge.
  for (int k : {13, 11, 8, 6, 3}) EXPECT_EQ(Form1.Toolbar1[k].Left, r - 420) << k;
  for (int k : {14, 12, 9, 7, 4}) EXPECT_EQ(Form1.Toolbar1[k].Left, r - 420 - 450) << k;
  for (int k : {10, 5}) EXPECT_EQ(Form1.Toolbar1[k].Left, r - 420 - 450 - 480) << k;
}

TEST_F(WindowLayoutTest, TooLowAWindowStopsAtTheScrollBar) {
  Form1.ScaleWidth = 18000;
  Form1.ScaleHeight = 12000;
  LayoutMainWindow();
  const int height = Form1.VScrollHeight;
  const int offset = ViewOffsetX;
  // The width changes too, so that finished and skipped steps can be told apart: centring would
  // have moved the offset from 2955 to 3955.
  Form1.ScaleWidth = 20000;
  Form1.ScaleHeight = 100;
  EXPECT_THROW(LayoutMainWindow(), std::invalid_argument);
  EXPECT_EQ(Form1.VScrollLeft, 20000 - Form1.VScrollWidth);  // steps before the failure ran
  EXPECT_EQ(Form1.VScrollHeight, height);                    // the rest kept their places
  EXPECT_EQ(ViewOffsetX, offset);
}

TEST_F(WindowLayoutTest, LineControlsFollowTheFirstShownLine) {
  // The boxes keep the places of the visible line slots; after a scroll by
  // one line the line that stood beside Text1(1) stands beside Text1(0).
  LineTexts(1) = "第二行";
  PlaceLineControls();
  const int top0 = Form1.Text1[0].Top, left0 = Form1.Text1[0].Left;
  const int cursor0 = Form1.Line1[0].Y1;
  EXPECT_GT(Form1.Text1[1].Top, top0);
  // Only the texts move up by one slot; the boxes and cursor lines are tied to slots, not to score
  // lines.
  SetVScroll1Value(1);
  PlaceLineControls();
  EXPECT_EQ(Form1.Text1[0].Top, top0);
  EXPECT_EQ(Form1.Text1[0].Left, left0);
  EXPECT_EQ(Form1.Line1[0].Y1, cursor0);
  EXPECT_EQ(Form1.Text1[0].Text, "第二行");
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(Form1.Command1[i].Top, Form1.Text1[i].Top) << i;
}

TEST_F(WindowLayoutTest, CursorLinesStartAsShortStrokesBelowTheTextRow) {
  PageOriginX = 100;
  PlaceCursorLines();
  for (int i = 0; i <= 6; ++i) {
    EXPECT_EQ(Form1.Line1[i].X1, 333);
    EXPECT_EQ(Form1.Line1[i].X2, 356);
    EXPECT_EQ(Form1.Line1[i].Y1, Form1.Line1[i].Y2);
    EXPECT_EQ(Form1.Line1[i].Y1, static_cast<int>(YFromRowLine(StaffBottomRow, i)) + 150);
    EXPECT_FALSE(Form1.Line1[i].Visible);
  }
  // Neither TearDown nor ResetMainWindowState names the page origin, so it is put back by hand.
  PageOriginX = 0;
}

TEST_F(WindowLayoutTest, SmallerZoomBringsTheBoxesNearerTheFirstNote) {
  PlaceLineTextBoxes();
  const int normal = Form1.Text1[0].Left;
  Zoom = 0.8f;
  PlaceLineTextBoxes();
  const int compact = Form1.Text1[0].Left;
  // A larger left edge means nearer to the notes; the next check keeps the box from starting at or
  // beyond the first one.
  EXPECT_GT(compact, normal);
  EXPECT_LT(compact, static_cast<int>(XFromColumn(FirstNoteColumn, 0)));
}

TEST_F(WindowLayoutTest, LineSlotsFollowTheSpacingOnlyWhenPlaced) {
  PlaceLineControls();
  EXPECT_EQ(LineSlotOffsets(0), 2580);
  EXPECT_EQ(LineSlotOffsets(3), 2580 + 3 * 1440);
  LineSpacing = 1200;
  // The offsets are a stored table, so slot 3 stays at 6900 after the spacing changes and becomes
  // 6180 only once the controls are placed again.
  EXPECT_EQ(LineSlotOffsets(3), 2580 + 3 * 1440);
  PlaceLineControls();
  EXPECT_EQ(LineSlotOffsets(1), 2580 + 1200);
  EXPECT_EQ(LineSlotOffsets(3), 2580 + 3 * 1200);
}

}  // namespace
