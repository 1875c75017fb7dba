/*
 * Checks the status bar texts and the instrument label drawn beside a score. The fixture fills the
 * instrument and percussion name lists before a test and empties them afterwards. Tests set values
 * through Sz and Controls, call the drawing code, then read the panel strings or the operations
 * recorded by the window surface win and the page surface out.
 */
#include <gtest/gtest.h>

#include "model/instrument_names.h"
#include "notation/instrument_label.h"
#include "mainwindow/status_bar.h"
#include "render_fixture.h"

namespace {

struct StatusPanelsTest : DrawingTest {
  void SetUp() override {
    DrawingTest::SetUp();
    InstrumentList = {"0-大钢琴", "1-明亮的钢琴"};
    for (int i = 2; i < 128; ++i) InstrumentList.push_back(std::to_string(i) + "-乐器");
    // Entry 88 has no number prefix, so the label test can show that such a name is printed whole.
    InstrumentList[88] = "合成音色 1(新世纪)";
    // This list starts at number 35, so program 35 must lead to its first entry, not to index 35.
    PercussionList = {"35-Acoustic Bass Drum  低音合成鼓", "36-Bass Drum"};
  }
  void TearDown() override {
    InstrumentList.clear();
    PercussionList.clear();
    DrawingTest::TearDown();
  }
};

TEST_F(StatusPanelsTest, PanelsShowTheScoreSummary) {
  Sz(299) = 120;
  Sz(412) = 3;
  Sz(413) = 4;
  Sz(451) = 2;
  // The row is counted from 0 here and shown from 1, so 0 becomes "第 1行".
  Sz(61) = 0;
  Controls.ScrollMax = 17;
  UpdateStatusPanels();
  EXPECT_EQ(Controls.StatusPanels[2], "速度: 120");
  EXPECT_EQ(Controls.StatusPanels[3], "节奏: 3/ 4");
  EXPECT_EQ(Controls.StatusPanels[4], "共 2个声部");
  EXPECT_EQ(Controls.StatusPanels[5], "第 1行");
  EXPECT_EQ(Controls.StatusPanels[6], "共 17行");
}

TEST_F(StatusPanelsTest, PassEndsWithPanels) {
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(Controls.StatusPanels[2], "速度: 120");
}

TEST_F(StatusPanelsTest, InstrumentLabelText) {
  struct Case { int drum; int program; const char* label; } cases[] = {
      {0, 0, "大钢琴"}, {0, 88, "合成音色 1(新世纪)"}, {1, 35, "Acoustic Bass Drum  低音合成鼓"}, {0, 500, ""}};
  for (auto c : cases) {
    // Without this, prints of earlier cases would add up and the count of one would fail.
    win.ops.clear();
    Sz(700) = static_cast<Single>(c.drum);
    Sz(360) = static_cast<Single>(c.program);
    DrawInstrumentLabel(FirstColumn, 45, 0, PageOriginX, PageOriginY, 0, 0);
    auto p = win.Of(DrawOp::kPrint);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].text, c.label);
    EXPECT_DOUBLE_EQ(p[0].x1, (FirstColumn + 1) * 180 + 30);
    EXPECT_DOUBLE_EQ(p[0].y1, YFromRowLine(11, 0) + 90);
    EXPECT_DOUBLE_EQ(p[0].size, 9);
    EXPECT_EQ(win.FontName, "Tvfontw1");
  }
}

TEST_F(StatusPanelsTest, HiddenInstrumentNamesDrawNoLabel) {
  // A hidden label records no operation at all, while an unknown program such as 500 still records
  // one empty print.
  Sz(1182) = 1;
  DrawInstrumentLabel(FirstColumn, 45, 0, PageOriginX, PageOriginY, 0, 0);
  EXPECT_TRUE(win.ops.empty());
}

TEST_F(StatusPanelsTest, PrintedLabelGoesToPaperOnly) {
  PrintFlag = 1;
  // A font the label does not use, so a font change on the wrong surface would show.
  win.FontName = "宋体";
  DrawInstrumentLabel(FirstColumn, 45, 0, PageOriginX, PageOriginY, 0, 0);
  EXPECT_EQ(out.Prints("大钢琴").size(), 1u);
  EXPECT_TRUE(win.Of(DrawOp::kPrint).empty());
  EXPECT_EQ(win.FontName, "宋体");
  EXPECT_EQ(out.FontName, "Tvfontw1");
}

}  // namespace
