/*
 * Drives a real MainWindow in both directions. State written to the globals Controls, Form1 and Sz
 * has to appear on the Qt widgets after Refresh, and triggered actions, slider moves and clicks
 * have to reach the handlers, which RouteLog and Boxes make visible. The fixture resets those
 * globals before it builds the window, so each test starts from the designed state. Signals are
 * mostly triggered or emitted directly, which keeps the tests free of real keyboard and mouse
 * input.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_pictures.h"
#include "mainwindow/window_layout.h"
#include "scripted_prompter.h"
#include "window_test_state.h"

namespace {

// The globals are reset before the window is constructed, because the constructor and show() may
// already read them. The window is shown since isVisible() on a child is false while its top-level
// window is hidden. TearDown destroys the window before the next test's reset.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMainWindowState();
    window = std::make_unique<MainWindow>();
    window->show();
  }
  void TearDown() override { window.reset(); }
  std::unique_ptr<MainWindow> window;
};

// Runs the event loop for at least the given milliseconds, so posted events such as resizes and
// timer ticks are handled. A plain sleep would leave them queued.
void Wait(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Sends a left press and release straight to the widget at its local point (2, 2), bypassing hit
// testing. The release carries LeftButton as the button that changed and NoButton as the buttons
// still held, as Qt does for a real click.
void Click(QWidget* w) {
  const QPointF at(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

// Hidden top-level menus are left out, so the comparison covers what the user sees, in menu bar
// order.
std::vector<std::string> TopMenuTitles(QMainWindow& w) {
  std::vector<std::string> titles;
  for (QAction* a : w.menuBar()->actions())
    if (a->isVisible()) titles.push_back(a->text().toStdString());
  return titles;
}

TEST_F(MainWindowTest, OpensWithMenusToolbarsAndStatusTexts) {
  EXPECT_EQ(window->windowTitle().toStdString(), "Tonvale");
  EXPECT_EQ(TopMenuTitles(*window), (std::vector<std::string>{"开心创作", "舒心享受", "可心工具", "随心设置",
                                                              "顺心选项", "耐心转换", "热心帮助"}));
  EXPECT_EQ(window->MenuAction("m14")->text().toStdString(), "保存文件");
  EXPECT_EQ(window->MenuAction("m14")->shortcut().toString().toStdString(), "Ctrl+S");
  EXPECT_EQ(window->MenuAction("SPLX")->text().toStdString(), "水平连线 ");
  EXPECT_EQ(window->MenuAction("SZZCZQ")->text().toStdString(), "设置作词作曲曲名");
  for (int i = 0; i <= 4; ++i)
    EXPECT_EQ(window->MenuAction("KSLQM(" + std::to_string(i) + ")")->text().toStdString(), "空白");
  // A hidden item keeps its action and its caption, so it can be looked up by name even though no
  // menu shows it.
  EXPECT_FALSE(window->MenuAction("xzxb")->isVisible());
  EXPECT_EQ(window->MenuAction("xzxb")->text().toStdString(), "下载新版");
  EXPECT_FALSE(window->MenuAction("undofh")->isEnabled());
  EXPECT_TRUE(window->MenuAction("LXTS")->isChecked());

  for (int k : {0, 1, 2, 3, 4, 30, 31}) EXPECT_TRUE(window->Toolbar(k)->isVisible()) << k;
  for (int k = 5; k <= 14; ++k) EXPECT_FALSE(window->Toolbar(k)->isVisible()) << k;
  EXPECT_EQ(window->Toolbar(0)->actions().size(), 34);  // 30 buttons, a separator, slider and two boxes
  EXPECT_EQ(window->ButtonAction("a2")->toolTip().toStdString(), "调出文件 ");
  EXPECT_EQ(window->ButtonAction("a17")->toolTip().toStdString(), "断音记号");
  EXPECT_FALSE(window->CursorToolbar()->isVisible());
  EXPECT_EQ(window->CursorAction("回头")->toolTip().toStdString(), "光标前移");

  EXPECT_EQ(window->StatusPanel(1)->text().toStdString(), "系统信息：欢迎使用。");
  EXPECT_EQ(window->StatusPanel(6)->toolTip().toStdString(), "总页数");
  EXPECT_EQ(window->Tabs()->tabText(1).toStdString(), "屏幕设置");
  EXPECT_EQ(window->SpeedSlider()->minimum(), 1);
  EXPECT_EQ(window->SpeedSlider()->maximum(), 20);
  EXPECT_EQ(window->SpeedSlider()->value(), 4);
  EXPECT_EQ(window->SpeedText()->text().toStdString(), "1倍速");
  EXPECT_TRUE(window->SpeedText()->isReadOnly());
  EXPECT_EQ(window->StartLineBox()->text().toStdString(), "1");
  EXPECT_EQ(window->StartLineBox()->maxLength(), 4);
  EXPECT_EQ(window->ScrollBar()->maximum(), 16);
  EXPECT_FALSE(window->LyricBox(0)->isVisible());
  EXPECT_EQ(window->LineButtonWidget(0)->text().toStdString(), "行设置");
  EXPECT_FALSE(window->LineButtonWidget(0)->isVisible());
}

// The designed pictures of the command toolbars; the palettes show the
// symbols they place (tests/app/palette_sets_test.cpp).
TEST_F(MainWindowTest, EveryButtonHasAPictureOfItsOwn) {
  std::set<std::string> keys;
  for (int k : {0, 1, 2, 30, 31})
    for (QAction* a : window->Toolbar(k)->actions())
      if (!a->objectName().isEmpty() && a->objectName().startsWith('a')) keys.insert(a->objectName().toStdString());
  // The set collapses equal names, so the expected 112 also proves that no two of these buttons
  // share a key. Separators and the embedded widgets drop out through the test for a name starting
  // with 'a'.
  EXPECT_EQ(keys.size(), 30u + 29u + 33u + 20u);
  for (const std::string& key : keys) {
    EXPECT_TRUE(HasToolbarPicture(key)) << key;
    const QImage picture = ToolbarPicture(key);
    EXPECT_EQ(picture.size(), QSize(16, 16));
    // Counts the pixels that are not fully transparent. More than 4 of the 256 must be inked,
    // which rules out an empty picture without fixing the drawing itself.
    int inked = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) inked += qAlpha(picture.pixel(x, y)) > 0;
    EXPECT_GT(inked, 4) << key;
  }
  // The same key can have several pictures, chosen by the second argument; a86 must look different
  // for 149 and 150.
  EXPECT_NE(ToolbarPicture("a86", 149), ToolbarPicture("a86", 150));
  EXPECT_NE(ToolbarPicture("a7"), ToolbarPicture("a8"));
  EXPECT_NE(ToolbarPicture("a21"), ToolbarPicture("a82"));
}

// Writes to the two state records first and looks at the widgets only after both have been
// announced with Changed() and Refresh has run. Many values are the opposite of the opening state,
// for example toolbar 3 goes from shown to hidden and toolbar 9 from hidden to shown, so a skipped
// field is noticed.
TEST_F(MainWindowTest, ControlChangesMirrorOntoWidgets) {
  Controls.Caption = "新标题";
  Controls.Button("a53").Enabled = false;
  Controls.Button("a83").Pressed = true;
  Controls.Button("a96").ToolTip = "西洋乐器公用";
  Controls.Button("a86").Picture = 150;
  Controls.StatusPanels[1] = "系统信息：正在演奏";
  Controls.ScrollMax = 48;
  Controls.ScrollValue = 20;
  Controls.MenuChecked["DSBECZ"] = true;
  Controls.MenuEnabled["ytor"] = false;
  Controls.Changed();
  Form1.Toolbar2Visible = true;
  Form1.Toolbar1[3].Visible = false;
  Form1.Toolbar1[9].Visible = true;
  Form1.Text1[2].Visible = true;
  Form1.Text1[2].Enabled = true;
  Form1.Text1[2].Text = "歌词";
  Form1.Command1[5].Visible = true;
  Form1.Label1.Visible = true;
  Form1.Text2 = " 2倍速";
  Form1.Changed();
  window->Refresh();
  EXPECT_EQ(window->windowTitle().toStdString(), "新标题");
  EXPECT_FALSE(window->ButtonAction("a53")->isEnabled());
  EXPECT_TRUE(window->ButtonAction("a83")->isChecked());
  EXPECT_EQ(window->ButtonAction("a96")->toolTip().toStdString(), "西洋乐器公用");
  // Both images are brought to one format because QImage equality also compares the pixel format,
  // which the trip through an icon and a pixmap can change.
  EXPECT_EQ(window->ButtonAction("a86")->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
            ToolbarPicture("a86", 150).convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(window->StatusPanel(1)->text().toStdString(), "系统信息：正在演奏");
  EXPECT_EQ(window->ScrollBar()->maximum(), 48);
  EXPECT_EQ(window->ScrollBar()->value(), 20);
  EXPECT_EQ(Sz(61), 0);  // mirroring fires no change handler
  EXPECT_TRUE(window->MenuAction("DSBECZ")->isChecked());
  EXPECT_FALSE(window->MenuAction("ytor")->isEnabled());
  EXPECT_TRUE(window->CursorToolbar()->isVisible());
  EXPECT_FALSE(window->Toolbar(3)->isVisible());
  EXPECT_TRUE(window->Toolbar(9)->isVisible());
  EXPECT_TRUE(window->LyricBox(2)->isVisible());
  EXPECT_EQ(window->LyricBox(2)->toPlainText().toStdString(), "歌词");
  EXPECT_TRUE(window->LineButtonWidget(5)->isVisible());
  EXPECT_TRUE(window->Marker()->isVisible());
  EXPECT_EQ(window->Marker()->text().toStdString(), "V");
  EXPECT_EQ(window->SpeedText()->text().toStdString(), " 2倍速");
}

TEST_F(MainWindowTest, WidgetEventsReachTheHandlers) {
  {
    // The log lives only in this block, so the slider, scroll bar and menu steps further down add
    // nothing to the five routes counted here.
    RouteLog log;
    window->ButtonAction("a3")->trigger();
    window->ButtonAction("a-4")->trigger();
    window->ButtonAction("a205")->trigger();
    window->MenuAction("m12")->trigger();
    window->MenuAction("KSLQM(3)")->trigger();
    ASSERT_EQ(log.routes.size(), 5u);
    // A button's route ends in a blank and a number: 0 for a3, 30 for a-4 and 8 for a205. The
    // blank is part of the comparison, so a longer number ending in the same digit does not pass.
    // A menu item without an index reports -1, while KSLQM(3) is split into its name and 3.
    EXPECT_EQ(log.routes[0].substr(log.routes[0].size() - 2), " 0");
    EXPECT_EQ(log.routes[1].substr(log.routes[1].size() - 3), " 30");
    EXPECT_EQ(log.routes[2].substr(log.routes[2].size() - 2), " 8");
    EXPECT_EQ(log.routes[3], "m12  -1");
    EXPECT_EQ(log.routes[4], "KSLQM  3");
  }
  // A click leaves the pressed state to the logic.
  EXPECT_FALSE(window->ButtonAction("a3")->isChecked());

  // The opening value 4 reads as single speed and 6 as 1.5, which fits the slider value divided by
  // 4.
  window->SpeedSlider()->setValue(6);
  EXPECT_EQ(PlaySpeed, 6);
  EXPECT_EQ(window->SpeedText()->text().toStdString(), " 1.5倍速");

  // Moving the bar itself runs the change handler and stores the value in Sz(61), whereas
  // mirroring a value through Refresh must not.
  window->ScrollBar()->setValue(5);
  EXPECT_EQ(Sz(61), 5);

  Sz(451) = 2;
  // The signal is emitted by hand, so the menu's marks are brought up to date without opening a
  // popup. With two voices the item for two is checked, and in nxzh the conversion to two is off
  // while the one to three stays on.
  emit window->TopMenu("XXSZ")->aboutToShow();
  EXPECT_TRUE(window->MenuAction("DSBECZ")->isChecked());
  EXPECT_FALSE(window->MenuAction("DSBYY")->isChecked());
  emit window->TopMenu("nxzh")->aboutToShow();
  EXPECT_FALSE(window->MenuAction("ytor")->isEnabled());
  EXPECT_TRUE(window->MenuAction("zhd3g")->isEnabled());

  // The answer has to be queued before the click, because the prompt is asked and answered while
  // the click is being handled.
  Boxes().answers.push_back(kNo);
  Click(window->StatusPanel(6));
  ASSERT_FALSE(Boxes().shown.empty());
  EXPECT_EQ(Boxes().shown.back().prompt, "是否需要减少乐曲行数？");

  RouteLog log;
  emit window->Tabs()->tabBarClicked(2);
  ASSERT_EQ(log.routes.size(), 2u);
  EXPECT_EQ(log.routes[1].substr(0, 4), "dyyp");
}

// Qt disables a hidden action together with its shortcut, so the window holds a separate QShortcut
// for such an item. It is found by its key sequence and activated directly.
TEST_F(MainWindowTest, HiddenItemsKeepTheirShortcutsWhileEnabled) {
  RouteLog log;
  QShortcut* shortcut = nullptr;
  for (QShortcut* s : window->findChildren<QShortcut*>())
    if (s->key() == QKeySequence("Ctrl+Shift+F7")) shortcut = s;
  ASSERT_NE(shortcut, nullptr);
  EXPECT_FALSE(window->MenuAction("jpzysr")->isVisible());
  emit shortcut->activated();
  EXPECT_EQ(log.routes.size(), 1u);
  // No Changed() or Refresh follows, so the second activation is ignored only if the enabled state
  // is read at the moment the shortcut fires. The route count therefore stays at 1.
  Controls.MenuEnabled["jpzysr"] = false;
  emit shortcut->activated();
  EXPECT_EQ(log.routes.size(), 1u);
}

TEST_F(MainWindowTest, NoteHeadAndLinkButtonsMirrorTheirState) {
  Form1.Toolbar4Buttons[3].Pressed = true;
  Form1.Toolbar4Buttons[5].Enabled = false;
  Form1.Changed();
  window->Refresh();
  EXPECT_TRUE(window->NoteHeadAction(3)->isChecked());
  EXPECT_FALSE(window->NoteHeadAction(5)->isEnabled());
  EXPECT_TRUE(window->NoteHeadToolbar()->isVisible());
  {
    RouteLog log;
    window->NoteHeadAction(7)->trigger();
    ASSERT_EQ(log.routes.size(), 1u);
    EXPECT_NE(log.routes[0].find(" a7 "), std::string::npos);
  }
  EXPECT_FALSE(window->NoteHeadAction(7)->isChecked());  // pressing is the handler's work
}

TEST_F(MainWindowTest, TimerRunsWhileEnabled) {
  Form1.Timer1Enabled = true;
  Form1.Changed();
  window->Refresh();
  EXPECT_TRUE(window->Timer()->isActive());
  EXPECT_EQ(window->Timer()->interval(), 56);
  // The count is read before the loop and the loop ends at the first change, so the test usually
  // takes little more than one interval of 56 ms. The limit of 5000 ms turns a timer that does not
  // tick into a failure instead of a hang.
  const Single ticks = Sz(1128);
  QElapsedTimer clock;
  clock.start();
  while (Sz(1128) == ticks && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_GT(Sz(1128), ticks);
  Form1.Timer1Enabled = false;
  Form1.Changed();
  window->Refresh();
  EXPECT_FALSE(window->Timer()->isActive());
}

TEST_F(MainWindowTest, ResizingLaysTheFormOut) {
  window->resize(1300, 900);
  // The pending resize events must be handled first, otherwise LayoutForm and the expected values
  // could use the page's old width.
  Wait(20);
  window->LayoutForm();
  // Form1 keeps lengths in units of which 15 make one pixel, so a page 1300 pixels wide has a
  // ScaleWidth of 19500.
  const int width = window->Page()->width() * 15;
  EXPECT_EQ(Form1.ScaleWidth, width);
  // The 12090 units wide content is centred: for 19500 the offset is (19500 - 12090) / 2 = 3705.
  // Halves go to the even neighbour in the default rounding mode, so 19515 gives 3712 from 3712.5.
  EXPECT_EQ(ViewOffsetX, static_cast<int>(std::lrint((width - 12090) / 2.0)));
  EXPECT_EQ(window->ScrollBar()->x(), (width - Form1.VScrollWidth) / 15);
  EXPECT_EQ(window->Toolbar(3)->x(), Form1.Toolbar1[3].Left / 15);
  EXPECT_LT(window->Toolbar(4)->x(), window->Toolbar(3)->x());
  EXPECT_EQ(MainWindowPicture().size(), window->Page()->size());
}

}  // namespace
