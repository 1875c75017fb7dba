// Two small scores drawn by the page pass with the real glyph atlas and
// compared with kept pictures: a line of numbered notation and a line of
// staff notation. Set TONVALE_REGENERATE_GOLDENS=1 to rewrite the pictures on
// purpose after a deliberate change of the drawing.
#include <gtest/gtest.h>

#include "golden_picture.h"
#include "ink_collisions.h"

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "editing/auto_bar_lines.h"
#include "engraving/redraw_score.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "app/init_defaults.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/page_table.h"
#include "platform/printer_surface.h"

namespace {

void FreshScore() {
  InitDefaults();
  NewScore();
  Zoom = 1.0f;
  BuildGlyphAtlas(0);
  PageOriginX = PageOriginY = 0;
  ViewOffsetX = 0;
  PrintFlag = 0;
  Sz(1136) = 0;
  AutoBarLines();
  BuildLineMap();
  ComputeLineHeights();
}

ScoreCell& Put(int c, int r, int line, int code) {
  ScoreCell& cell = Cells(c, r, line);
  if (cell.符号类别 == 0) Cells(c, 46, line).符号类别 += 1;
  cell.符号类别 = static_cast<int16_t>(code);
  return cell;
}

ScoreCell& Digit(int c, int r, int degreeBit, int code = -1) {
  ScoreCell& cell = Put(c, r, 0, code);
  cell.音符头 = static_cast<uint8_t>(degreeBit);
  cell.增减时线 = 12;
  return cell;
}

ScoreCell& Note(int c, int r, int value, int line = 0) {
  ScoreCell& cell = Put(c, r, line, 5);
  cell.音符头 = 1;
  cell.增减时线 = static_cast<uint8_t>(value);
  return cell;
}

ScoreCell& Rest(int c, int r, int value) {
  ScoreCell& cell = Note(c, r, value);
  cell.音符头 = 2;
  return cell;
}

QImage Draw() {
  MainPicture.Resize(820, 420);
  MainSurface = &MainPicture;
  MainPicture.Cls();
  int32_t zero = 0;
  RedrawScore(zero, zero, zero, zero);
  return MainPicture.Image().copy();
}

QImage NumberedPage() {
  FreshScore();
  Sz(1005) = 1;  // numbered notation: no staff lines
  // First bar: a quarter, an eighth, a sixteenth and a thirty-second with
  // their underlines, a half with its dash, a quarter.
  Digit(4, 23, 1);
  Digit(6, 23, 2);
  Put(6, 24, 0, 64);
  Digit(8, 23, 4);
  Put(8, 24, 0, 65);
  Digit(10, 23, 8);
  Put(10, 24, 0, 66);
  Digit(12, 23, 16);
  Put(12, 24, 0, 67);
  Digit(16, 23, 32);
  // Second bar: a whole with its three dashes, a dotted quarter, a rest and
  // a beat group of two eighths under one time line.
  Digit(22, 23, 1);
  Put(22, 24, 0, 69);
  Digit(30, 23, 64).附点音符 = 1;
  Digit(32, 23, 128);
  Digit(34, 23, 2, 1);
  Put(34, 24, 0, 64);
  Digit(36, 23, 4, 2);
  Put(36, 24, 0, 64);
  // Third bar: octave dots above and below, and a chord of three stacked
  // digits with a dot above the top one.
  Digit(40, 23, 1);
  Put(40, 22, 0, 58);
  Digit(42, 23, 2);
  Put(42, 22, 0, 60);
  Digit(44, 23, 4);
  Put(44, 22, 0, 61);
  Put(44, 24, 0, 64);
  Digit(46, 23, 8);
  Put(46, 22, 0, 63);
  Digit(50, 23, 1);
  Digit(50, 17, 4);
  Digit(50, 11, 16);
  Put(50, 10, 0, 60);
  return Draw();
}

QImage StaffPage() {
  FreshScore();
  // First bar: every note value, whole to sixty-fourth, stepping up.
  const int values[] = {3, 6, 12, 24, 48, 96, 192};
  // Notes above the middle line have their stems down.
  for (int i = 0; i < 7; ++i) Note(4 + 2 * i, 25 - i, values[i]).共颠倒标 = 25 - i < 23 ? 1 : 0;
  // Second bar: every rest.
  for (int i = 0; i < 7; ++i) Rest(22 + 2 * i, 23, values[i]);
  // Third bar: chords with seconds, ledger lines above and below, a dotted
  // note, and a note shown on the next line.
  Note(40, 24, 12);
  Note(40, 25, 12);
  Note(42, 20, 12).共颠倒标 = 1;
  Note(42, 21, 12).共颠倒标 = 1;
  Note(44, 13, 12).共颠倒标 = 1;
  Note(46, 15, 12).共颠倒标 = 1;
  Note(48, 33, 12);
  Note(50, 31, 12);
  Note(52, 26, 12).附点音符 = 1;
  Note(54, 23, 12).CrossLineMark = 101;
  // Second line: beamed groups, stems up and stems down, of eighths and
  // sixteenths.
  auto beam = [](int c0, const std::vector<int>& rows, int value, int flip) {
    for (size_t i = 0; i < rows.size(); ++i) {
      ScoreCell& n = Note(c0 + 2 * static_cast<int>(i), rows[i], value, 1);
      n.共组合标 = static_cast<uint8_t>(i == 0 ? 1 : i + 1 == rows.size() ? 3 : 2);
      n.共颠倒标 = static_cast<uint8_t>(flip);
    }
  };
  beam(4, {25, 24, 23, 22}, 24, 0);
  beam(12, {17, 18, 19, 20}, 24, 1);
  beam(22, {27, 25, 26, 24}, 48, 0);
  beam(30, {19, 21, 18, 20}, 48, 1);
  beam(40, {23, 21}, 24, 0);
  beam(46, {21, 23}, 24, 1);
  return Draw();
}


// A melody as numbered-notation typing writes it, at the columns typing puts
// it in, on the staff of the view the editor opens with: a quarter, a half
// with its dash, two eighths (the first with two octave dots above); a dotted
// quarter, an eighth, four sixteenths a column apart (octave dots above the
// first, below the last), a quarter with two octave dots below; a whole note
// with its three dashes.
void TypedMelodyOnStaff() {
  FreshScore();
  struct Typed {
    int column, degree, mark, octave, dot;
  } const melody[] = {
      {4, 1, 0, 0, 0},   {8, 2, 67, 0, 0},   {16, 3, 64, 59, 0}, {18, 4, 64, 0, 0},  {22, 5, 0, 0, 1},
      {28, 6, 64, 0, 0}, {30, 1, 65, 60, 0}, {31, 7, 65, 0, 0},  {32, 6, 65, 0, 0},  {33, 5, 65, 61, 0},
      {34, 4, 0, 62, 0}, {40, 1, 69, 0, 0},
  };
  for (const Typed& t : melody) {
    ScoreCell& d = Digit(t.column, 23, 1 << (t.degree - 1));
    d.附点音符 = static_cast<uint8_t>(t.dot);
    if (t.mark != 0) Put(t.column, 24, 0, t.mark);
    if (t.octave != 0) Put(t.column, 22, 0, t.octave);
  }
}

QImage TypedMelodyWindow() {
  TypedMelodyOnStaff();
  return Draw();
}

// The same melody on a page printed at 300 dots per inch: the first line.
QImage TypedMelodyPrinted() {
  MainPicture.Resize(820, 420);
  MainSurface = &MainPicture;
  TypedMelodyOnStaff();
  QImage paper(2600, 700, QImage::Format_RGB32);
  paper.setDotsPerMeterX(11811);
  paper.setDotsPerMeterY(11811);
  paper.fill(Qt::white);
  PrinterSurface printer(&paper, 300);
  OutputTarget = &printer;
  CurrentPage = 0;
  PageTable(0) = PageRecord{0, ScreenLineCount, ScreenLineCount};
  PrintFlag = 1;
  PrintMode = 1;
  MainPicture.Cls();
  int32_t zero = 0;
  RedrawScore(zero, zero, zero, zero);
  PrintFlag = 0;
  PrintMode = 0;
  OutputTarget = nullptr;
  return paper;
}

}  // namespace

TEST(ScorePagesGolden, TypedMelodyOnTheStaffOfTheDefaultView) {
  ExpectLikeKeptPicture(TypedMelodyWindow(), "page_typed_melody.png");
}

TEST(ScorePagesGolden, TypedMelodyOnTheStaffOfAPrintedPage) {
  ExpectLikeKeptPicture(TypedMelodyPrinted(), "page_typed_melody_print.png", 200);
}

// On paper the four sixteenths a column apart keep at least 0.3 mm of white
// between their inks (the middle staff line beside them is not looked at).
// Each digit's ink is what lies within half a column of its own column: a
// column of white inside a digit is no gap between two.
TEST(ScorePagesGolden, PrintedSixteenthsKeepAGap) {
  const QImage paper = TypedMelodyPrinted();
  const double dots = 300 / 1440.0;  // paper pixels per twip
  const int y = static_cast<int>(YFromRowLine(23, 0) * dots);
  const int half = static_cast<int>(0.45 * DigitHalfHeight * dots);
  auto ink = [&](int x) {
    for (int yy = y - half; yy <= y + half; ++yy)
      if (std::abs(yy - y) > 2 && qGray(paper.pixel(x, yy)) < 160) return true;
    return false;
  };
  std::vector<std::pair<int, int>> digits;  // the first and last inked x of each
  for (int c = 30; c <= 33; ++c) {
    const double x = XFromColumn(c, 0), reach = (XFromColumn(c + 1, 0) - x) / 2;
    std::pair<int, int> span{-1, -1};
    for (int px = static_cast<int>((x - reach) * dots); px <= static_cast<int>((x + reach) * dots); ++px)
      if (ink(px)) span = {span.first < 0 ? px : span.first, px};
    ASSERT_GE(span.first, 0) << "no ink at column " << c;
    digits.push_back(span);
  }
  for (size_t k = 1; k < digits.size(); ++k) {
    const int gap = digits[k].first - digits[k - 1].second - 1;
    EXPECT_GE(gap, 0.3 / 25.4 * 300) << "a gap of " << gap << " pixels before the digit of column " << 30 + k;
  }
}

TEST(ScorePagesGolden, NumberedNotation) { ExpectLikeKeptPicture(NumberedPage(), "page_numbered.png"); }

TEST(ScorePagesGolden, StaffNotation) { ExpectLikeKeptPicture(StaffPage(), "page_staff.png"); }

// The pages of the pictures, drawn on the window and on paper: nothing on
// them is drawn over anything it does not belong to.
TEST(ScorePagesGolden, NoInkCollisions) {
  NumberedPage();
  ExpectNoInkCollisionsOnWindowAndPaper("numbered");
  StaffPage();
  ExpectNoInkCollisionsOnWindowAndPaper("staff");
  TypedMelodyWindow();
  ExpectNoInkCollisionsOnWindowAndPaper("typed melody");
}
