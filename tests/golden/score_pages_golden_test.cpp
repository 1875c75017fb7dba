// Two small scores drawn by the page pass with the real glyph atlas and
// compared with kept pictures: a line of numbered notation and a line of
// staff notation. Set TONVALE_REGENERATE_GOLDENS=1 to rewrite the pictures on
// purpose after a deliberate change of the drawing.
#include <gtest/gtest.h>

#include "golden_picture.h"

#include <QImage>
#include <cmath>
#include <vector>

#include "editing/auto_bar_lines.h"
#include "engraving/redraw_score.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "app/init_defaults.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"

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


}  // namespace

TEST(ScorePagesGolden, NumberedNotation) { ExpectLikeKeptPicture(NumberedPage(), "page_numbered.png"); }

TEST(ScorePagesGolden, StaffNotation) { ExpectLikeKeptPicture(StaffPage(), "page_staff.png"); }
