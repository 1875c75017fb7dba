// The page picture of the editor's window read as a musician reads it: the
// ink of notes, marks and lyrics measured in the device pixels the window
// shows. The program runs these tests a second time on a screen of twice the
// pixel density, where every mark has twice the pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "editor_fixture.h"
#include "engraving/redraw_score.h"
#include "mainwindow/main_window.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "scripted_file_dialogs.h"

namespace {

class EngravedPictureTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    window = &Start();
    ratio = MainWindowPicture().devicePixelRatio();
  }

  static ScoreCell& Put(int c, int r, int code) {
    ScoreCell& cell = Cells(c, r, 0);
    if (cell.符号类别 == 0) Cells(c, 46, 0).符号类别 += 1;
    cell.符号类别 = static_cast<int16_t>(code);
    return cell;
  }
  static void Note(int c, int r, int value) {
    ScoreCell& n = Put(c, r, 5);
    n.音符头 = 1;
    n.增减时线 = static_cast<uint8_t>(value);
  }
  static void Digit(int c, int degreeBit) {
    ScoreCell& d = Put(c, 23, -1);
    d.音符头 = static_cast<uint8_t>(degreeBit);
    d.增减时线 = 12;
  }

  // The picture after a whole redraw.
  const QImage& Drawn() {
    RedrawWholePage();
    return MainWindowPicture();
  }
  // Device pixels of a twip position.
  double Px(double twips) const { return twips / 15 * ratio; }

  MainWindow* window = nullptr;
  double ratio = 1;
};

// How dark a pixel is, 0 (white) to 1 (black).
double Ink(const QImage& p, int x, int y) {
  if (!p.rect().contains(x, y)) return 0;
  return (255 - qGray(p.pixel(x, y))) / 255.0;
}

// A new score made with the menu's shortcut hangs its first verse clear of an
// A3 below two ledger lines: white rows lie between the head and the lyric
// under it. Scores stored with a lyric placement of their own (the one every
// score had before, and another) open with it unchanged.
TEST_F(EngravedPictureTest, ANewScoreHangsItsLyricsBelowA3AndAStoredScoreKeepsItsPlacement) {
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  const std::string folder = TestFolder();
  const int stored[] = {0, 120};
  for (int drop : stored) {
    Sz(1194) = static_cast<Single>(drop);
    WriteTestScore(folder + std::to_string(drop) + ".mus", "旧曲");
  }

  QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
  Note(FirstNoteColumn, 31, 12);
  LineTexts(0) = "山";
  const QImage& p = Drawn();
  const int x = static_cast<int>(Px(XFromColumn(FirstNoteColumn, 0)));
  auto darkRow = [&](int y) {
    for (int dx = static_cast<int>(-2 * ratio); dx <= 2 * ratio; ++dx)
      if (Ink(p, x + dx, y) > 0.25) return true;
    return false;
  };
  int y = static_cast<int>(Px(YFromRowLine(31, 0)));
  ASSERT_TRUE(darkRow(y));
  while (darkRow(y)) ++y;  // the end of the A3 head
  int white = 0;
  while (!darkRow(y + white) && white < 40 * ratio) ++white;
  EXPECT_LT(white, 40 * ratio) << "no lyric under the note";
  EXPECT_GE(white, 2 * ratio);

  for (int drop : stored) {
    Dialogs().answers = {folder + std::to_string(drop) + ".mus"};
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(ScoreTitle, "旧曲");
    EXPECT_EQ(Sz(1194), drop);
  }
}

}  // namespace
