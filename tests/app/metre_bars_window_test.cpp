// The automatic bar lines of a new score made with a metre in the window that
// main builds: the wizard's "设定音色及节拍" sets the metre, the wizard's
// bar-line box is left as it was or set, and notes typed or clicked into the
// score fill each bar with exactly one bar of its metre.
#include <QApplication>
#include <QScrollBar>
#include <string>
#include <vector>

#include "editing/bar_check.h"
#include "editing/entry_cursor.h"
#include "mainwindow/control_state.h"
#include "ink_collisions.h"
#include "metre_score_fixture.h"

namespace {

// The numbered digits of a bar: from its start (the line's first column or
// the bar line before it) up to its bar line.
int DigitsBetween(int first, int last, int line) {
  int n = 0;
  for (int c = first + 1; c < last; ++c)
    if (Cells.Read(c, 23, line).符号类别 == -1) ++n;
  return n;
}

// A melody typed in numbered notation, quarters or eighths, into a score made
// with each metre: every bar of the first line and the first bar of the next
// holds one bar of the metre, and "检测错误" finds no bar wrong.
TEST_F(MetreBarsTest, TypedNotesFillEachBarOfTheMetreItWasMadeWith) {
  struct Case {
    int numerator, denominator;
    bool eighths;
    int perBar;
    std::vector<int> bars;
  } const cases[] = {
      {4, 4, false, 4, {20, 38, 56}},
      {4, 4, true, 8, {20, 38, 56}},
      {3, 4, false, 3, {15, 28, 42, 56}},
      {3, 4, true, 6, {15, 28, 42, 56}},
      {6, 8, true, 6, {15, 28, 42, 56}},  // three quarters' worth, as 3/4
      {2, 4, false, 2, {11, 20, 29, 38, 47, 56}},
      {2, 4, true, 4, {11, 20, 29, 38, 47, 56}},
      {3, 8, true, 3, {9, 16, 24, 32, 40, 48, 56}},
  };
  for (const Case& k : cases) {
    const std::string metre = std::to_string(k.numerator) + "/" + std::to_string(k.denominator);
    SCOPED_TRACE(metre + (k.eighths ? " in eighths" : " in quarters"));
    NewScoreWithMetre(k.numerator, k.denominator);
    for (int line = 0; line <= 15; ++line) ASSERT_EQ(BarColumns(line), k.bars) << line;

    Activate();
    KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);  // numbered entry
    ASSERT_EQ(CursorColumn, FirstNoteColumn + 1);
    const int notes = k.perBar * static_cast<int>(k.bars.size() + 1);
    for (int i = 0; i < notes; ++i) {
      if (k.eighths) KeyToFocus(Qt::Key_X);  // one underline
      KeyToFocus(static_cast<Qt::Key>(Qt::Key_1 + i % 7));
    }
    int start = FirstColumn;
    for (int bar : k.bars) {
      EXPECT_EQ(DigitsBetween(start, bar, 0), k.perBar) << "bar ending at " << bar;
      start = bar;
    }
    EXPECT_EQ(DigitsBetween(FirstColumn, k.bars.front(), 1), k.perBar) << "first bar of line 2";
    EXPECT_EQ(DigitsBetween(k.bars.front(), ColumnsPerRow, 1), 0);

    CheckErrors();
    ASSERT_EQ(Sz(1126), 1);
    for (int bar : k.bars) EXPECT_EQ(Cells.Read(bar, 45, 0).Velocity, 0) << "bar line " << bar;
    EXPECT_EQ(Cells.Read(k.bars.front(), 45, 1).Velocity, 0) << "first bar line of line 2";
    EXPECT_EQ(Cells.Read(k.bars[1], 45, 1).Velocity, 1) << "an empty bar is short";
    CheckErrors();
    KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);  // numbered entry off
  }
}

// Staff notes clicked at the entry spacing from each bar line fill the bar of
// a 6/8 score in eighths and of a 3/4 score in quarters: the bar check says
// the bar is complete at its last note, short before.
TEST_F(MetreBarsTest, ClickedNotesFillEachBarOfTheMetre) {
  struct Case {
    int numerator, denominator;
    const char* tool;
    int step, perBar;
  } const cases[] = {{6, 8, "a-4", 2, 6}, {3, 4, "a-3", 4, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.numerator) + "/" + std::to_string(k.denominator));
    NewScoreWithMetre(k.numerator, k.denominator);
    ClickButton(k.tool);
    const std::vector<int> bars = BarColumns(0);
    ASSERT_EQ(bars, (std::vector<int>{15, 28, 42, 56}));
    int first = FirstNoteColumn + 1;
    for (int bar : bars) {
      for (int i = 0; i < k.perBar; ++i) {
        const int column = first + i * k.step;
        ASSERT_LT(column, bar);
        Click(column, 23, 0);
        EXPECT_EQ(Controls.StatusPanels[1], i + 1 < k.perBar ? kBarTooShort : kBarExact)
            << "note " << i + 1 << " before bar line " << bar;
      }
      // The next note at the same spacing would stand on the bar line or
      // past it.
      EXPECT_GE(first + k.perBar * k.step, bar);
      first = bar + 2;
    }
  }
}

// The final bar line typed in the middle of a line ends the piece there: the
// empty bars the new score laid after it neither keep its staff open nor
// stand after it, on the window and on paper, under notes clicked on the
// staff and under numbered digits typed (the staff ran on to the line's
// end, its empty bars' bar lines with it).
TEST_F(MetreBarsTest, TheFinalBarLineTypedMidLineClosesItsStaff) {
  for (const bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "numbered digits" : "staff notes");
    NewScoreWithMetre(4, 4);
    ASSERT_EQ(BarColumns(0), (std::vector<int>{20, 38, 56}));
    if (numbered) {
      Activate();
      KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);  // numbered entry
      for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_5}) KeyToFocus(key);
      KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);  // numbered entry off
    } else {
      ClickButton("a-3");
      for (int i = 0; i < 4; ++i) Click(FirstNoteColumn + 1 + 4 * i, 23, 0);
    }
    ClickButton("a81");  // "终止线"
    Click(20, 23, 0);
    ASSERT_EQ(Cells.Read(20, 45, 0).符号类别, 251);
    ExpectStaffClosedByItsBar(numbered ? "numbered" : "staff", 0, 20);
  }
}

// The wizard's own bar-line rule stays the user's choice whatever the metre;
// left as it was, the option follows the metre and its menu mark with it; a
// metre no line can hold whole bars of gets no bar lines and the status bar
// says so; automatic bar lines switched off stay off.
TEST_F(MetreBarsTest, TheWizardsRuleIsKeptAndLeftAsItWasFollowsTheMetre) {
  NewScoreWithMetre(3, 4, 1);  // "一行三小节(4/4)"
  EXPECT_EQ(Sz(1136), 0);
  EXPECT_EQ(BarColumns(0), (std::vector<int>{20, 38, 56}));
  EXPECT_TRUE(w->MenuAction("ssyf")->isChecked());

  NewScoreWithMetre(3, 4);
  EXPECT_EQ(Sz(1136), 1);
  EXPECT_EQ(BarColumns(0), (std::vector<int>{15, 28, 42, 56}));
  w->Refresh(true);
  EXPECT_TRUE(w->MenuAction("sbyf")->isChecked());
  EXPECT_FALSE(w->MenuAction("ssyf")->isChecked());

  // Scrolling past the end grows the score with bars of its metre.
  QScrollBar* scroll = w->ScrollBar();
  scroll->setValue(scroll->maximum());
  ASSERT_GE(Sz(62), 31);
  EXPECT_EQ(BarColumns(31), (std::vector<int>{15, 28, 42, 56}));

  NewScoreWithMetre(5, 4);
  for (int line = 0; line <= 15; ++line) EXPECT_TRUE(BarColumns(line).empty()) << line;
  EXPECT_EQ(Controls.StatusPanels[1], "系统信息：每行放不下整数个5/4拍的小节，没有自动添加小节线。");
  EXPECT_EQ(Sz(1136), 1);

  emit w->TopMenu("XJJG")->aboutToShow();
  w->MenuAction("bzdtj")->trigger();  // "不自动添加"
  NewScoreWithMetre(2, 4);
  EXPECT_EQ(Sz(1136), -1);
  for (int line = 0; line <= 15; ++line) EXPECT_TRUE(BarColumns(line).empty()) << line;
}

// The wizard of the start hands over to the playback settings the same way:
// the first score gets bars of the metre set there.
class FirstScoreMetreTest : public MetreBarsTest {
 protected:
  void BeforeStart() override {
    QueueDialogScript(HandOverToTheSettings);
    QueueDialogScript(AcceptWizard());
  }
};

TEST_F(FirstScoreMetreTest, TheFirstScoreTakesTheMetreSetInItsWizard) {
  SetMetreAndReturn(6, 8);
  EXPECT_EQ(ScoreTitle, "拍子");
  EXPECT_EQ(ChangeMarkTable(0).MetreNum, 6);
  EXPECT_EQ(ChangeMarkTable(0).MetreDen, 8);
  for (int line = 0; line <= 15; ++line) EXPECT_EQ(BarColumns(line), (std::vector<int>{15, 28, 42, 56})) << line;
}

}  // namespace
