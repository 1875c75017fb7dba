// A redraw of the columns around one column, on the editor's page picture as
// main starts it: it leaves the page exactly as a whole redraw would.
#include <gtest/gtest.h>

#include <QImage>

#include "editor_fixture.h"
#include "engraving/redraw_score.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/surfaces.h"

namespace {

void Put(int column, int row, int line, int code) {
  ScoreCell& cell = Cells(column, row, line);
  if (cell.符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
  cell.符号类别 = static_cast<int16_t>(code);
}

void Note(int column, int row, int line) {
  Put(column, row, line, 5);
  ScoreCell& cell = Cells(column, row, line);
  cell.音符头 = 1;
  cell.增减时线 = 48;
}

// Notes, bar lines and a lyric line with wide and narrow characters on the
// first lines of the page.
void FillPage() {
  for (int line = 0; line <= 3; ++line) {
    for (int c = FirstNoteColumn; c < ColumnsPerRow; c += 3) Note(c, 17 + (c + line) % 9, line);
    for (int c = FirstNoteColumn + 11; c < ColumnsPerRow; c += 12) Put(c, 45, line, 4);
    LineTexts(line) = "一二三四五六七八九十 la la 十九八七六五四三二一";
  }
}

// Pixels where two pictures differ, and the leftmost and rightmost of them.
struct Difference {
  int count = 0, left = 1 << 30, right = -1;
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  EXPECT_EQ(a.size(), b.size());
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++d.count;
        d.left = std::min(d.left, x);
        d.right = std::max(d.right, x);
      }
  return d;
}

class PartialRedrawTest : public EditorTest {};

TEST_F(PartialRedrawTest, TwentyColumnRedrawsLeaveTheWholeRedrawsPicture) {
  Start();
  ASSERT_EQ(MainSurface, &MainPicture);
  FillPage();
  RedrawWholePage();
  const QImage whole = MainPicture.Image().copy();
  for (int c : {3, 4, 5, 9, 10, 14, 17, 20, 21, 22, 26, 29, 30, 33, 38, 41, 47, 52, 55, 56}) RedrawScore(0, 0, 0, c);
  const Difference d = Compare(MainPicture.Image(), whole);
  EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
}

TEST_F(PartialRedrawTest, ColumnRedrawShowsTheChangesAroundItsColumnAlone) {
  Start();
  FillPage();
  RedrawWholePage();
  // Two notes added far apart: a redraw at the first shows it and leaves the
  // second unseen, a redraw at the second completes the page.
  Note(20, 30, 0);
  Note(44, 30, 1);
  RedrawScore(0, 0, 0, 20);
  const QImage partial = MainPicture.Image().copy();
  RedrawScore(0, 0, 0, 44);
  const QImage both = MainPicture.Image().copy();
  RedrawWholePage();
  const QImage whole = MainPicture.Image().copy();
  const Difference d = Compare(partial, whole);
  EXPECT_GT(d.count, 0);
  EXPECT_GE(d.left, (XFromColumn(43, 1) - ColumnWidth(1) / 2) / 15.0);
  EXPECT_LE(d.right, (XFromColumn(45, 1) + ColumnWidth(1) / 2) / 15.0);
  EXPECT_EQ(Compare(both, whole).count, 0);

  // A note taken away is gone after the redraw of its column.
  Cells(20, 30, 0).符号类别 = 0;
  Cells(20, 46, 0).符号类别 -= 1;
  RedrawScore(0, 0, 0, 20);
  const QImage removed = MainPicture.Image().copy();
  RedrawWholePage();
  EXPECT_EQ(Compare(removed, MainPicture.Image()).count, 0);
  EXPECT_GT(Compare(removed, whole).count, 0);
}

}  // namespace
