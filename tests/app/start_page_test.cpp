// What the window that main builds shows: the first page of a score named on
// the command line, and the page after the score grows by scrolling.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <string>

#include "editing/hover_sprite.h"
#include "editing/tool_state.h"
#include "editor_fixture.h"
#include "page_input_fixture.h"
#include "mainwindow/control_state.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/shared_routines.h"
#include "scripted_prompter.h"

namespace {

QImage PagePicture(MainWindow& w) { return w.Page()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

int BarsOn(int line) {
  int bars = 0;
  for (int c = FirstColumn; c <= ColumnsPerRow; ++c) bars += Cells(c, 45, line).符号类别 != 0;
  return bars;
}

class StartPageTest : public EditorTest {};

// Asking the print system for a printer does not hold up the window: the
// check runs once the window shows its first page, and its advice shows then.
TEST_F(StartPageTest, PrinterCheckWaitsForTheFirstPaintedPage) {
  const std::string advice = "即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!";
  const auto probe = PrinterProbe;
  int probes = 0;
  bool windowShown = false;
  PrinterProbe = [&] {
    ++probes;
    windowShown = EditorWindow() != nullptr && EditorWindow()->isVisible();
    return false;
  };
  auto shown = [&advice] {
    int n = 0;
    for (const ShownBox& b : Boxes().shown) n += b.prompt == advice;
    return n;
  };
  // A score on the command line: no wizard runs the message loop at the end
  // of the start, so nothing has been painted since.
  const std::string path = TestFolder() + "p.mus";
  WriteTestScore(path, "打印");
  MainWindow& w = Start(path);
  EXPECT_EQ(probes, 0);
  EXPECT_TRUE(QTest::qWaitFor([&probes] { return probes == 1; }, 5000)) << probes;
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(shown(), 1);
  w.Page()->repaint();
  QTest::qWait(20);
  EXPECT_EQ(probes, 1);
  PrinterProbe = probe;
}

TEST_F(StartPageTest, CommandLineScoreShowsOnTheFirstPaintedPage) {
  const std::string path = TestFolder() + "first.mus";
  for (int c = 5; c <= 50; c += 5) {
    Cells(c, 23, 0).符号类别 = 5;
    Cells(c, 23, 0).增减时线 = 12;
  }
  WriteTestScore(path, "首页");

  MainWindow& w = Start(path);
  ASSERT_EQ(ScoreTitle, "首页");
  const QImage first = PagePicture(w);
  // The first page is the page that a full redraw of the score shows.
  w.LayoutForm();
  EXPECT_EQ(DifferentPixels(first, PagePicture(w)), 0);

  CloseEditor();
  ResetAppState();
  MainWindow& empty = Start();
  EXPECT_GT(DifferentPixels(first, PagePicture(empty)), 500);
}

// Becoming the active window redraws the whole page; the window wears the
// program's icon.
TEST_F(StartPageTest, ActivationRedrawsTheWholePage) {
  MainWindow& w = Start();
  EXPECT_FALSE(w.windowIcon().isNull());
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  for (int c = 5; c <= 45; c += 10) {
    Cells(c, 23, 0).符号类别 = 5;
    Cells(c, 23, 0).增减时线 = 12;
    Cells(c, 46, 0).符号类别 = 1;
  }
  const QImage before = PagePicture(w);
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_GT(DifferentPixels(before, PagePicture(w)), 100);
}

TEST_F(StartPageTest, ScrollingPastTheLastLineAddsSixteenLinesWithBarLines) {
  MainWindow& w = Start();
  const int lines = Controls.ScrollMax;
  EXPECT_EQ(BarsOn(lines + 4), 0);
  for (int n = 0; n < 20 && Controls.ScrollMax == lines; ++n)
    w.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(Controls.ScrollMax, lines + 16);
  EXPECT_EQ(w.ScrollBar()->maximum(), lines + 16);
  for (int line = lines; line < lines + 16; ++line) EXPECT_GT(BarsOn(line), 0) << line;
  // The page after the growth is the whole page as a full redraw draws it.
  const QImage grown = PagePicture(w);
  w.LayoutForm();
  EXPECT_EQ(DifferentPixels(grown, PagePicture(w)), 0);
}

// Start-up places the entry cursor as a pointer move over the page does: the
// move that follows the first one after the start page was drawn shows it.
class StartCursorTest : public PageInputTest {};

TEST_F(StartCursorTest, SecondPointerMoveOverThePageShowsTheEntryCursor) {
  EXPECT_EQ(Sz(kLastPointerX), 1111);
  EXPECT_EQ(Sz(kLastPointerY), 1111);
  Move(20, 21, 1);
  EXPECT_TRUE(HoverPatch.Empty());
  Move(21, 21, 1);
  EXPECT_FALSE(HoverPatch.Empty());
}

}  // namespace
