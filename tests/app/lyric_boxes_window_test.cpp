// The lyric boxes of the lyric input ("词") in the window that main builds:
// each box stands where its line's first verse is drawn, so that what a user
// types shows on the page where the box stood, for a new score and for
// scores stored with a lyric placement of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <string>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "mainwindow/main_window.h"
#include "model/layout_values.h"
#include "model/page_settings.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "scripted_file_dialogs.h"

namespace {

class LyricBoxesTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    w = &Start();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  // The "词" button clicked on its toolbar.
  void ClickLyricTool() {
    QAction* action = w->ButtonAction("a59");
    ASSERT_NE(action, nullptr);
    for (QToolBar* bar : w->findChildren<QToolBar*>())
      if (QWidget* button = bar->widgetForAction(action)) {
        QTest::mouseClick(button, Qt::LeftButton);
        w->Refresh(true);
        return;
      }
    ADD_FAILURE() << "no button for the lyric input";
  }
  // Where lyric box i stands, in device pixels of the page picture.
  QRect Box(int i) const {
    const double ratio = MainWindowPicture().devicePixelRatio();
    const QRect r = w->LyricBox(i)->geometry();
    return QRect(static_cast<int>(r.left() * ratio), static_cast<int>(r.top() * ratio),
                 static_cast<int>(r.width() * ratio), static_cast<int>(r.height() * ratio));
  }
  // The ink that the page picture holds below the bottom staff line of the
  // shown line, between the columns of pixels x0..x1, down to the space
  // above the next line's staff.
  static QRect InkBelowStaff(int shown, int x0, int x1) {
    const QImage& p = MainWindowPicture();
    const double ratio = p.devicePixelRatio();
    const int staffBottom = static_cast<int>(YFromRowLine(StaffBottomRow, shown) / 15 * ratio);
    QRect ink;
    for (int y = staffBottom + static_cast<int>(3 * ratio); y <= staffBottom + 58 * ratio; ++y)
      for (int x = x0; x <= x1; ++x)
        if (p.rect().contains(x, y) && qGray(p.pixel(x, y)) < 160) ink |= QRect(x, y, 1, 1);
    return ink;
  }

  MainWindow* w = nullptr;
};

// The verse already in a line shows inside its box while the lyric input is
// on, and a verse typed into a box shows where that box stood once the input
// ends: with the new score's placement below the staff, with the stored
// placements of older scores, down and across, and where the first line's
// columns have the fixed width of the input, so that its verse is drawn in
// one piece from the first box.
TEST_F(LyricBoxesTest, TypedLyricsShowWhereTheirBoxStood) {
  struct Case {
    const char* what;
    int down, across;
    bool stored, fixedColumns;
  } const cases[] = {
      {"a new score", 330, 0, false, false},
      {"a score stored with its verse at the staff line", 0, 0, true, false},
      {"a score stored with its verse 120 twips down", 120, 0, true, false},
      {"a score stored with its verse 200 down and 195 across", 200, 195, true, false},
      {"a new score whose first line has columns of the fixed width", 330, 0, false, true},
  };
  const std::string folder = TestFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sz(793) = 0;
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
    LineTexts(LineMap(0)) = "山高水长";
    if (c.stored) {
      const std::string path = folder + std::to_string(c.down) + "_" + std::to_string(c.across) + ".mus";
      Sz(kLyricDown) = static_cast<Single>(c.down);
      Sz(kLyricAcross) = static_cast<Single>(c.across);
      WriteTestScore(path, "旧曲");
      Sz(793) = 0;
      QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
      Dialogs().answers = {path};
      QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
      ASSERT_EQ(ScoreTitle, "旧曲");
      ASSERT_EQ(LineTexts(LineMap(0)), "山高水长");
    }
    ASSERT_EQ(Sz(kLyricDown), c.down);
    ASSERT_EQ(Sz(kLyricAcross), c.across);
    if (c.fixedColumns) ScoreWidth = HeaderWidth(LineMap(0)) + (ColumnsPerRow - FirstColumn) * FixedColumnWidth;

    ClickLyricTool();
    ASSERT_TRUE(w->LyricBox(0)->isVisible());
    ASSERT_EQ(w->LyricBox(0)->toPlainText().toStdString(), "山高水长");
    const QRect first = Box(0);
    const QRect drawn = InkBelowStaff(0, first.left() - 6, first.right());
    ASSERT_FALSE(drawn.isEmpty()) << "no verse under line 1";
    // The verse's characters start at the box's top left corner and end
    // inside it.
    EXPECT_GE(drawn.top(), first.top());
    EXPECT_LE(drawn.top(), first.top() + 4);
    EXPECT_LE(drawn.bottom(), first.bottom());
    EXPECT_GE(drawn.left(), first.left());
    EXPECT_LE(drawn.left(), first.left() + 6);

    QPlainTextEdit* second = w->LyricBox(1);
    second->setFocus();
    QTest::keyClicks(second, "do re mi");
    const QRect box = Box(1);
    ClickLyricTool();
    ASSERT_FALSE(w->LyricBox(1)->isVisible());
    EXPECT_EQ(LineTexts(LineMap(1)), "do re mi");
    const QRect typed = InkBelowStaff(1, box.left() - 6, box.right());
    ASSERT_FALSE(typed.isEmpty()) << "the typed verse is not drawn";
    EXPECT_GE(typed.top(), box.top());
    EXPECT_LE(typed.top(), box.top() + 4);
    EXPECT_LE(typed.bottom(), box.bottom());
    EXPECT_GE(typed.left(), box.left());
    EXPECT_LE(typed.left(), box.left() + 6);
  }
}

// The rows of the page picture, from y0 to y1, that hold ink between the
// columns x0..x1, gathered into runs of rows next to each other.
std::vector<std::pair<int, int>> InkRuns(int y0, int y1, int x0, int x1) {
  const QImage& p = MainWindowPicture();
  std::vector<std::pair<int, int>> runs;
  for (int y = y0; y <= y1; ++y) {
    bool ink = false;
    for (int x = x0; x <= x1 && !ink; ++x) ink = p.rect().contains(x, y) && qGray(p.pixel(x, y)) < 160;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
    else runs.push_back({y, y});
  }
  return runs;
}

// Two verses typed into a lyric box with Return between them are stored as
// the page splits verses, so they are drawn as two verses, one under the
// other, and come back so from the saved file: in the box, in the score and
// on the page. The box once stored the bare line feed it breaks lines with,
// and the page drew both verses on one line.
TEST_F(LyricBoxesTest, TwoVersesTypedWithReturnStayTwoVersesAfterSaveAndReopen) {
  const std::string path = TestFolder() + "two verses.mus";
  ClickLyricTool();
  QPlainTextEdit* box = w->LyricBox(0);
  ASSERT_TRUE(box->isVisible());
  box->setFocus();
  QTest::keyClicks(box, "do re mi");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClicks(box, "fa so la");
  const QRect typedIn = Box(0);
  ClickLyricTool();
  ASSERT_FALSE(box->isVisible());

  // The verses a page shows of line 1: the runs of ink rows under its staff,
  // where the box stood.
  const double ratio = MainWindowPicture().devicePixelRatio();
  auto verses = [&] {
    const int staffBottom = static_cast<int>(YFromRowLine(StaffBottomRow, 0) / 15 * ratio);
    // Down to the top staff line of the next line.
    const int nextStaffTop = static_cast<int>(YFromRowLine(StaffBottomRow - 8, 1) / 15 * ratio);
    return InkRuns(staffBottom + static_cast<int>(3 * ratio), nextStaffTop - static_cast<int>(2 * ratio),
                   typedIn.left() - 6, typedIn.right());
  };
  auto expectTwoVerses = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(LineTexts(LineMap(0)), "do re mi\r\nfa so la");
    const std::vector<std::pair<int, int>> runs = verses();
    ASSERT_EQ(runs.size(), 2u) << "verses drawn";
    // The second verse stands under the first, a verse's height apart.
    EXPECT_GT(runs[1].first, runs[0].second + 2);
  };
  expectTwoVerses("typed");

  Dialogs().answers = {path};
  QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Sz(793), 0);
  QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(LineTexts(LineMap(0)).empty());
  Dialogs().answers = {path};
  QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(CurrentPath, path);
  w->Refresh(true);
  expectTwoVerses("reopened");

  // The box shows them on two lines, and stores them unchanged when the
  // input ends without a change.
  ClickLyricTool();
  EXPECT_EQ(box->toPlainText().toStdString(), "do re mi\nfa so la");
  EXPECT_EQ(box->blockCount(), 2);
  ClickLyricTool();
  expectTwoVerses("shown in the box again");
}

}  // namespace
