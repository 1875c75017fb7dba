#include <gtest/gtest.h>

#include "engraving/clef_key_drawing.h"
#include "model/glyph_atlas.h"
#include "platform/image_surface.h"
#include "render_fixture.h"
#include "drawing/pass_cell.h"

namespace {

using ClefKeyTest = DrawingTest;

// The top-left pixel the clef's atlas copy lands on, in twips.
double ClefLeft(double x) { return vb::CLng(x / 15.0 + 5) * 15.0; }
double ClefTop(double y, int g) { return vb::CLng(y / 15.0 - GlyphRects(g).height / 2.0) * 15.0; }

// Centre row of an accidental printed with its text cell's top at y.
double RowOfCentre(const DrawOp& op, int shown) {
  double centre = op.y1 + op.size * 20 / 2;
  return 23 + (centre - YFromRowLine(23, shown)) / RowSpacing;
}

TEST_F(ClefKeyTest, TrebleWithTwoSharpsAndBassWithThreeFlats) {
  ResetScoreForDrawing(2, 5);
  Cells(FirstColumn, 5, 0) = ScoreCell{};
  ScoreCell& treble = Put(FirstColumn, 5, 0, 19);
  treble.音符头 = 0;
  treble.升降记号 = 2;
  ScoreCell& bass = Put(FirstColumn, 5, 1, 19);
  bass.音符头 = 2;
  bass.升降记号 = -3;
  RedrawScore(0, 0, 0, 0);

  // Treble clef on line 0, its box centred on row 25.
  const double x0 = vb::CLng(X(FirstColumn, 0));
  auto clefs = win.Chars(164);
  ASSERT_GE(clefs.size(), 1u);
  EXPECT_DOUBLE_EQ(clefs[0].x1, ClefLeft(x0));
  EXPECT_DOUBLE_EQ(clefs[0].y1, ClefTop(vb::CLng(Y(25, 0)), 164));
  // Two sharps 90 twips apart from x + 345, centred on rows 19 and 22.
  auto sharps = win.Chars(51);
  ASSERT_EQ(sharps.size(), 2u);
  // The window's accidentals are spaced by their width on a print target
  // that has printed nothing, not by the print target of this test (a
  // printer of 600 dots an inch).
  ImageSurface unprinted;
  const double w = GlyphWidthPixels(unprinted, 51) * 15;
  EXPECT_DOUBLE_EQ(sharps[0].x1, x0 + 345 + w / 2);
  EXPECT_DOUBLE_EQ(sharps[1].x1, x0 + 435 + w / 2);
  EXPECT_DOUBLE_EQ(sharps[0].size, 16);
  EXPECT_EQ(sharps[0].font, "Tvfontw1");
  EXPECT_NEAR(RowOfCentre(sharps[0], 0), 19, 1e-9);
  EXPECT_NEAR(RowOfCentre(sharps[1], 0), 22, 1e-9);

  // Bass clef on line 1 with three flats, two rows lower than in treble.
  const double x1 = vb::CLng(X(FirstColumn, 1));
  auto bassClef = win.Chars(165);
  ASSERT_EQ(bassClef.size(), 1u);
  EXPECT_DOUBLE_EQ(bassClef[0].x1, ClefLeft(x1));
  EXPECT_DOUBLE_EQ(bassClef[0].y1, ClefTop(vb::CLng(Y(25, 1)), 165));
  auto flats = win.Chars(53);
  ASSERT_EQ(flats.size(), 3u);
  const double rows[] = {25, 22, 26};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(flats[k].x1, x1 + 345 + 90 * k + GlyphWidthPixels(unprinted, 53) * 15 / 2.0);
    EXPECT_NEAR(RowOfCentre(flats[k], 1), rows[k], 1e-9) << k;
  }
}

struct KeyCase {
  int clef, key;
  std::vector<double> rows;
  int ch;
};

TEST_F(ClefKeyTest, KeySignatureRows) {
  const KeyCase cases[] = {
      {0, 1, {19}, 51},
      {0, 3, {19, 22, 18}, 51},
      {0, 7, {19, 22, 18, 21, 24, 20, 23}, 51},
      {0, -7, {23, 20, 24, 21, 25, 22, 26}, 53},
      {2, -1, {25}, 53},
      {1, 1, {20}, 51},
      {4, 1, {23}, 51},
      {5, 1, {25}, 51},
      {0, 9, {19, 22, 18, 21, 24, 20, 23}, 51},
      {0, -9, {23, 20, 24, 21, 25, 22, 26}, 53},
  };
  for (const auto& c : cases) {
    win.ops.clear();
    int32_t y = vb::CLng(Y(25, 0));
    DrawKeySignature(c.clef, c.key, 1000, y);
    auto acc = win.Chars(c.ch);
    ASSERT_EQ(acc.size(), c.rows.size()) << c.clef << " " << c.key;
    for (size_t k = 0; k < acc.size(); ++k) EXPECT_NEAR(RowOfCentre(acc[k], 0), c.rows[k], 1e-9) << c.key;
  }
}

TEST_F(ClefKeyTest, CClefOnSecondLineIsDrawnTwoRowsLower) {
  int32_t y = vb::CLng(Y(25, 3));
  int32_t y4 = y, y1 = y;
  DrawLineStartClef(1, 0, 1000, y1, 3);
  DrawLineStartClef(4, 1, 1000, y4, 3);
  EXPECT_EQ(y4 - y1, 2 * RowSpacing);
  auto c = win.Chars(166);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_DOUBLE_EQ(c[1].y1 - c[0].y1, 2 * RowSpacing);
  ASSERT_EQ(win.Chars(51).size(), 1u);
  EXPECT_NEAR(RowOfCentre(win.Chars(51)[0], 3), 23, 1e-9);
}

TEST_F(ClefKeyTest, DrumVoiceGetsPercussionClefAndNoKey) {
  Sz(700) = 1;
  int32_t y = vb::CLng(Y(25, 2));
  DrawLineStartClef(3, 3, 1000, y, 2);
  EXPECT_EQ(CurrentGlyph, 167);
  EXPECT_EQ(win.Chars(167).size(), 1u);
  EXPECT_TRUE(win.Chars(51).empty());
}

TEST_F(ClefKeyTest, CodesWithoutAClefDrawNoStrayGlyph) {
  struct Case { int drum, clef, glyph; } cases[] = {{0, 9, -1}, {0, 6, 168}, {1, 0, 167}, {1, 6, 168}, {1, 9, -1}};
  for (auto c : cases) {
    win.ops.clear();
    Sz(700) = static_cast<Single>(c.drum);
    CurrentGlyph = 120;
    int32_t y = vb::CLng(Y(25, 2));
    DrawLineStartClef(c.clef, 2, 1000, y, 2);
    EXPECT_TRUE(win.Chars(120).empty()) << c.clef;
    EXPECT_TRUE(win.Chars(51).empty()) << c.clef;
    if (c.glyph >= 0) EXPECT_EQ(win.Chars(c.glyph).size(), 1u) << c.clef;
    else EXPECT_TRUE(win.Of(DrawOp::kChar).empty()) << c.clef;
  }
}

TEST_F(ClefKeyTest, MetreOnlyOnFirstSystem) {
  ResetScoreForDrawing(2, 5);
  Sz(412) = 3;
  Sz(413) = 8;
  for (int line : {0, 1, 2}) {
    int32_t y = vb::CLng(Y(25, line));
    DrawLineStartClef(0, 0, vb::CLng(X(FirstColumn, line)), y, line);
  }
  auto num = win.Prints("3 ");
  auto den = win.Prints("8 ");
  ASSERT_EQ(num.size(), 2u);
  ASSERT_EQ(den.size(), 2u);
  for (int line : {0, 1}) {
    double h = vb::CLng(X(FirstColumn, line) + HeaderWidth(line) - HeaderExtra());
    double mid = vb::CLng(Y(23, line));
    // The digits start half an em (of 13 points) after the sign place at h,
    // whatever the width of a blank in the font.
    EXPECT_DOUBLE_EQ(num[line].x1, h + 130);
    EXPECT_DOUBLE_EQ(den[line].x1, h + 130);
    EXPECT_DOUBLE_EQ(num[line].y1, mid - 13 * 20);
    EXPECT_DOUBLE_EQ(den[line].y1, mid);
    EXPECT_EQ(num[line].font, "宋体");
  }
}

// A negative number (from a damaged file) keeps its sign in the sign place
// and its digits where a positive number's stand.
TEST_F(ClefKeyTest, MetreSignStandsInTheSignPlace) {
  ResetScoreForDrawing(2, 5);
  Sz(412) = -3;
  Sz(413) = 4;
  int32_t y = vb::CLng(Y(25, 0));
  DrawLineStartClef(0, 0, vb::CLng(X(FirstColumn, 0)), y, 0);
  const double h = vb::CLng(X(FirstColumn, 0) + HeaderWidth(0) - HeaderExtra());
  ASSERT_EQ(win.Prints("-").size(), 1u);
  EXPECT_DOUBLE_EQ(win.Prints("-")[0].x1, h);
  ASSERT_EQ(win.Prints("3 ").size(), 1u);
  EXPECT_DOUBLE_EQ(win.Prints("3 ")[0].x1, h + 130);
  EXPECT_DOUBLE_EQ(win.Prints("4 ")[0].x1, h + 130);
}

TEST_F(ClefKeyTest, PrintingDrawsTheClefOnThePaperOnly) {
  PrintFlag = 1;
  int32_t y = vb::CLng(Y(25, 2));
  DrawLineStartClef(0, 2, 1000, y, 2);
  EXPECT_TRUE(win.ops.empty());
  auto paper = out.Chars(164);
  ASSERT_EQ(paper.size(), 1u);
  EXPECT_EQ(out.Chars(51).size(), 2u);
  EXPECT_TRUE(win.Chars(51).empty());
}

}  // namespace
