// Check marks, enabled states and captions of the real menus as their menus
// open, and the option defaults, in the window that main builds.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "model/score_grid.h"

namespace {

// Opens a top menu as a click on the menu bar does, then closes it.
void OpenAndClose(QMenu* menu) {
  // popup() returns while the menu is still open, where exec() would block the test until the menu
  // closed. It emits aboutToShow, as a click on the menu bar would.
  menu->popup(QPoint(20, 20));
  // Runs the event loop briefly, so that events posted by the opening are handled before the menu
  // is hidden.
  QTest::qWait(10);
  menu->hide();
}

class MenuMarksWindowTest : public EditorTest {};

TEST_F(MenuMarksWindowTest, VoiceMenusFollowTheVoiceCountWhenOpened) {
  MainWindow& w = Start();
  const std::vector<std::string> voices = {"DSBYY",     "DSBECZ",     "声部设置3",  "DSBSCZ",     "声部设置5",
                                           "声部设置6", "声部设置7",  "JXBCZ",      "声部设置9",  "声部设置10",
                                           "声部设置11", "声部设置12", "声部设置13", "声部设置14", "声部设置15",
                                           "slczld"};
  // There is no conversion to one voice, so the list starts at target 2 and is indexed by target -
  // 2.
  const std::vector<std::string> conversions = {"ytor",   "zhd3g",  "ytos",   "zhd5g",  "zhd6g",
                                                "zhd7g",  "ytob",   "zhd9g",  "zhd10g", "zhd11g",
                                                "zhd12g", "zhd13g", "zhd14g", "zhd15g", "yto16"};
  // With 3 voices, targets 2 and 3 are disabled and 4 to 16 enabled; with 16 voices no target is
  // larger, so every conversion is disabled.
  for (int count : {3, 16}) {
    Sz(451) = static_cast<Single>(count);
    OpenAndClose(w.TopMenu("XXSZ"));
    for (int n = 1; n <= 16; ++n) {
      QAction* item = w.MenuAction(voices[static_cast<size_t>(n - 1)]);
      EXPECT_EQ(item->isChecked(), n == count) << count << " " << n;
      EXPECT_TRUE(item->isEnabled());
    }
    OpenAndClose(w.TopMenu("nxzh"));
    for (int target = 2; target <= 16; ++target)
      EXPECT_EQ(w.MenuAction(conversions[static_cast<size_t>(target - 2)])->isEnabled(), target > count)
          << count << " " << target;
  }
}

TEST_F(MenuMarksWindowTest, ToolsMenuShowsTheBookmarkIntervalInItsCaptions) {
  MainWindow& w = Start();
  Sz(1105) = 15;
  OpenAndClose(w.TopMenu("M4"));
  EXPECT_EQ(w.MenuAction("JWGYF")->text().toStdString(), "15 加五个音符");
  EXPECT_EQ(w.MenuAction("JIANWGYF")->text().toStdString(), "15 减五个音符");
}

TEST_F(MenuMarksWindowTest, RestoringTheDefaultsSetsValuesAndMarksAtOnce) {
  MainWindow& w = Start();
  // Values other than the expected defaults go in first, so that the checks on 1028 and 1070 to
  // 1085 cannot pass on what the start left there.
  Sz(1028) = 0;
  Sz(1030) = 0;
  // -1 is the state that "bzdtj" sets, so its mark has to move to "ssyf".
  Sz(1136) = -1;
  for (int v = 0; v <= 15; ++v) Sz(1070 + v) = 10;
  // No menu is opened after this, so the marks below must come from the command itself.
  w.MenuAction("HFZD")->trigger();
  EXPECT_EQ(Sz(1028), 500);
  EXPECT_EQ(Sz(320), 120);
  EXPECT_EQ(Sz(321), 100);
  EXPECT_EQ(Sz(322), 110);
  EXPECT_EQ(Sz(323), 90);
  for (int v = 0; v <= 15; ++v) EXPECT_EQ(Sz(1070 + v), 64) << v;
  EXPECT_TRUE(w.MenuAction("SPLX")->isChecked());
  EXPECT_FALSE(w.MenuAction("ZRLX")->isChecked());
  EXPECT_TRUE(w.MenuAction("ssyf")->isChecked());
  EXPECT_FALSE(w.MenuAction("bzdtj")->isChecked());
  EXPECT_TRUE(w.MenuAction("PTJS")->isChecked());
}

}  // namespace
