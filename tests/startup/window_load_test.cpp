// The main window's load, the option menu marks and the built-in tips.
#include <gtest/gtest.h>

#include "app_test_state.h"
#include "mainwindow/control_state.h"
#include "mainwindow/init_form.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/tip_texts.h"
#include "editing/tool_state.h"
#include "mainwindow/window_lifecycle.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "platform/vb.h"
#include "scripted_prompter.h"
#include "drawing/pass_cell.h"

namespace {

// ResetAppState zeroes the settings, reruns InitDefaults and NewScore and installs the scripted
// prompter, so a test sets only what it varies. Nothing is undone afterwards: a test's changes
// stay until the next reset.
class WindowLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAppState(); }
};

// An item without an entry counts as unchecked. Using find keeps the question from adding an
// entry, as operator[] would.
bool Checked(const std::string& item) {
  auto it = Controls.MenuChecked.find(item);
  return it != Controls.MenuChecked.end() && it->second;
}

TEST_F(WindowLoadTest, TipsSwitchMenusOnByTheirThirdCharacter) {
  TipTexts(36) = "abyes";
  TipTexts(37) = "xy";   // too short: nothing
  TipTexts(38) = "..n";
  MainWindowLoad();
  EXPECT_TRUE(Controls.MenuVisible["xzxb"]);
  // A count of 0 means that no entry was written at all, which is stricter than an entry set to
  // false.
  EXPECT_EQ(Controls.MenuVisible.count("fwzy"), 0u);
  EXPECT_EQ(Controls.MenuVisible.count("xzyq"), 0u);
}

TEST_F(WindowLoadTest, LoadSetsTheEntryToolAndScreenLines) {
  WindowGeometry.Width = 14000;
  MainWindowLoad();
  EXPECT_EQ(ScreenLineCount, 4);
  EXPECT_EQ(CurrentTool, 5);
  EXPECT_EQ(DegreeBit, 4);
  EXPECT_EQ(CurrentGlyph, 120);
  EXPECT_EQ(NoteValueCode, 12);
  EXPECT_TRUE(Controls.Button("a-3").Pressed);
  EXPECT_EQ(CursorSprite.OffsetX, 5);
  EXPECT_EQ(CursorSprite.SourceY, 55);
  EXPECT_EQ(LastTool.Key, "a-3");
  EXPECT_TRUE(Form1.Timer1Enabled);
  EXPECT_TRUE(Boxes().shown.empty());

  // The second width needs a fresh state, so that the 6 lines come from this load and not from the
  // one before.
  ResetAppState();
  WindowGeometry.Width = 15000;
  MainWindowLoad();
  EXPECT_EQ(ScreenLineCount, 6);
}

TEST_F(WindowLoadTest, ScreenNotAt96DpiIsReported) {
  // There are 1440 twips to an inch, so 12 per pixel means 120 DPI, while 96 DPI gives 15. The
  // load only reports this and goes on.
  WindowGeometry.TwipsPerPixelX = 12;
  MainWindowLoad();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find("无法正常显示"), std::string::npos);
  EXPECT_FALSE(ProgramEnding);
}

TEST_F(WindowLoadTest, InsertDeleteAmountChecksItsItem) {
  // Amounts 1 to 10 mark the item numbered one lower, so 10 marks crsc1(9); larger amounts share
  // yihh.
  struct Case {
    Single amount;
    std::string item;
  } cases[] = {{1, "crsc1(0)"}, {10, "crsc1(9)"}, {11, "yihh"}, {55, "yihh"}};
  for (const Case& c : cases) {
    Controls.MenuChecked.clear();
    // A stale mark that Initform has to clear; left standing, it would bring the count below to 2.
    Controls.MenuChecked["crsc1(3)"] = true;
    Sz(930) = c.amount;
    Initform();
    int checked = 0;
    for (int k = 0; k <= 9; ++k) checked += Checked("crsc1(" + std::to_string(k) + ")");
    checked += Checked("yihh");
    EXPECT_EQ(checked, 1) << c.amount;
    EXPECT_TRUE(Checked(c.item)) << c.amount;
  }
  // The last case, 55, left yihh checked, so this also shows that the old mark is cleared.
  Sz(930) = 0;  // names no item
  Initform();
  EXPECT_FALSE(Checked("yihh"));
  EXPECT_FALSE(Checked("crsc1(0)"));
}

TEST_F(WindowLoadTest, BarsPerLineChecksOneOfFour) {
  struct Case {
    Single value;
    std::string item;
  } cases[] = {{-1, "bzdtj"}, {0, "ssyf"}, {1, "sbyf"}, {2, "yhwxj"}, {7, "yhwxj"}};
  // No reset between the cases: each Initform must also remove the mark of the case before. 2 and
  // 7 give the same item.
  for (const Case& c : cases) {
    Sz(1136) = c.value;
    Initform();
    for (const char* item : {"bzdtj", "ssyf", "sbyf", "yhwxj"})
      EXPECT_EQ(Checked(item), c.item == item) << c.value << " " << item;
  }
}

TEST_F(WindowLoadTest, OptionMarksFollowTheirValues) {
  Sz(1005) = 1;
  Sz(1129) = 0;
  Sz(351) = 1;
  Sz(1023) = 0;
  Sz(1006) = 1;
  // InitDefaults leaves 500 here. At 200 only KSJS may be marked, not PTJS or TZJS.
  Sz(1028) = 200;
  Sz(1030) = 0;
  Sz(1108) = 1;
  Initform();
  EXPECT_TRUE(Checked("CCYF"));
  EXPECT_FALSE(Controls.MenuEnabled["KCXT"]);
  EXPECT_TRUE(Checked("aqbh"));
  EXPECT_FALSE(Checked("bbsm"));
  EXPECT_TRUE(Checked("XSFM"));
  EXPECT_TRUE(Checked("CCBZ"));
  EXPECT_TRUE(Form1.Picture1Visible);
  EXPECT_TRUE(Checked("KSJS"));
  EXPECT_FALSE(Checked("PTJS"));
  EXPECT_FALSE(Checked("TZJS"));
  EXPECT_TRUE(Checked("ZRLX"));
  EXPECT_FALSE(Checked("SPLX"));
  EXPECT_FALSE(Checked("ymqh"));
}

TEST_F(WindowLoadTest, MissingBackgroundPictureLeavesThePlainColour) {
  // TestFolder makes a new empty folder on each call, so the picture cannot exist.
  StrSz(26) = TestFolder() + "gone.jpg";
  // Differs from the 16777215 that InitDefaults sets, so a fallback to the default colour would
  // show.
  BackgroundColour = 255;
  Initform();
  EXPECT_TRUE(Form1.Picture.isNull());
  EXPECT_EQ(BackgroundColour, 255);
  EXPECT_TRUE(Boxes().shown.empty());
}

TEST_F(WindowLoadTest, BuiltInTips) {
  LoadTipTexts();
  EXPECT_EQ(TipTexts(2), "点歌台的自定义金盘，每张最多储存500首乐曲。");
  EXPECT_EQ(TipTexts(27), "可以配合ＵＮＤＯ……ＲＥＤＯ功能使用半自动连线功能。假如那样标记了错误的音符的话。");
  EXPECT_EQ(TipTexts(37), TipTexts(27));
  for (int k = 0; k <= 32; ++k) EXPECT_FALSE(TipTexts(k).empty()) << k;
  // The stored length has to match tip 0 as just loaded, not the text that was there when
  // InitDefaults ran.
  EXPECT_EQ(Sz(1027), vb::Len(TipTexts(0)));
  EXPECT_NE(TipTexts(32).find("Tonvale"), std::string::npos);
}

}  // namespace
