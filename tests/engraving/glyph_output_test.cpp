/*
 * Checks where ledger lines and note glyphs land, and on which surface. The ledger tests read the
 * recorded lines back as grid rows or compare their y with a row's y. PrintFlag sends the same
 * calls to the output target instead of the screen, and a glyph is then placed in twips rather
 * than whole pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engraving/glyph_output.h"
#include "engraving_test_state.h"
#include "model/page_coordinates.h"
#include "platform/music_glyphs.h"
#include "drawing/pass_cell.h"

namespace {

class GlyphOutput : public EngravingTest {
 protected:
  static constexpr int kCol = 10;
  // The factor 20 brings the outline's width to twips, the unit of the recorded line ends.
  static double HeadInk() { return LookupMusicGlyph(1, 141, 20).outline.boundingRect().width() * 20; }
  // Rows of the ledger lines drawn for a note on the row, read back from y.
  std::vector<int> LedgerRows(int row, int position = 0) {
    // Lines from an earlier call would otherwise be counted again, since the surface only
    // accumulates.
    screen.Clear();
    DrawLedgerLines(kCol, row, 0, position, 0, 1.0);
    std::vector<int> rows;
    for (const auto& l : screen.lines) {
      EXPECT_DOUBLE_EQ(l.y1, l.y2);
      // A fifth of a staff space past the black head on both sides, and at
      // least a column wide.
      EXPECT_NEAR(l.x2 - l.x1, std::max(180.0, HeadInk() + 2 * 24), 0.01);
      EXPECT_DOUBLE_EQ((l.x1 + l.x2) / 2, std::round(XFromColumn(kCol, position)));
      rows.push_back(static_cast<int>(std::lround((l.y1 - YFromRowLine(0, position)) / 60)));
    }
    return rows;
  }
};

// Ledger lines stand on odd rows only, so a note on row 16 needs just the line on 17. The lists
// are compared in order: lines are drawn from top to bottom on both sides of the staff.
TEST_F(GlyphOutput, LedgerLinesAboveAndBelowTheStaff) {
  for (int row = 18; row <= 28; ++row) EXPECT_TRUE(LedgerRows(row).empty()) << row;
  EXPECT_EQ(LedgerRows(17), (std::vector<int>{17}));
  EXPECT_EQ(LedgerRows(16), (std::vector<int>{17}));
  EXPECT_EQ(LedgerRows(15), (std::vector<int>{15, 17}));
  EXPECT_EQ(LedgerRows(-1), (std::vector<int>{-1, 1, 3, 5, 7, 9, 11, 13, 15, 17}));
  EXPECT_EQ(LedgerRows(0), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17}));
  EXPECT_TRUE(LedgerRows(-3).empty());
  EXPECT_EQ(LedgerRows(29), (std::vector<int>{29}));
  EXPECT_EQ(LedgerRows(30), (std::vector<int>{29}));
  EXPECT_EQ(LedgerRows(31), (std::vector<int>{29, 31}));
  EXPECT_EQ(LedgerRows(44), (std::vector<int>{29, 31, 33, 35, 37, 39, 41, 43}));
}

TEST_F(GlyphOutput, LedgerLinesSetTheNoteXAndSkipTheClefZone) {
  CurrentNoteX = 0;
  // Row 23 needs no ledger line, yet the call must still set CurrentNoteX.
  DrawLedgerLines(kCol, 23, 0, 0, 0, 1.0);
  EXPECT_EQ(CurrentNoteX, std::lround(XFromColumn(kCol, 0)));

  DrawLedgerLines(FirstNoteColumn - 1, 31, 0, 0, 0, 1.0);
  DrawLedgerLines(ColumnsPerRow + 1, 31, 0, 0, 0, 1.0);
  EXPECT_TRUE(screen.lines.empty());
  DrawLedgerLines(FirstNoteColumn, 31, 0, 0, 0, 1.0);
  EXPECT_EQ(screen.lines.size(), 2u);
}

TEST_F(GlyphOutput, CrossLineNoteGetsItsLedgerLinesOnTheLineBelow) {
  // The line below carries a bass clef: treble row 29 (middle C) stands on
  // row 17 there, with one ledger line above the staff.
  StartLine(1, 2, 0);
  Cells(kCol, 29, 0).符号类别 = 5;
  // The call has no argument for the mark, so it is read from the note's own cell.
  Cells(kCol, 29, 0).CrossLineMark = 101;
  DrawLedgerLines(kCol, 29, 0, 0, 0, 1.0);
  ASSERT_EQ(screen.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(screen.lines[0].y1, YFromRowLine(17, 1));
}

TEST_F(GlyphOutput, UnknownCrossLineMarkKeepsTheLedgerLinesAtHome) {
  Cells(kCol, 31, 0).符号类别 = 5;
  Cells(kCol, 31, 0).CrossLineMark = 7;
  DrawLedgerLines(kCol, 31, 0, 0, 0, 1.0);
  ASSERT_EQ(screen.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(screen.lines[0].y1, YFromRowLine(29, 0));
  EXPECT_DOUBLE_EQ(screen.lines[1].y1, YFromRowLine(31, 0));
}

TEST_F(GlyphOutput, LedgerLinesWhilePrintingGoToTheOutputTarget) {
  PrintFlag = 1;
  DrawLedgerLines(kCol, 31, 0, 0, 0, 1.0);
  EXPECT_TRUE(screen.lines.empty());
  EXPECT_EQ(output.lines.size(), 2u);
}

TEST_F(GlyphOutput, ScreenGlyphLandsOnWholePixelsAndPrintedGlyphOnTwips) {
  CurrentGlyph = 141;  // 14 x 8 pixels in the test atlas
  DrawNoteGlyph(1003, 2011, 1.0);
  ASSERT_EQ(screen.glyphs.size(), 1u);
  // round(1003 / 15 - 7) = 60 pixels, round(2011 / 15 - 4) = 130 pixels.
  EXPECT_DOUBLE_EQ(screen.glyphs[0].x, 900);
  EXPECT_DOUBLE_EQ(screen.glyphs[0].y, 1950);
  EXPECT_EQ(screen.glyphs[0].code, 141);

  // With one twip to the pixel, rounding to pixels cannot hide a shift: x is 1003 - 75 = 928 and y
  // is 2011 - 120 = 1891.
  NotesTestSurface printer(true, 1);
  OutputTarget = &printer;
  PrintFlag = 1;
  DrawNoteGlyph(1003, 2011, 0.65);
  ASSERT_EQ(printer.glyphs.size(), 1u);
  EXPECT_DOUBLE_EQ(printer.glyphs[0].x, 1003 - NotesTestSurface::kCharWidth / 2);
  EXPECT_DOUBLE_EQ(printer.glyphs[0].y, 2011 - NotesTestSurface::kCharHeight / 2);
  EXPECT_NEAR(printer.FontSize, 13, 1e-6);
  // The local printer is destroyed before TearDown runs, so the global pointer must leave it here.
  OutputTarget = &output;
}

}  // namespace
