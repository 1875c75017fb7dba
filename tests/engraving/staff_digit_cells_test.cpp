/*
 * Checks DrawStaffOrDigitCell, which draws one grid cell according to its symbol code and returns
 * false for codes it does not handle. Put or Note fills the cell, Ctx works out where it stands,
 * Draw makes the call, and the recorded glyphs and lines are compared with offsets from the cell's
 * position. Some results land in shared state instead: Sz(34) to Sz(36), CursorSprite, ClefOffsets
 * and the Velocity of bar cells. For digits the caller must have chosen CurrentGlyph beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engraving/staff_digit_cells.h"
#include "engraving_test_state.h"
#include "model/option_settings.h"
#include "model/page_coordinates.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

namespace {

class StaffDigitCells : public EngravingTest {
 protected:
  // Numbered notation without a staff: the underlines at their own levels
  // (on a shown staff they keep clear of its lines instead).
  void SetUp() override {
    EngravingTest::SetUp();
    Sz(kPlainNotes) = 1;
  }
  static constexpr int kCol = 10;
  static CellContext Ctx(int column, int row, int line = 0, int position = 0) {
    CellContext c;
    c.column = column;
    c.row = row;
    c.line = line;
    c.position = position;
    c.x = vb::CLng(XFromColumn(column, position));
    c.y = vb::CLng(YFromRowLine(row, position));
    c.part = line % static_cast<int>(Sz(451));
    return c;
  }
  // Draws in column kCol at position 0 whatever the line, and expects the cell to be accepted. A
  // case that draws nothing through this helper is therefore still a handled code.
  void Draw(int row, int line = 0) {
    CellContext c = Ctx(kCol, row, line);
    EXPECT_TRUE(DrawStaffOrDigitCell(c));
  }
  // Horizontal short strokes drawn as glyph 81: their centres and y.
  struct Stroke {
    double x, y;
  };
  // Takes each recorded line as a stroke, so earlier lines must be cleared from the surface first.
  std::vector<Stroke> Strokes(const NotesTestSurface& s) {
    std::vector<Stroke> out;
    for (const auto& l : s.lines) out.push_back({(l.x1 + l.x2) / 2, l.y1});
    return out;
  }
};

TEST_F(StaffDigitCells, DigitWithTwoDotsDrawsThemRightAndOneRowUp) {
  ScoreCell& d = Put(kCol, 23, 0, -1);
  d.音符头 = 1;
  d.附点音符 = 2;
  CurrentGlyph = 35;  // chosen by the renderer before the cell is drawn
  Draw(23);
  const CellContext c = Ctx(kCol, 23);
  ASSERT_EQ(screen.GlyphsOf(35).size(), 1u);
  EXPECT_NEAR(CentreX(screen.GlyphsOf(35)[0]), c.x, 8);
  auto dots = screen.GlyphsOf(96);
  ASSERT_EQ(dots.size(), 2u);
  // The second dot stands 105 twips after the first. The tolerance of 8 covers rounding to whole
  // 15-twip pixels.
  EXPECT_NEAR(CentreX(dots[0]), c.x + 120, 8);
  EXPECT_NEAR(CentreX(dots[1]), c.x + 225, 8);
  EXPECT_NEAR(CentreY(dots[0]), c.y - 60, 8);
  EXPECT_NEAR(CentreY(dots[1]), c.y - 60, 8);
  EXPECT_EQ(GlyphShiftX, 0);
  EXPECT_EQ(GlyphShiftY, 0);
}

TEST_F(StaffDigitCells, DigitOffItsRowsDrawsNothing) {
  for (int row : {22, 24, 0, 20, 44}) {
    ScoreCell& d = Put(kCol, row, 0, 2);
    d.附点音符 = 2;
    d.升降记号 = 1;
    CurrentGlyph = 35;
    // Code 2 on a digit row stores its cell here, so the -7 shows that a misplaced digit stores
    // nothing either.
    Sz(34) = Sz(35) = Sz(36) = -7;
    Draw(row);
    EXPECT_TRUE(screen.glyphs.empty()) << row;
    EXPECT_EQ(Sz(34), -7);
  }
  // Digit rows lie six apart, starting at -1.
  for (int row : {-1, 5, 11, 17, 23, 29, 35, 41}) {
    screen.Clear();
    Put(kCol, row, 0, -1);
    CurrentGlyph = 35;
    Draw(row);
    EXPECT_EQ(screen.glyphs.size(), 1u) << row;
  }
}

TEST_F(StaffDigitCells, OnlyTheGroupClosingDigitRemembersItsCell) {
  for (int code : {1, 3, -1}) {
    Sz(34) = Sz(35) = Sz(36) = 0;
    Put(kCol, 23, 1, code);
    Draw(23, 1);
    EXPECT_EQ(Sz(34), 0) << code;
  }
  // Code 2 closes a group. Its column, row and line go into the same three values that mark a
  // group's end for the sloped links.
  Put(kCol, 23, 1, 2);
  Draw(23, 1);
  EXPECT_EQ(Sz(34), kCol);
  EXPECT_EQ(Sz(35), 23);
  EXPECT_EQ(Sz(36), 1);
}

TEST_F(StaffDigitCells, AccidentalSignsStand120Left) {
  struct Case {
    int accidental, glyph;
  } cases[] = {{1, 51}, {2, 55}, {3, 52}, {-1, 53}, {-2, 54}};
  for (const auto& k : cases) {
    screen.Clear();
    Note(kCol, 23, 0, 12).升降记号 = static_cast<int16_t>(k.accidental);
    // The cases redraw one and the same cell, so the record of the last drawn cell is put back to
    // no cell.
    LastDrawnCell = DrawnCell{-1, -1, -1};
    Draw(23);
    auto signs = screen.GlyphsOf(k.glyph);
    ASSERT_EQ(signs.size(), 1u) << k.accidental;
    EXPECT_NEAR(CentreX(signs[0]), Ctx(kCol, 23).x - 120, 8);
    EXPECT_NEAR(CentreY(signs[0]), Ctx(kCol, 23).y, 8);
  }
  screen.Clear();
  Note(kCol, 23, 0, 12).升降记号 = 4;
  Draw(23);
  for (int g : {51, 52, 53, 54, 55}) EXPECT_TRUE(screen.GlyphsOf(g).empty());
}

// Octave dots over and under stacked digits, without a staff and on the
// middle line of a shown staff. Under the bottom digit they stand below its
// underlines; on a staff, where the underlines lie in the space under the
// fourth line, the dots follow them down and keep a pixel of white from
// every underline.
TEST_F(StaffDigitCells, OctaveDotsOfStackedDigits) {
  const double h = DigitHalfHeight;
  struct Case {
    int row, code, under;
    bool staff;
    std::vector<double> below;  // distances below (negative: above) the digit centre, in H; none: measured
  } cases[] = {
      {22, 61, 65, false, {1.65}},
      {22, 62, 64, false, {1.35, 1.85}},
      {22, 63, 66, false, {1.95, 2.45, 2.95}},
      {22, 63, 67, false, {1.1, 1.6, 2.1}},
      {16, 61, 65, false, {1.1}},
      {22, 58, 65, false, {-1.0, -1.5, -2.0}},
      {4, 60, 0, false, {-1.0}},
      {22, 61, 64, true, {}},
      {22, 62, 65, true, {}},
      {22, 63, 66, true, {}},
  };
  // The code carries the count: 61 to 63 put one to three dots below, 60 one above and 58 three
  // above, while 64 to 66 give one to three underlines. With code 62 over one underline the dots
  // stand at 1.35 and 1.85 H. On row 16 the underlines belong to another digit, so the dot stays
  // at 1.1 H.
  for (const auto& k : cases) {
    ResetGridForTest();
    Sz(kPlainNotes) = k.staff ? 0 : 1;
    screen.Clear();
    Put(kCol, k.row, 0, k.code);
    Put(kCol, k.row + 2, 0, k.under);
    Draw(k.row);
    auto dots = screen.GlyphsOf(93);
    const double digitY = YFromRowLine(k.row + 1, 0);
    if (!k.staff) {
      ASSERT_EQ(dots.size(), k.below.size()) << k.code << " on " << k.row;
      for (size_t n = 0; n < dots.size(); ++n) {
        EXPECT_NEAR(CentreY(dots[n]), digitY + k.below[n] * h, 8) << k.code << " dot " << n;
        EXPECT_NEAR(CentreX(dots[n]), Ctx(kCol, k.row).x, 8);
      }
      continue;
    }
    ASSERT_EQ(static_cast<int>(dots.size()), k.code - 60) << k.code << " on the staff";
    // The dots were collected before this call, which adds the underlines from the mark two rows
    // down.
    Draw(k.row + 2);
    const std::vector<Stroke> underlines = Strokes(screen);
    ASSERT_EQ(static_cast<int>(underlines.size()), k.under - 63);
    // A dot's ink reaches 0.2 H about its centre, an underline's half a
    // pixel about its line.
    for (size_t n = 0; n < dots.size(); ++n) {
      for (const Stroke& u : underlines)
        EXPECT_GE(CentreY(dots[n]) - 0.2 * h - (u.y + 7.5), 15) << k.code << " dot " << n << " under the underlines";
      if (n > 0) EXPECT_NEAR(CentreY(dots[n]) - CentreY(dots[n - 1]), 0.5 * h, 15) << k.code << " dot " << n;
    }
  }
}

TEST_F(StaffDigitCells, StackedMarksOffTheirRowsDrawNothing) {
  // Row 23 is the digit's own row. The surface is not cleared between codes, so the checks after
  // the loop cover all twelve.
  for (int code = 58; code <= 69; ++code) {
    ResetGridForTest();
    Put(kCol, 23, 0, code);
    Draw(23);
  }
  EXPECT_TRUE(screen.glyphs.empty());
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(StaffDigitCells, UnderlinesUnderTheBottomDigit) {
  Put(kCol, 24, 0, 66);
  Draw(24);
  auto strokes = Strokes(screen);
  ASSERT_EQ(strokes.size(), 3u);
  const CellContext c = Ctx(kCol, 24);
  // The mark stands one row below its digit, so the digit's centre is 60 twips up.
  const double digitY = c.y - 60;
  const double k[3] = {0.9, 1.1, 1.3};
  for (int n = 0; n < 3; ++n) {
    EXPECT_DOUBLE_EQ(strokes[n].x, c.x);
    EXPECT_NEAR(strokes[n].y, digitY + k[n] * DigitHalfHeight, 1e-9);
  }
  EXPECT_DOUBLE_EQ(screen.lines[0].x2 - screen.lines[0].x1, 2 * DigitHalfWidth);
}

TEST_F(StaffDigitCells, ExtensionDashesFollowTheSpacingSetting) {
  Put(kCol, 24, 0, 68);
  Draw(24);
  const CellContext c = Ctx(kCol, 24);
  auto strokes = Strokes(screen);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_DOUBLE_EQ(strokes[0].x, c.x + 360);
  EXPECT_DOUBLE_EQ(strokes[1].x, c.x + 720);
  EXPECT_DOUBLE_EQ(strokes[0].y, c.y - 60);

  screen.Clear();
  // At -2 the step between dashes shrinks from 360 twips to nothing, so all three fall on one
  // place.
  Sz(1203) = -2;
  Put(kCol, 24, 0, 69);
  Draw(24);
  strokes = Strokes(screen);
  ASSERT_EQ(strokes.size(), 3u);
  for (const auto& s : strokes) EXPECT_DOUBLE_EQ(s.x, c.x);
}

TEST_F(StaffDigitCells, StaffNoteDots) {
  struct Case {
    int row, value, beam, stemDown, dots;
    double right1, right2, down;
  } cases[] = {
      {21, 12, 0, 1, 1, 135, 0, 60},    // stem down on a line: one row lower
      {21, 12, 0, 0, 1, 135, 0, -60},   // stem up on a line: one row up
      {20, 12, 0, 1, 1, 135, 0, 0},     // in a space: stays
      {20, 24, 0, 0, 2, 210, 315, 0},   // unbeamed stem-up eighth: past the flag
      {20, 24, 1, 0, 2, 135, 240, 0},   // the same note in a beam group
      {20, 24, 0, 1, 1, 135, 0, 0},     // stem down: no flag on the right
  };
  // Dots begin 135 twips to the right, or 210 where a flag is in the way, and a second one follows
  // 105 later: 135 + 105 = 240, 210 + 105 = 315.
  for (const auto& k : cases) {
    ResetGridForTest();
    screen.Clear();
    LastDrawnCell = DrawnCell{-1, -1, -1};
    ScoreCell& n = Note(kCol, k.row, 0, k.value, 0, k.stemDown);
    n.共组合标 = static_cast<uint8_t>(k.beam);
    n.附点音符 = static_cast<uint8_t>(k.dots);
    Draw(k.row);
    auto dots = screen.GlyphsOf(96);
    ASSERT_EQ(dots.size(), static_cast<size_t>(k.dots));
    const CellContext c = Ctx(kCol, k.row);
    EXPECT_NEAR(CentreX(dots[0]), c.x + k.right1, 8) << k.row << " " << k.value;
    EXPECT_NEAR(CentreY(dots[0]), c.y + k.down, 8);
    if (k.dots == 2) {
      EXPECT_NEAR(CentreX(dots[1]), c.x + k.right2, 8);
    }
  }
}

TEST_F(StaffDigitCells, BarLineCopiesItsCheckValueAcrossTheSystem) {
  Sz(451) = 2;
  Put(kCol, 45, 1, 4).Velocity = 2;
  Draw(45, 1);
  EXPECT_EQ(Cells(kCol, 45, 0).Velocity, 2);
  EXPECT_EQ(Cells(kCol, 45, 2).Velocity, 0);
  EXPECT_FALSE(screen.lines.empty()) << "drawn on screen";

  // Value 0 copies nothing.
  Cells(kCol, 45, 0).Velocity = 1;
  Cells(kCol, 45, 1).Velocity = 0;
  Draw(45, 1);
  EXPECT_EQ(Cells(kCol, 45, 0).Velocity, 1);
}

TEST_F(StaffDigitCells, EmptyBarsAreFilteredOnlyWhenPrinting) {
  // Only the filter decision is this drawing's; the bar lines themselves are
  // the bar-line drawing's and are tested there.
  Put(kCol, 45, 0, 4).Velocity = 2;
  PrintFlag = 1;
  Sz(1190) = 0;  // "过滤空小节线" ticked
  Draw(45);
  EXPECT_TRUE(output.lines.empty());
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(StaffDigitCells, FreeSigns) {
  struct Case {
    int code, glyph;
    CursorSpriteRecord sprite;
  } cases[] = {{7, 96, {9, 9, 9, 9}},      {8, 51, {4, 7, 87, 3}},    {9, 53, {3, 9, 87, 29}},
               {10, 54, {5, 9, 87, 81}},  {12, 52, {3, 7, 87, 55}},  {13, 55, {6, 4, 87, 107}},
               {14, 82, {1, 12, 9, 9}},   {15, 82, {1, 4, 9, 9}}};
  for (const auto& k : cases) {
    ResetGridForTest();
    screen.Clear();
    // The nines show what stays untouched: code 7 leaves the whole record alone, codes 14 and 15
    // the two source fields.
    CursorSprite = {9, 9, 9, 9};
    Put(kCol, 23, 0, k.code);
    Draw(23);
    auto g = screen.GlyphsOf(k.glyph);
    ASSERT_EQ(g.size(), 1u) << k.code;
    EXPECT_NEAR(CentreX(g[0]), Ctx(kCol, 23).x, 8);
    EXPECT_EQ(CursorSprite.OffsetX, k.sprite.OffsetX) << k.code;
    EXPECT_EQ(CursorSprite.OffsetY, k.sprite.OffsetY);
    EXPECT_EQ(CursorSprite.SourceX, k.sprite.SourceX);
    EXPECT_EQ(CursorSprite.SourceY, k.sprite.SourceY);
  }
}

TEST_F(StaffDigitCells, OldClefMarksSetTheLineOffsetExceptOnPercussion) {
  ClefOffsets(0) = 0;
  Put(kCol, 23, 0, 14);
  Draw(23);
  EXPECT_EQ(ClefOffsets(0), 9);
  Put(kCol, 23, 0, 15);
  Draw(23);
  EXPECT_EQ(ClefOffsets(0), 21);

  screen.Clear();
  ClefOffsets(0) = 5;
  CursorSprite = {9, 9, 9, 9};
  Sz(700) = 1;
  // The cell still holds code 15. On a percussion part it is accepted, yet offset, sprite and
  // surface stay as they were.
  Draw(23);
  EXPECT_EQ(ClefOffsets(0), 5);
  EXPECT_EQ(CursorSprite.OffsetX, 9);
  EXPECT_TRUE(screen.glyphs.empty());
}

TEST_F(StaffDigitCells, LineStartClefIsLeftOutOfFilteredPrintedSystems) {
  CellContext c = Ctx(FirstColumn, 5);
  ASSERT_TRUE(DrawStaffOrDigitCell(c));
  EXPECT_FALSE(screen.glyphs.empty());

  screen.Clear();
  // The value 2 beside the line start hides the clef only while Sz(1190) is 0, as the redraw with
  // 1 shows.
  Cells(FirstColumn - 1, 45, 0).Velocity = 2;
  Sz(1190) = 0;
  ASSERT_TRUE(DrawStaffOrDigitCell(c));
  EXPECT_TRUE(screen.glyphs.empty()) << "also on screen";
  Sz(1190) = 1;
  ASSERT_TRUE(DrawStaffOrDigitCell(c));
  EXPECT_FALSE(screen.glyphs.empty());
}

TEST_F(StaffDigitCells, Code20DrawsTheGlyphInHand) {
  Put(kCol, 23, 0, 20);
  // Code 20 chooses no glyph itself, so the one set here must come out.
  CurrentGlyph = 120;
  Draw(23);
  ASSERT_EQ(screen.glyphs.size(), 1u);
  EXPECT_EQ(screen.glyphs[0].code, 120);
}

TEST_F(StaffDigitCells, OtherCodesAreNotThisDrawing) {
  for (int code : {0, 6, 11, 16, 17, 32, 90, 252}) {
    Put(kCol, 23, 0, code);
    // False tells the caller that the cell was not handled. The Draw helper cannot be used here,
    // as it expects true.
    CellContext c = Ctx(kCol, 23);
    EXPECT_FALSE(DrawStaffOrDigitCell(c)) << code;
  }
}

}  // namespace
