// The tools, voice-setup and conversion menus of the editor as main starts
// it, driven through the window's own actions, shortcuts and scroll bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QAbstractSlider>
#include <QScrollBar>
#include <QTest>

#include "editing/block_editor.h"
#include "editing/voice_count.h"
#include "editor_fixture.h"
#include "editing/tool_state.h"
#include "mainwindow/control_state.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "scripted_prompter.h"

namespace {

// Bar lines live in row 45, so each column with a mark there is one. The columns come out in
// ascending order with ColumnsPerRow itself included, which lets the tests compare the result with
// a plain list.
std::vector<int> BarColumns(int line) {
  std::vector<int> out;
  for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
    if (Cells(c, 45, line).符号类别 != 0) out.push_back(c);
  return out;
}

// Chooses a menu item the way the window offers it: its menu opens first.
void Choose(MainWindow& w, const std::string& menu, const std::string& item) {
  // The tests read an item's enabled and checked state after this signal, as a user would see it
  // on opening the menu. A failed ASSERT below leaves only this helper; the calling test carries
  // on.
  emit w.TopMenu(menu)->aboutToShow();
  QAction* action = w.MenuAction(item);
  ASSERT_NE(action, nullptr) << item;
  ASSERT_TRUE(action->isEnabled()) << item;
  action->trigger();
}

// Row 46 counts the notes of a column. It is raised only when the cell was still empty, so writing
// the same note twice counts once; the test must therefore come before the cell gets its 5.
void Note(int column, int row, int line) {
  if (Cells(column, row, line).符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
  Cells(column, row, line).符号类别 = 5;
  Cells(column, row, line).增减时线 = 12;
}

// A shortcut pressed on the active window.
void Press(MainWindow& w, Qt::Key key) {
  // Qt delivers a window's shortcuts only while that window is active, so the key waits for the
  // activation.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, key, Qt::ControlModifier);
}

class ScoreToolsWindowTest : public EditorTest {};

TEST_F(ScoreToolsWindowTest, BarLinesFromTheMenuAndFromScrollingPastTheEnd) {
  MainWindow& w = Start();
  // Empties the grid first, so that the bar lines found below come from the commands alone.
  ClearBarLines();
  for (int line = 0; line <= 15; ++line) ASSERT_TRUE(BarColumns(line).empty());
  Choose(w, "XJJG", "sbyf");  // "一行四小节"
  Choose(w, "M4", "jxjx");
  const std::vector<int> four = {15, 28, 42, 56};
  for (int line = 0; line <= 15; ++line) EXPECT_EQ(BarColumns(line), four) << line;

  QScrollBar* bar = w.ScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_GE(Sz(62), 31);
  for (int line = 16; line <= 31; ++line) EXPECT_EQ(BarColumns(line), four) << line;
}

TEST_F(ScoreToolsWindowTest, BlockDeleteKeyClearsTheMarkedBlock) {
  MainWindow& w = Start();
  ClearBarLines();
  Note(20, 21, 0);
  Note(21, 22, 0);
  Note(40, 23, 0);
  Sz(kBlockStartColumn) = 20;
  Sz(kBlockStartLine) = 0;
  Sz(kBlockEndColumn) = 21;
  Sz(kBlockEndLine) = 0;
  Sz(kCopyMode) = 2;
  CopyBuffer.Clear();
  BlockEditor->Copyn2();
  // Zeroed after the setup, so the 1 expected below can only come from the key.
  Sz(kScoreModified) = 0;

  Press(w, Qt::Key_G);
  EXPECT_EQ(Cells(20, 21, 0).符号类别, 0);
  EXPECT_EQ(Cells(21, 46, 0).符号类别, 0);
  EXPECT_EQ(Cells(40, 23, 0).符号类别, 5);
  EXPECT_EQ(Sz(kScoreModified), 1);
  EXPECT_TRUE(w.MenuAction("undofh")->isEnabled());

  Press(w, Qt::Key_Z);  // "撤消输入"
  EXPECT_EQ(Cells(20, 21, 0).符号类别, 5);
  EXPECT_EQ(Cells(21, 22, 0).符号类别, 5);
}

TEST_F(ScoreToolsWindowTest, RowShiftButtonsMoveTheFirstShownLineAndUndo) {
  MainWindow& w = Start();
  Note(10, 20, 0);
  // Shifting up takes one off the row: 20 becomes 19. This note at row -3 is not carried further
  // but dropped, and its column's count falls from 1 to 0 until the undo restores both.
  Note(12, -3, 0);
  Note(10, 20, 1);
  w.ButtonAction("a-11")->trigger();
  EXPECT_EQ(Cells(10, 19, 0).符号类别, 5);
  EXPECT_EQ(Cells(10, 20, 0).符号类别, 0);
  EXPECT_EQ(Cells(12, 46, 0).符号类别, 0);
  EXPECT_EQ(Cells(10, 20, 1).符号类别, 5);
  EXPECT_FALSE(w.ButtonAction("a-11")->isChecked());

  Press(w, Qt::Key_Z);  // "撤消输入"
  EXPECT_EQ(Cells(10, 20, 0).符号类别, 5);
  EXPECT_EQ(Cells(12, -3, 0).符号类别, 5);
  EXPECT_EQ(Cells(12, 46, 0).符号类别, 1);

  w.ButtonAction("a-12")->trigger();
  EXPECT_EQ(Cells(10, 21, 0).符号类别, 5);
  EXPECT_EQ(Cells(12, -2, 0).符号类别, 5);
}

TEST_F(ScoreToolsWindowTest, VoiceSetupAsksAndConversionKeepsTheMusic) {
  MainWindow& w = Start();
  Note(10, 20, 3);
  LineTexts(3) = "第四行";

  // The answer is queued before the item is chosen, because the question is put while the item's
  // command runs. No leaves Sz(451) at 1.
  Boxes().answers.push_back(kNo);
  Choose(w, "XXSZ", "声部设置9");
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].title, "设置警报");
  EXPECT_EQ(Sz(451), 1);

  Choose(w, "nxzh", "ytor");
  EXPECT_EQ(Sz(451), 2);
  EXPECT_EQ(Cells(10, 20, 6).符号类别, 5);
  EXPECT_EQ(LineTexts(6), "第四行");
  EXPECT_FALSE(w.MenuAction("undofh")->isEnabled());
  // Opened again, the menu no longer offers the conversion just made but still offers the next
  // one.
  emit w.TopMenu("nxzh")->aboutToShow();
  EXPECT_FALSE(w.MenuAction("ytor")->isEnabled());
  EXPECT_TRUE(w.MenuAction("zhd3g")->isEnabled());
  emit w.TopMenu("XXSZ")->aboutToShow();
  EXPECT_TRUE(w.MenuAction("DSBECZ")->isChecked());

  Boxes().answers.push_back(kYes);
  Choose(w, "XXSZ", "声部设置9");
  EXPECT_EQ(Sz(451), 9);
  EXPECT_EQ(Sz(709), 1);
  EXPECT_EQ(Sz(369), 35);
  EXPECT_TRUE(BarColumns(0).empty());
}

TEST_F(ScoreToolsWindowTest, ErrorCheckFlagsBarsAndRestsFillTheEmptyOnes) {
  MainWindow& w = Start();
  ClearBarLines();
  Choose(w, "XJJG", "sbyf");  // "一行四小节"
  Choose(w, "M4", "jxjx");
  // These columns lie between the bar lines at 15 and 28; column 31 lies between 28 and 42.
  for (int c : {17, 20, 23, 26}) Note(c, 23, 0);  // a full bar of four quarters
  Note(31, 23, 0);                                // one quarter in a bar of four
  ASSERT_EQ(Cells(42, 45, 0).Velocity, 0);

  Choose(w, "M4", "jccw");
  // The check marks the bar line that closes a wrong bar: 42 gets Velocity 1 for the short bar,
  // while 28 stays 0 for the full one. Choosing the item again switches the check off.
  EXPECT_EQ(Sz(1126), 1);
  EXPECT_EQ(Cells(28, 45, 0).Velocity, 0);
  EXPECT_EQ(Cells(42, 45, 0).Velocity, 1);
  Choose(w, "M4", "jccw");
  EXPECT_EQ(Sz(1126), 0);

  Choose(w, "M4", "zdbqxz");
  // The empty fourth bar (columns 42..56) gets a whole rest in its middle.
  EXPECT_EQ(Cells(49, 23, 0).符号类别, 5);
  EXPECT_EQ(Cells(49, 23, 0).音符头, 2);
  EXPECT_EQ(Cells(49, 23, 1).音符头, 2);
  for (int c = 29; c < 42; ++c)  // the short bar gets none
    if (c != 31) EXPECT_EQ(Cells(c, 23, 0).符号类别, 0) << c;
  EXPECT_EQ(Cells(26, 23, 0).音符头, 0);
}

TEST_F(ScoreToolsWindowTest, DisplaySwitchesAndDebugItems) {
  MainWindow& w = Start();
  Choose(w, "M4", "CCYF");
  EXPECT_EQ(Sz(1005), 1);
  EXPECT_TRUE(w.MenuAction("CCYF")->isChecked());
  // "扩充线条" is hidden by design; its enabled state follows all the same.
  EXPECT_FALSE(Controls.MenuEnabled["KCXT"]);
  Choose(w, "M4", "CCYF");
  EXPECT_FALSE(w.MenuAction("CCYF")->isChecked());
  EXPECT_TRUE(Controls.MenuEnabled["KCXT"]);

  Press(w, Qt::Key_D);  // "自动颠倒"
  EXPECT_EQ(Sz(1007), 1);
  EXPECT_TRUE(w.MenuAction("ZDDD")->isChecked());

  // Read rather than assumed, so the flip is tested from whichever state the start left.
  const Single shown = Sz(922);
  Choose(w, "M4", "LXTS");
  EXPECT_EQ(Sz(922), shown == 1 ? 0 : 1);
  EXPECT_EQ(w.MenuAction("LXTS")->isChecked(), Sz(922) == 1);

  // 100 is the upper limit: adding five leaves it there, yet the status text is still written.
  Sz(1105) = 100;
  Press(w, Qt::Key_W);  // "10加五个音符"
  EXPECT_EQ(Sz(1105), 100);
  EXPECT_EQ(w.StatusPanel(1)->text().toStdString(), "系统信息:调试音符数 = 100");
  emit w.TopMenu("M4")->aboutToShow();
  EXPECT_EQ(w.MenuAction("JWGYF")->text().toStdString(), "100 加五个音符");
  // 5 is the lower limit and holds; from 15 one press gives 10.
  Sz(1105) = 5;
  Press(w, Qt::Key_E);  // "10减五个音符"
  EXPECT_EQ(Sz(1105), 5);
  Sz(1105) = 15;
  Press(w, Qt::Key_E);
  EXPECT_EQ(Sz(1105), 10);
  EXPECT_EQ(w.StatusPanel(1)->text().toStdString(), "系统信息:调试音符数 = 10");
}

}  // namespace

namespace {

// A conversion that leaves the score shorter than the scrolled-to line brings
// the page back to the score's end: the first shown line, the scroll bar and
// the status bar agree.
TEST_F(ScoreToolsWindowTest, ShorterScoreAfterConversionPullsThePageBack) {
  MainWindow& w = Start();
  // The score grows as the page steps run past its end. The cap of 40 steps ends the loop if it
  // stops growing.
  for (int n = 0; n < 40 && Controls.ScrollMax < 48; ++n)
    w.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(Controls.ScrollMax, 48);
  ASSERT_GE(Sz(61), 30);

  Choose(w, "nxzh", "zhd3g");
  EXPECT_EQ(Sz(451), 3);
  EXPECT_EQ(Controls.ScrollMax, 16);
  EXPECT_EQ(w.ScrollBar()->value(), 16);
  EXPECT_EQ(Sz(61), 16);
  EXPECT_EQ(w.StatusPanel(5)->text().toStdString(), "第 17行");
}

}  // namespace
