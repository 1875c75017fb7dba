/*
 * Checks the conversions between grid places (column, row and line) and page positions in twips,
 * in both directions, for the window and for printing. Each test starts from a reset grid, sets
 * shared globals such as Sz(61), PrintFlag or the line styles, and compares the results with
 * positions worked out by hand. Tests that change line spacing call Relayout before asking for
 * positions, so that the line map and heights follow the new styles. With the reset values a line
 * is 1440 twips high and a row 60, with row 23 in the middle of its line.
 */
#include <gtest/gtest.h>

#include "grid_test_state.h"
#include "model/page_coordinates.h"

namespace {

class PageCoordinates : public ::testing::Test {
 protected:
  void SetUp() override { ResetGridForTest(); }
  // The key of a line sits in its cell at FirstColumn, row 5, marked by code 19. The sign is kept
  // in the cell, but the header width depends on the size alone: -5 counts as five symbols.
  static void SetKey(int line, int key) {
    Cells(FirstColumn, 5, line).符号类别 = 19;
    Cells(FirstColumn, 5, line).升降记号 = static_cast<int16_t>(key);
  }
  static void Relayout() {
    BuildLineMap();
    ComputeLineHeights();
  }
};

TEST_F(PageCoordinates, RowsOfTheFirstTwoShownLines) {
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 0), 2880);
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 1), 4320);
  EXPECT_DOUBLE_EQ(YFromRowLine(19, 0), 2640);
  EXPECT_DOUBLE_EQ(YFromRowLine(27, 1), 4560);
  // The view starting lower places its first line the same way.
  Sz(61) = 4;
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 4), 2880);
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 5), 4320);
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 3), 2880);  // above the view: like the first line
  EXPECT_DOUBLE_EQ(LineOffsetY(23, 1), 4320);
}

TEST_F(PageCoordinates, ExtraSpacingAndHiddenLinesMoveTheLinesBelow) {
  LineStyleTable(1).LineKind = 1;
  LineStyleTable(1).ExtraSpacing = 5000;  // hidden: no effect
  LineStyleTable(2).ExtraSpacing = 300;
  PageOriginY = 100;
  Relayout();
  ASSERT_EQ(LineMap(1), 2);
  // Middle lines: 2160 + 100 + 720, then + (1740 / 2 + 720) = 1590.
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 0), 2980);
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 1), 4720);
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 2), 4720 + 1440);
  // The band of a taller line starts higher up in its rows.
  EXPECT_DOUBLE_EQ(TopRowAtOffset(1), (23.0 * 60 - 870) / 60);
}

TEST_F(PageCoordinates, HeaderOfKeyZeroAndTheColumnWidth) {
  EXPECT_EQ(HeaderExtra(), 120);
  EXPECT_EQ(HeaderSymbolCount(4), 0);
  // 465 twips is the header without key symbols, and each symbol adds 90, which gives the 555, 645
  // and 915 expected for one, two and five symbols below. The rest of 10375 is shared among 55
  // columns.
  EXPECT_EQ(HeaderWidth(4), 465);
  EXPECT_NEAR(ColumnWidth(4), (10375.0 - 465) / 55, 1e-9);
  EXPECT_NEAR(ColumnWidth(4), 180.18, 0.01);
  EXPECT_DOUBLE_EQ(ColumnWidthTop(), ColumnWidth(0));
  EXPECT_NEAR(XFromColumn(ColumnsPerRow, 4) - XFromColumn(FirstColumn, 4), 10375, 1e-6);
  EXPECT_DOUBLE_EQ(XFromColumn(FirstColumn, 4), 690);
  EXPECT_DOUBLE_EQ(XFromColumn(3, 4), 690 + 465 + (10375.0 - 465) / 55);
}

TEST_F(PageCoordinates, TheWidestKeyOfTheSystemSetsEveryLinesHeader) {
  Sz(451) = 2;
  SetKey(2, 2);
  SetKey(3, -5);
  SetKey(0, 1);
  Relayout();
  EXPECT_EQ(HeaderSymbolCount(2), 5);
  EXPECT_EQ(HeaderWidth(2), 915);
  EXPECT_EQ(HeaderWidth(3), 915);
  EXPECT_EQ(HeaderWidth(1), 555);  // the other system keeps its own
  EXPECT_NEAR(ColumnWidth(3), (10375.0 - 915) / 55, 1e-9);

  LineStyleTable(3).LineKind = 1;  // a hidden line's key does not count
  EXPECT_EQ(HeaderWidth(2), 645);
  Sz(1237) = 1;                    // unless the line-settings mode is on
  EXPECT_EQ(HeaderWidth(2), 915);
}

TEST_F(PageCoordinates, ColumnFromXInvertsXFromColumn) {
  struct Layout { int indent, viewX, shiftX, originX, key, parts; } layouts[] = {
      {0, 0, 0, 0, 0, 1}, {20, 0, 0, 0, 0, 1}, {30, 285, -855, 40, 3, 2}, {12, -100, 0, 0, -7, 4}};
  for (const Layout& l : layouts) {
    ResetGridForTest();
    FirstLineIndent = l.indent;
    ViewOffsetX = l.viewX;
    SpacingShiftX = l.shiftX;
    PageOriginX = l.originX;
    Sz(451) = static_cast<Single>(l.parts);
    for (int line = 0; line <= 9; ++line) SetKey(line, l.key);
    Relayout();
    for (int line : {0, 1, 5, 9})
      for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
        EXPECT_EQ(ColumnFromX(XFromColumn(c, line), line), c)
            << "column " << c << " line " << line << " indent " << l.indent;
  }
}

TEST_F(PageCoordinates, TheFirstSystemIsIndentedAndNarrower) {
  FirstLineIndent = 20;
  const double w = (10375.0 - 465) / 55;
  EXPECT_DOUBLE_EQ(XFromColumn(FirstColumn, 0), 690 + 54 * 20);
  EXPECT_NEAR(XFromColumn(10, 0), 690 + 54 * 20 + 465 + 8 * (w - 20), 1e-9);
  EXPECT_DOUBLE_EQ(XFromColumn(FirstColumn, 1), 690);
  EXPECT_NEAR(XFromColumn(10, 1), 690 + 465 + 8 * w, 1e-9);
  // The fractional routines agree with the whole one and with each other.
  EXPECT_DOUBLE_EQ(XFromColumnPos(10, 0), XFromColumn(10, 0));
  EXPECT_NEAR(XFromColumnPos(10.5, 1), 690 + 465 + 8.5 * w, 1e-9);
  EXPECT_DOUBLE_EQ(XFromColumnPosDraw(10.5, 1), XFromColumnPos(10.5, 1));
  EXPECT_DOUBLE_EQ(XFromColumnPos(2.0, 1), 690);
}

TEST_F(PageCoordinates, APointInTheHeaderBelongsToTheLineStart) {
  const int line = 4;
  SetKey(line, 3);
  Relayout();
  const double w = ColumnWidth(line);
  // Three columns left of the header's end falls to FirstColumn - 2.
  const double x = 690 + HeaderWidth(line) - 3 * w;
  // Three widths to the left plus the half width for rounding is -2.5, cut toward zero to -2. That
  // column still lies inside the three-symbol header, so the answer is the line start.
  EXPECT_EQ(ColumnFromX(x, line), FirstColumn);
  EXPECT_EQ(ColumnFromX(690 + HeaderWidth(line) + 0.2 * w, line), FirstColumn);
  EXPECT_EQ(ColumnFromX(690 + HeaderWidth(line) + 0.6 * w, line), FirstColumn + 1);
  SetKey(line, 1);  // a narrower key no longer covers that column
  EXPECT_EQ(ColumnFromX(690 + HeaderWidth(line) - 3 * w, line), FirstColumn - 2);
}

TEST_F(PageCoordinates, FixedSpacingDrawsFixedColumnsButThePointerKeepsTheWidth) {
  ScoreWidth = 15000;
  const double w = (15000.0 - 465) / 55;
  FixedSpacing = 1;
  EXPECT_DOUBLE_EQ(XFromColumn(20, 4), 690 + 465 + 18 * 180);
  EXPECT_DOUBLE_EQ(XFromColumn(21, 4) - XFromColumn(20, 4), 180);
  const double x = XFromColumn(20, 4);
  // The pointer still divides by the full width of about 264: 18 x 180 = 3240, plus half a width
  // of 132, makes 12.76 widths, cut to 12, hence column 14.
  const int expected = FirstColumn + static_cast<int>((x - 690 - 465 + w / 2) / w);
  EXPECT_EQ(ColumnFromX(x, 4), expected);
  EXPECT_EQ(expected, 14);
  FixedSpacing = 0;
  EXPECT_EQ(ColumnFromX(x, 4), 14);
  EXPECT_EQ(ColumnFromX(XFromColumn(20, 4), 4), 20);
}

TEST_F(PageCoordinates, LineFromYFindsTheBandOfEachShownLine) {
  struct { double y; int line; } cases[] = {
      {2160, 0}, {2880, 0}, {3599, 0}, {3600, 1}, {5039, 1}, {5040, 2}, {10799, 5}};
  for (auto c : cases) {
    auto p = LineFromY(0, c.y);
    ASSERT_TRUE(p.has_value()) << c.y;
    EXPECT_EQ(*p, c.line) << c.y;
  }
  EXPECT_FALSE(LineFromY(0, 2159).has_value());
  EXPECT_FALSE(LineFromY(0, 10800).has_value());  // below the six shown lines
  ScreenLineCount = 4;
  EXPECT_FALSE(LineFromY(0, 7920).has_value());
  // With the view lower the positions count from there.
  ScreenLineCount = 6;
  Sz(61) = 3;
  EXPECT_EQ(LineFromY(3, 2200), 3);
  EXPECT_EQ(LineFromY(3, 3700), 4);
}

TEST_F(PageCoordinates, RowFromYAnswersTheRowUnderThePointer) {
  EXPECT_DOUBLE_EQ(*RowFromY(0, 2880), 23);
  EXPECT_DOUBLE_EQ(*RowFromY(0, 4320), 23);
  EXPECT_DOUBLE_EQ(*RowFromY(0, 4350), 23.5);
  EXPECT_DOUBLE_EQ(*RowFromY(0, 2160 + 1), 11 + 1.0 / 60);
  for (int p = 0; p <= 5; ++p)
    for (int row : {12, 19, 23, 27, 34})
      EXPECT_DOUBLE_EQ(*RowFromY(0, YFromRowLine(row, p)), row) << p << " " << row;
  EXPECT_FALSE(RowFromY(0, 10800).has_value());
}

TEST_F(PageCoordinates, TheTopOfTheScoreReaches600TwipsAboveItsBand) {
  EXPECT_DOUBLE_EQ(*TopRowAtPosition(0), 11);
  EXPECT_DOUBLE_EQ(*RowFromY(0, 2160 - 300), 6);
  EXPECT_DOUBLE_EQ(*RowFromY(0, 2160 - 599), 1 + 1.0 / 60);
  EXPECT_FALSE(RowFromY(0, 2160 - 600).has_value());
  Sz(61) = 5;
  EXPECT_FALSE(RowFromY(5, 2160 - 300).has_value());
  EXPECT_DOUBLE_EQ(*TopRowAtPosition(5), 11);
  EXPECT_FALSE(TopRowAtPosition(4).has_value());
}

TEST_F(PageCoordinates, RowsOutsideThePitchRowsAreHeldAtTheEdges) {
  LineStyleTable(1).ExtraSpacing = 3000;  // a tall band below the first line
  Relayout();
  EXPECT_DOUBLE_EQ(*RowFromY(0, 2160 + 2900), 44);
  // 600 twips above the top of a one-line-high band with a tiny row spacing.
  RowSpacing = 20;
  EXPECT_DOUBLE_EQ(*RowFromY(0, 2160 - 590), -3);
}

TEST_F(PageCoordinates, PrintingCapsPositionsAndCountsThePagesLines) {
  EXPECT_EQ(VisibleLineCount(), 6);
  PrintFlag = 1;
  PageTable(0).LineCount = 10;
  PageTable(1).LineCount = 3;
  CurrentPage = 0;
  EXPECT_EQ(VisibleLineCount(), 10);
  CurrentPage = 1;
  EXPECT_EQ(VisibleLineCount(), 3);

  // Line 9's lowest row would lie at 2160 + 9 x 1440 + 33 x 60 = 17100.
  EXPECT_DOUBLE_EQ(YFromRowLine(44, 9), 16845 - 1400);
  // While printing, both results are held above the page's lower edge, YFromRowLine by 1400 twips
  // and LineOffsetY by 600; positions higher up, such as 2880, are not changed.
  EXPECT_DOUBLE_EQ(LineOffsetY(44, 9), 16845 - 600);
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 0), 2880);
  PageHeight = 15313;
  for (int p = 0; p <= 12; ++p) {
    EXPECT_LE(YFromRowLine(44, p), 15313 - 1400);
    EXPECT_LE(LineOffsetY(44, p), 15313 - 600);
  }
  EXPECT_FALSE(TopRowAtPosition(0).has_value());
  PrintFlag = 0;
  EXPECT_DOUBLE_EQ(YFromRowLine(44, 9), 17100);
}

TEST_F(PageCoordinates, LaterPrintedPagesPlaceTheirFirstLineByItsOwnHeight) {
  LineStyleTable(4).ExtraSpacing = 600;
  Relayout();
  Sz(61) = 4;
  PrintFlag = 1;
  PageTable(0).LineCount = 5;
  LaterPageFlag = 0;
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 4), 2880);
  LaterPageFlag = 1;
  // Only half of the extra 600 counts for the first line of a later page: 2160 + (1440 + 600) / 2
  // = 3180. The next line follows at the base distance, 3180 + 1440 = 4620.
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 4), 2160 + 1020);
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 5), 2160 + 1020 + 720 + 1020 - 300);
  EXPECT_DOUBLE_EQ(TopRowAtOffset(0), (23.0 * 60 - 1020) / 60);
  PrintFlag = 0;  // the window always uses the base spacing
  EXPECT_DOUBLE_EQ(YFromRowLine(23, 4), 2880);
}

}  // namespace
