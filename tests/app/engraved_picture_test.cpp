// The page picture of the editor's window read as a musician reads it: the
// ink of notes, marks and lyrics measured in the device pixels the window
// shows. The program runs these tests a second time on a screen of twice the
// pixel density, where every mark has twice the pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "editor_fixture.h"
#include "engraving/redraw_score.h"
#include "drawing/digit_marks.h"
#include "engraving/staff_digit_cells.h"
#include "mainwindow/main_window.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "scripted_dialogs.h"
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

// The width of the ink that crosses a device row between two columns: from
// the first to the last pixel darker than half.
int InkSpan(const QImage& p, int y, int x0, int x1) {
  int first = -1, last = -1;
  for (int x = x0; x <= x1; ++x)
    if (Ink(p, x, y) > 0.5) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? 0 : last - first + 1;
}

// A patch of ink: the device pixels darker than a quarter that touch each
// other, with the sum of their darkness.
struct Blob {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  double ink = 0;
  double Diameter() const { return 2 * std::sqrt(ink / 3.14159265); }
};

// The patches of ink inside a rectangle of device pixels, top to bottom.
std::vector<Blob> Blobs(const QImage& p, const QRect& area) {
  std::vector<Blob> blobs;
  std::vector<char> seen(static_cast<size_t>(area.width() * area.height()), 0);
  auto index = [&](int x, int y) { return static_cast<size_t>((y - area.top()) * area.width() + x - area.left()); };
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (seen[index(x, y)] || Ink(p, x, y) <= 0.25) continue;
      Blob b;
      std::vector<QPoint> todo{QPoint(x, y)};
      seen[index(x, y)] = 1;
      while (!todo.empty()) {
        const QPoint q = todo.back();
        todo.pop_back();
        b.ink += Ink(p, q.x(), q.y());
        b.left = std::min(b.left, q.x());
        b.right = std::max(b.right, q.x());
        b.top = std::min(b.top, q.y());
        b.bottom = std::max(b.bottom, q.y());
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint n = q + d;
          if (!area.contains(n) || seen[index(n.x(), n.y())] || Ink(p, n.x(), n.y()) <= 0.25) continue;
          seen[index(n.x(), n.y())] = 1;
          todo.push_back(n);
        }
      }
      blobs.push_back(b);
    }
  std::sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.top < b.top; });
  return blobs;
}

// A whole note is about half as wide again as a black head, on a space and
// on a line alike (where the line runs through, the widest row of the head
// just off the line is measured); a half note about as wide as a black head.
TEST_F(EngravedPictureTest, AWholeNoteIsAboutOneAndAHalfBlackHeadsWide) {
  for (int row : {18, 20, 22, 24, 26, 30}) {
    NewScore();
    Note(8, row, 12);
    Note(14, row, 3);
    Note(20, row, 6);
    const QImage& p = Drawn();
    auto width = [&](int c) {
      const double x = Px(XFromColumn(c, 0)), y = Px(YFromRowLine(row, 0));
      int widest = 0;
      // Rows of the head between its middle and a pixel off the staff line
      // or ledger line through it.
      for (double dy : {-1.5, 1.5}) widest = std::max(widest, InkSpan(p, static_cast<int>(y + dy * ratio), x - 20 * ratio, x + 20 * ratio));
      return widest;
    };
    const double black = width(8), whole = width(14), half = width(20);
    ASSERT_GT(black, 5 * ratio) << row;
    EXPECT_GE(whole / black, 1.3) << "row " << row << ": " << whole << " / " << black;
    EXPECT_LE(whole / black, 1.5) << "row " << row << ": " << whole << " / " << black;
    EXPECT_GE(half / black, 0.95) << row;
    EXPECT_LE(half / black, 1.15) << row;
  }
}

// Octave dots, above and below a digit, below its underline, one to three of
// them: each dot is at least half as heavy again as the digit's stroke, and
// a clear gap of white stands between the dots and between the dots and
// their digit.
TEST_F(EngravedPictureTest, OctaveDotsOutweighTheDigitsStrokeAndStandApart) {
  struct Case {
    int code, dots, underline;
  } cases[] = {{58, 3, 0}, {59, 2, 0}, {60, 1, 0}, {61, 1, 0}, {62, 2, 0}, {63, 3, 0}, {63, 3, 64}, {62, 2, 66}};
  for (const Case& c : cases) {
    NewScore();
    Sz(1005) = 1;  // numbered notation
    Digit(8, 1);  // the digit "1": a single upright stroke
    Put(8, 22, c.code);
    if (c.underline != 0) Put(8, 24, c.underline);
    const QImage& p = Drawn();
    const int x = static_cast<int>(Px(XFromColumn(8, 0))), y = static_cast<int>(Px(YFromRowLine(23, 0)));
    // The stroke: the ink across the digit's middle row.
    double stroke = 0;
    for (int dx = static_cast<int>(-10 * ratio); dx <= 10 * ratio; ++dx) stroke += Ink(p, x + dx, y);
    ASSERT_GT(stroke, 0.8 * ratio) << c.code;
    const int reach = static_cast<int>(32 * ratio);
    const std::vector<Blob> blobs = Blobs(p, QRect(x - static_cast<int>(4 * ratio), y - reach, static_cast<int>(9 * ratio), 2 * reach));
    // The digit is the tallest patch; the dots lie above or below it, the
    // underlines are wide.
    const auto digit = std::max_element(blobs.begin(), blobs.end(),
                                        [](const Blob& a, const Blob& b) { return a.bottom - a.top < b.bottom - b.top; });
    ASSERT_NE(digit, blobs.end());
    std::vector<Blob> dots;
    for (const Blob& b : blobs)
      if (&b != &*digit && b.right - b.left <= 6 * ratio) dots.push_back(b);
    ASSERT_EQ(static_cast<int>(dots.size()), c.dots) << c.code;
    const bool above = c.code <= 60;
    for (size_t k = 0; k < dots.size(); ++k) {
      EXPECT_GE(dots[k].Diameter(), 1.5 * stroke) << c.code << " dot " << k;
      if (k > 0) EXPECT_GE(dots[k].top - dots[k - 1].bottom, 2) << c.code << " dot " << k;
    }
    if (above) EXPECT_GE(digit->top - dots.back().bottom, 2) << c.code;
    else EXPECT_GE(dots.front().top - digit->bottom, 2) << c.code;
  }
}

// The patch of ink (pixels darker than a quarter that touch each other) that
// holds the ink pixel nearest to a point, looked for within three device
// pixels; an empty patch when there is no ink there.
Blob InkAt(const QImage& p, double x, double y, double ratio) {
  const int reach = static_cast<int>(3 * ratio);
  QPoint seed(-1, -1);
  int nearest = 1 << 30;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
      if (Ink(p, px, py) > 0.25 && dx * dx + dy * dy < nearest) {
        nearest = dx * dx + dy * dy;
        seed = QPoint(px, py);
      }
    }
  Blob b;
  if (seed.x() < 0) return b;
  std::vector<char> seen(static_cast<size_t>(p.width()) * p.height(), 0);
  auto index = [&](const QPoint& q) { return static_cast<size_t>(q.y()) * p.width() + q.x(); };
  std::vector<QPoint> todo{seed};
  seen[index(seed)] = 1;
  while (!todo.empty()) {
    const QPoint q = todo.back();
    todo.pop_back();
    b.ink += Ink(p, q.x(), q.y());
    b.left = std::min(b.left, q.x());
    b.right = std::max(b.right, q.x());
    b.top = std::min(b.top, q.y());
    b.bottom = std::max(b.bottom, q.y());
    for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      const QPoint n = q + d;
      if (!p.rect().contains(n) || seen[index(n)] || Ink(p, n.x(), n.y()) <= 0.25) continue;
      seen[index(n)] = 1;
      todo.push_back(n);
    }
  }
  return b;
}

// In the view the editor opens with the digits stand on the staff: every
// dash, underline, augmentation dot and octave dot of a digit is a patch of
// ink of its own size, none joined to a staff line (a dash on the middle
// line, or a dot on a line, would be as wide as the line).
TEST_F(EngravedPictureTest, EveryMarkOfADigitStandsClearOfTheStaff) {
  struct Case {
    const char* name;
    int under, above, dots;
    double dx, dy;  // the mark's centre from the digit's, in columns and in DigitHalfHeight
    double wide;    // the mark's width at most, in digit widths
  } const cases[] = {
      {"dash of a half", 67, 0, 0, 2, 0, 1},          {"second dash", 68, 0, 0, 4, 0, 1},
      {"third dash", 69, 0, 0, 6, 0, 1},              {"underline", 64, 0, 0, 0, 0.9, 1},
      {"second underline", 65, 0, 0, 0, 1.1, 1},      {"third underline", 66, 0, 0, 0, 1.3, 1},
      {"dot above", 0, 60, 0, 0, -1.0, 0.6},          {"second dot above", 0, 59, 0, 0, -1.5, 0.6},
      {"third dot above", 0, 58, 0, 0, -2.0, 0.6},    {"dot below", 0, 61, 0, 0, 1.1, 0.6},
      {"second dot below", 0, 62, 0, 0, 1.6, 0.6},    {"third dot below", 0, 63, 0, 0, 2.1, 0.6},
  };
  for (const Case& c : cases) {
    NewScore();
    ASSERT_EQ(Sz(1005), 0);  // the staff is shown
    Digit(8, 4);
    if (c.under != 0) Put(8, 24, c.under);
    if (c.above != 0) Put(8, 22, c.above);
    const QImage& p = Drawn();
    // An underline stands at its place under the digit, in the staff space
    // below the fourth line.
    const double dy = c.under >= 64 && c.under <= 66 ? UnderlineOffset(c.under - 64, 23) / DigitHalfHeight : c.dy;
    const double x = Px(XFromColumn(8, 0) + c.dx * NominalColumnWidth), y = Px(YFromRowLine(23, 0) + dy * DigitHalfHeight);
    const Blob mark = InkAt(p, x, y, ratio);
    ASSERT_GT(mark.ink, 0) << c.name << ": no ink";
    EXPECT_LE(mark.right - mark.left + 1, Px(c.wide * 2 * DigitHalfWidth) + 2 * ratio) << c.name;
    EXPECT_LE(mark.bottom - mark.top + 1, Px(c.wide * 2 * DigitHalfWidth) + 2 * ratio) << c.name;
  }
  // The augmentation dot of a dotted digit.
  NewScore();
  Digit(8, 4);
  Cells(8, 23, 0).附点音符 = 1;
  const QImage& p = Drawn();
  const Blob dot = InkAt(p, Px(XFromColumn(8, 0)) + 8 * ratio, Px(YFromRowLine(22, 0)), ratio);
  ASSERT_GT(dot.ink, 0);
  EXPECT_LE(dot.right - dot.left + 1, 8 * ratio);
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

// A dynamic typed with the text tool under notes down to C4, the text
// window's font left as it was (a text stored without a size, drawn in its
// face's default size), in a new score with lyrics: the verse moves down
// clear of it, and white rows lie between the text's ink and the verse's
// under it.
TEST_F(EngravedPictureTest, AVerseHangsClearOfADynamicTypedUnderLowNotes) {
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
  Sz(1188) = 1;  // no tempo mark over the first bar
  for (int i = 0; i < 4; ++i) Note(FirstNoteColumn + 2 * i, 27 + i % 3, 12);
  LineTexts(0) = "一闪一闪\r\ngypq";
  RedrawWholePage();
  const int column = FirstNoteColumn + 2, row = 33;
  window->ButtonAction("a76")->trigger();
  QueueDialogScript(TypeIntoTextWindow({"mp"}));
  QTest::mouseClick(window->Page(), Qt::LeftButton, {},
                    QPoint(static_cast<int>(XFromColumn(column, 0) / 15), static_cast<int>(YFromRowLine(row, 0) / 15)));
  ASSERT_EQ(Cells(column, row, 0).符号类别, 90);

  // The text's ink alone, and the verse's where the picture with it differs.
  const QImage withVerses = Drawn().copy();
  const std::string verses = LineTexts(0);
  LineTexts(0).clear();
  const QImage alone = Drawn().copy();
  LineTexts(0) = verses;
  const int x0 = static_cast<int>(Px(XFromColumn(column, 0) - 300)), x1 = static_cast<int>(Px(XFromColumn(column, 0) + 600));
  const int y0 = static_cast<int>(Px(YFromRowLine(31, 0))), y1 = static_cast<int>(Px(YFromRowLine(row + 8, 0)));
  int textBottom = -1, verseTop = 1 << 30;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (Ink(alone, x, y) > 0.25) textBottom = std::max(textBottom, y);
      else if (Ink(withVerses, x, y) > 0.25) verseTop = std::min(verseTop, y);
    }
  ASSERT_GT(textBottom, Px(YFromRowLine(row - 2, 0))) << "no text under the notes";
  ASSERT_LT(verseTop, 1 << 30) << "no verse under the text";
  EXPECT_GE(verseTop - textBottom, 2 * ratio);
}

}  // namespace
