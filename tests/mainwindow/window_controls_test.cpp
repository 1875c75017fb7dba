/*
 * Drives the main window's event routines directly (timer tick, speed slider, scroll bar, status
 * bar, tab strip and toolbars) and checks what they leave in the shared settings, the control
 * state and the score grid. Time does not pass by itself: a test calls the tick as often as it
 * needs and puts a fixed clock into TimeGetTime. Message boxes are answered from a prepared queue
 * and recorded in Boxes(), while RouteLog catches command routes instead of running them. All this
 * state is global, so the fixture puts it back before each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

#include "editing/entry_cursor.h"
#include "editing/tool_state.h"
#include "model/cell_routines.h"
#include "model/tip_texts.h"
#include "mainwindow/window_controls.h"
#include "model/page_coordinates.h"
#include "scripted_prompter.h"
#include "window_test_state.h"
#include "drawing/pass_cell.h"

namespace {

class WindowControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMainWindowState();
    // ResetMainWindowState does not mention the box record, so it is cleared here; an answer left
    // queued by one test could otherwise serve the next.
    Boxes().shown.clear();
    Boxes().answers.clear();
  }
};

// A folder of that name counts as existing too, so a test that blocks the path with a folder must
// remove it before asking.
bool AutosaveExists() { return QFileInfo::exists(QString::fromStdString(UserFile("temp.mus"))); }

TEST_F(WindowControlsTest, AutosaveEvery2600TicksWhileProtectionIsOn) {
  // The setting is inverted: 0 means protection is on, 1 means it is off.
  Sz(1129) = 0;
  QFile::remove(QString::fromStdString(UserFile("temp.mus")));
  std::vector<long> savedAt;
  for (long tick = 1; tick <= 7800; ++tick) {
    Timer1_Timer();
    if (AutosaveExists()) {
      savedAt.push_back(tick);
      // Detection is by existence alone, so the file must go after each save or every later tick
      // would count as a save.
      QFile::remove(QString::fromStdString(UserFile("temp.mus")));
    }
  }
  EXPECT_EQ(savedAt, (std::vector<long>{2600, 5200, 7800}));
  // Saving does not reset the tick count; the saves fall on its multiples of 2600.
  EXPECT_EQ(Sz(1128), 7800);
}

TEST_F(WindowControlsTest, NoAutosaveWhenProtectionIsOff) {
  QFile::remove(QString::fromStdString(UserFile("temp.mus")));
  Sz(1129) = 1;
  for (int i = 0; i < 5200; ++i) Timer1_Timer();
  EXPECT_FALSE(AutosaveExists());
  EXPECT_EQ(Sz(1128), 5200);
}

// The three keyboard input modes move the entry-cursor marker, and the tick
// count and the autosave go on in them as in every other mode.
TEST_F(WindowControlsTest, InputModesMoveTheMarkerAndKeepTheAutosave) {
  Sz(1129) = 0;
  for (int mode = 0; mode < 3; ++mode) {
    QFile::remove(QString::fromStdString(UserFile("temp.mus")));
    // One short of 2600, so the single tick below brings the autosave due in each mode.
    Sz(1128) = 2599;
    JianpuInputMode = mode == 0;
    Sz(1170) = mode == 1;
    Sz(1173) = mode == 2;
    CursorColumn = 10;
    CursorLine = 1;
    Timer1_Timer();
    EXPECT_EQ(Sz(1128), 2600) << mode;
    EXPECT_TRUE(AutosaveExists()) << mode;
    EXPECT_EQ(Form1.Label1.Left, static_cast<int>(XFromColumn(10, 1))) << mode;
    EXPECT_EQ(Form1.Label1.Top, static_cast<int>(YFromRowLine(14, 1))) << mode;
  }
  JianpuInputMode = 0;
  Sz(1170) = Sz(1173) = 0;
}

// A failing autosave puts up no box: the status line says so once, the
// score stays modified, the tick goes on, and the next autosave tries again.
TEST_F(WindowControlsTest, AFailedAutosaveIsReportedInTheStatusLine) {
  const QString temp = QString::fromStdString(UserFile("temp.mus"));
  QFile::remove(temp);
  // The save cannot create a file where a folder has the same name, which makes it fail without
  // touching permissions.
  ASSERT_TRUE(QDir().mkpath(temp));  // a folder where the file should go
  Sz(793) = 1;
  Sz(1128) = 2599;
  StrSz(3) = "4259984";  // a pending note-off
  StrSz(4) = "0";
  // Start 0 plus length 10 lies before the clock's 100, so the note-off is due in the same tick as
  // the failing save.
  StrSz(5) = "10";
  TimeGetTime = [] { return 100u; };
  Timer1_Timer();
  EXPECT_TRUE(Boxes().shown.empty());
  EXPECT_EQ(Controls.StatusPanels[1], "系统信息：自动保存没有成功，下次自动保存时将再试。");
  EXPECT_EQ(Sz(793), 1);
  EXPECT_EQ(Sz(461), 1);  // the tick went on to the note-off
  ASSERT_TRUE(QDir(temp).removeRecursively());
  // The count stands at 2600 after the failed save, so 2600 more ticks reach the next due point,
  // 5200.
  for (int i = 0; i < 2600; ++i) Timer1_Timer();
  EXPECT_TRUE(AutosaveExists());
  EXPECT_TRUE(Boxes().shown.empty());
  // Even a successful autosave leaves the modified flag set, since the user's own file has not
  // been written.
  EXPECT_EQ(Sz(793), 1);
}

TEST_F(WindowControlsTest, ScrollStepFollowsTheOption) {
  struct Case {
    Single option, staves;
    // With the option on, 5 and 12 staves give their own number as the step, while 4 staves keep
    // 6; with it off, 12 staves keep 6 as well.
    int step;
  } cases[] = {{1, 4, 6}, {1, 5, 5}, {1, 12, 12}, {0, 12, 6}};
  for (const Case& c : cases) {
    Sz(1130) = c.option;
    Sz(451) = c.staves;
    Timer1_Timer();
    EXPECT_EQ(Form1.VScrollLargeChange, c.step) << c.option << " " << c.staves;
  }
}

TEST_F(WindowControlsTest, NoteOffIsSentOnceItsTimeHasPassed) {
  StrSz(3) = "4259984";
  StrSz(4) = "1000";
  StrSz(5) = "250";
  Sz(461) = 0;
  // The end time is start plus length, 1000 + 250 = 1250. The clock equals it here, which is not
  // enough; 1251 is the first value that sends.
  TimeGetTime = [] { return 1250u; };
  Timer1_Timer();
  EXPECT_EQ(Sz(461), 0);  // not yet: the time must be greater
  TimeGetTime = [] { return 1251u; };
  Timer1_Timer();
  EXPECT_EQ(Sz(461), 1);
}

TEST_F(WindowControlsTest, MarqueeRunsOnlyOnRequestAndResetsTheStep) {
  Sz(1028) = 200;
  // Far beyond the step time of 0 left by the reset, so the first requested step need not wait.
  TimeGetTime = [] { return 10000u; };
  const std::string before = Controls.Caption;
  Timer1_Timer();
  EXPECT_EQ(Sz(1028), 0);
  EXPECT_EQ(Controls.Caption, before);

  TipTexts(0) = "ABCDEFGH";
  Sz(1125) = 1;
  Sz(1026) = 0;
  // The length of the tip chosen by Sz(1026) is kept separately and must match its text, here 8
  // characters.
  Sz(1027) = 8;
  Sz(1024) = 0;
  Sz(1025) = 0;
  Timer1_Timer();
  EXPECT_EQ(Sz(1025), 1);
  // The base caption, 11 blanks, filler characters 1..45 (wide blanks), the
  // first tip character.
  std::string filler;
  for (int i = 0; i < 45; ++i) filler += "\u3000";
  EXPECT_EQ(Controls.Caption, "Tonvale" + std::string(11, ' ') + filler + "A");
  // The next step waits 500 ms.
  TimeGetTime = [] { return 10400u; };
  Timer1_Timer();
  EXPECT_EQ(Sz(1025), 1);
  TimeGetTime = [] { return 10501u; };
  Timer1_Timer();
  EXPECT_EQ(Sz(1025), 2);
}

TEST_F(WindowControlsTest, MarqueeStopsAfterTheTipHasPassed) {
  TipTexts(0) = "AB";
  Sz(1125) = 1;
  Sz(1026) = 0;
  Sz(1027) = 2;
  Sz(1024) = 2;
  // Together with Sz(1024) at the tip's length of 2, this places the marquee at its last step, so
  // one tick ends the run.
  Sz(1025) = 45;
  TimeGetTime = [] { return 5000u; };
  Timer1_Timer();
  EXPECT_EQ(Sz(1125), 0);
  EXPECT_EQ(Sz(1024), 0);
  EXPECT_EQ(Sz(1025), 1);
  // The tick also picks another tip, so only the range of its index, 1 to 33, is checked.
  EXPECT_GE(Sz(1026), 1);
  EXPECT_LE(Sz(1026), 33);
  // Between tips the title is the program's name again.
  EXPECT_EQ(Controls.Caption, "Tonvale");
}

TEST_F(WindowControlsTest, SliderShowsTheSpeedFactor) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{6, " 1.5倍速"}, {4, " 1倍速"}, {1, " .25倍速"}, {20, " 5倍速"}};
  for (const Case& c : cases) {
    Controls.SpeedValue = c.value;
    Slider1_Change();
    EXPECT_EQ(PlaySpeed, c.value);
    EXPECT_EQ(Form1.Text2, c.text);
  }
}

TEST_F(WindowControlsTest, ScrollingSetsTheFirstShownLineAndFillsTheLyricBoxes) {
  LineTexts(3) = "歌词三";
  LineTexts(9) = "歌词九";
  SetVScroll1Value(3);
  EXPECT_EQ(Sz(61), 3);
  EXPECT_EQ(Form1.Text1[0].Text, "歌词三");
  EXPECT_EQ(Form1.Text1[6].Text, "歌词九");
  EXPECT_EQ(Controls.ScrollMax, 16);  // no growth yet: 3 <= 16 - 6
}

TEST_F(WindowControlsTest, LyricsModeStoresTheBoxesBeforeScrolling) {
  Sz(1223) = 1;
  Form1.Text1[0].Text = "一";
  Form1.Text1[2].Text = "三";
  SetVScroll1Value(1);
  EXPECT_EQ(LineTexts(0), "一");
  EXPECT_EQ(LineTexts(2), "三");
  EXPECT_EQ(Form1.Text1[1].Text, "三");
}

TEST_F(WindowControlsTest, ScrollingPastTheEndGrowsTheGridBy16Lines) {
  Sz(1136) = 0;  // three bars a line
  auto barsOn = [](int line) {
    int bars = 0;
    for (int c = FirstColumn; c <= ColumnsPerRow; ++c) bars += Cells(c, 45, line).符号类别 != 0;
    return bars;
  };
  Cells(FirstNoteColumn, 23, 10).符号类别 = 5;
  SetVScroll1Value(10);  // not past 16 - 6 yet
  EXPECT_EQ(Controls.ScrollMax, 16);
  EXPECT_EQ(barsOn(20), 0);
  // Growth starts when the value exceeds the maximum less 6: 11 > 10. Maximum and grid height each
  // gain 16, and the last line stays one below the maximum, 31 for 32.
  SetVScroll1Value(11);
  EXPECT_EQ(Controls.ScrollMax, 32);
  EXPECT_EQ(Sz(62), 31);
  EXPECT_EQ(Cells.LineHi(), 48);
  // The tools menu's bar-line command ran over the grown score.
  for (int line : {16, 24, 31}) EXPECT_EQ(barsOn(line), 3) << line;
  EXPECT_EQ(Cells(FirstNoteColumn, 23, 10).符号类别, 5);  // contents kept
  // Once per scroll event.
  SetVScroll1Value(12);
  EXPECT_EQ(Controls.ScrollMax, 32);
  // The limit has moved with the maximum: 12 was within 32 - 6 = 26, and 27 is the first value
  // beyond it.
  SetVScroll1Value(27);
  EXPECT_EQ(Controls.ScrollMax, 48);
  EXPECT_EQ(barsOn(47), 3);
}

TEST_F(WindowControlsTest, ScrollingDoesNothingWhileTheGridGrows) {
  GridGrowing = 1;
  // Without the guard this value would grow the grid, being above 16 - 6.
  Controls.ScrollValue = 12;
  VScroll1_Change();
  // Put back before the expectations, because the flag is global and ResetMainWindowState does not
  // name it.
  GridGrowing = 0;
  EXPECT_EQ(Sz(61), 0);
  EXPECT_EQ(Controls.ScrollMax, 16);
}

TEST_F(WindowControlsTest, ShrinkingAsksAndDropsSixteenLines) {
  Controls.ScrollMax = 20;
  // Keeps the grid 16 lines above the scroll maximum, the distance that shrinking preserves: 20
  // and 36 become 4 and 20.
  Cells.ResizeLines(36);
  SetVScroll1Value(10);
  ASSERT_EQ(Controls.ScrollMax, 20);
  Boxes().answers.push_back(kYes);
  StatusBar1_PanelClick("TOTALPAGE");
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "是否需要减少乐曲行数？");
  EXPECT_EQ(Boxes().shown[0].title, "减少行数");
  EXPECT_EQ(Boxes().shown[0].style, 308);
  EXPECT_EQ(Controls.ScrollValue, 0);
  EXPECT_EQ(Controls.ScrollMax, 4);
  EXPECT_EQ(Cells.LineHi(), 20);
  EXPECT_EQ(Sz(61), 0);
  EXPECT_EQ(Sz(62), 3);
}

TEST_F(WindowControlsTest, ShrinkingAtSixteenLinesOrLessChangesOnlyTheLines) {
  // Deliberately out of step with the maximum of 16; the command brings the last line back to 15
  // without shortening anything.
  Sz(62) = 20;
  Boxes().answers.push_back(kYes);
  StatusBar1_PanelClick("TOTALPAGE");
  EXPECT_EQ(Controls.ScrollMax, 16);
  EXPECT_EQ(Cells.LineHi(), 32);
  EXPECT_EQ(Sz(62), 15);
}

TEST_F(WindowControlsTest, ShrinkingAnOddLengthKeepsTheScrollBarAtZeroOrMore) {
  Controls.ScrollMax = 17;
  Controls.ScrollValue = 5;
  Boxes().answers.push_back(kYes);
  StatusBar1_PanelClick("TOTALPAGE");
  // The old position 5 would lie beyond the new maximum, 17 - 16 = 1, so the view returns to the
  // top.
  EXPECT_EQ(Controls.ScrollValue, 0);
  EXPECT_EQ(Controls.ScrollMax, 1);
  EXPECT_EQ(Cells.LineHi(), 17);
}

TEST_F(WindowControlsTest, GrowthStopsAtTheEndOfTheLineTables) {
  Controls.ScrollMax = 1968;
  Sz(62) = 1967;
  Cells.ResizeLines(1984);
  // Beyond 1968 - 6 = 1962, so this would normally add 16 lines; at this length the request is
  // ignored and the position is still accepted.
  SetVScroll1Value(1965);
  EXPECT_EQ(Controls.ScrollMax, 1968);
  EXPECT_EQ(Sz(62), 1967);
  EXPECT_EQ(Form1.Text1[6].Text, "");
  SetVScroll1Value(1995);  // past the line map: no lyric line to show
  EXPECT_EQ(Sz(61), 1995);
  EXPECT_EQ(Form1.Text1[6].Text, "");
}

TEST_F(WindowControlsTest, ShrinkingNeedsYesAndTheTotalPanel) {
  Controls.ScrollMax = 32;
  Boxes().answers.push_back(kNo);
  StatusBar1_PanelClick("TOTALPAGE");
  EXPECT_EQ(Controls.ScrollMax, 32);
  StatusBar1_PanelClick("PAGE");
  // The count is still 1 from the first click: the other panel asks nothing.
  EXPECT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Controls.ScrollMax, 32);
}

TEST_F(WindowControlsTest, TabStripRoutesByKey) {
  RouteLog log;
  TabStrip1_Click("打印乐曲");
  TabStrip1_Click("屏幕设置");
  TabStrip1_Click("排版效果");
  TabStrip1_Click("其他");
  std::vector<std::string> names;
  // Cuts at the missing-command mark or the first blank, leaving the bare name whether or not a
  // command is installed.
  for (const std::string& r : log.routes) names.push_back(r.substr(0, r.find_first_of("! ")));
  EXPECT_EQ(names, (std::vector<std::string>{"SeZiWindow.Unload", "精密打印", "SeZiWindow.Unload",
                                             "SeZiWindow.ShowModal", "SeZiWindow.Unload", "dyyp"}));
}

TEST_F(WindowControlsTest, ToolbarEventsReachTheirRoutes) {
  RouteLog log;
  Toolbar1_ButtonClick(0, "a1");
  Toolbar1_ButtonClick(31, "a-13");
  Toolbar2_ButtonClick("上一行");
  Toolbar4_ButtonClick("a3");
  Command1_Click(4);
  // Must stop the test on a mismatch, since the lines below index all five entries.
  ASSERT_EQ(log.routes.size(), 5u);
  EXPECT_EQ(log.routes[0], "a1 a1 0");
  EXPECT_EQ(log.routes[1].substr(0, 4), "a-13");
  EXPECT_EQ(log.routes[1].substr(log.routes[1].size() - 3), " 31");
  EXPECT_NE(log.routes[2].find("光标控制"), std::string::npos);
  EXPECT_NE(log.routes[2].find("上一行"), std::string::npos);
  EXPECT_NE(log.routes[3].find("SelectNoteHead"), std::string::npos);
  EXPECT_NE(log.routes[4].find("行设置Dialog.Show"), std::string::npos);
  EXPECT_EQ(log.routes[4].back(), '4');
}

TEST_F(WindowControlsTest, PointerOverTheFirstPalettesShowsTheThird) {
  MousePointer = 2;
  Toolbar1_MouseMove(0);
  EXPECT_EQ(MousePointer, 0);
  EXPECT_FALSE(Form1.Toolbar1[5].Visible);
  Toolbar1_MouseMove(4);
  EXPECT_TRUE(Form1.Toolbar1[5].Visible);
}

TEST_F(WindowControlsTest, LinkToolsArmTheirTool) {
  Sz(1253) = 1;
  Toolbar3_ButtonClick("弧线");
  EXPECT_EQ(CurrentTool, 30);
  EXPECT_EQ(CurrentGlyph, 120);
  EXPECT_TRUE(Form1.Toolbar3Pressed["弧线"]);
  // Each tool has its setting at 1250 plus its code: 30 gives 1280 and 31 gives 1281. Arming sets
  // it to 2.
  EXPECT_EQ(Sz(1280), 2);
  EXPECT_EQ(Sz(1253), 0);
  Toolbar3_ButtonClick("直线");
  EXPECT_EQ(CurrentTool, 31);
  // The link buttons act as a group, so arming one releases the other.
  EXPECT_FALSE(Form1.Toolbar3Pressed["弧线"]);
  EXPECT_TRUE(Form1.Toolbar3Pressed["直线"]);
  EXPECT_EQ(Sz(1281), 2);
}

TEST_F(WindowControlsTest, LinkToolWithAFarToolCodeStaysInsideTheSettings) {
  CurrentTool = 976;  // the text tool: 1250 + 976 lies past the settings array
  // This key arms no tool, so the code 976 survives, and the index 2226 made from it must not
  // reach the settings.
  EXPECT_NO_THROW(Toolbar3_ButtonClick("其他"));
  EXPECT_EQ(CurrentTool, 976);
}

}  // namespace
