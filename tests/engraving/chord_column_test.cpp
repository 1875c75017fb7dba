/*
 * Draws the notes of one column onto recording surfaces and checks which glyphs, stems, ledger
 * lines and circles come out, and where. A test places notes in the grid, calls the cell drawing
 * once, and compares the record with positions computed from the column, row and line. One call
 * handles the whole chord of a voice, and the last drawn cell is remembered between calls, so
 * tests that draw repeatedly reset it. Note values run 3, 6, 12, 24 and onward by doubling, from
 * the whole note to shorter ones. Printing sends the same drawing to the output target instead of
 * the window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engraving/chord_column.h"
#include "engraving_test_state.h"
#include "model/page_coordinates.h"
#include "platform/music_glyphs.h"
#include "drawing/pass_cell.h"
#include "drawing/note_glyphs.h"

namespace {

class ChordColumn : public EngravingTest {
 protected:
  static constexpr int kCol = 10;
  static constexpr double kW = 15.0 * kHeadW;  // head width in twips
  double ColumnX() const { return XFromColumn(kCol, 0); }
  void Draw(int row, int line = 0, int position = 0) { DrawCellOnce(position, kCol, row, line); }
  // Vertical lines (stems) on a surface.
  static std::vector<NotesTestSurface::LineOp> Stems(const NotesTestSurface& s) {
    // Ledger lines are horizontal, so equal x at both ends picks out the stems. Exact comparison
    // works because a stem uses one x for both ends.
    std::vector<NotesTestSurface::LineOp> out;
    for (const auto& l : s.lines)
      if (l.x1 == l.x2) out.push_back(l);
    return out;
  }
};

TEST_F(ChordColumn, HeadAndRestGlyphs) {
  struct Case {
    // Kind 2 is a rest with its own glyph for each value, while notes of kind 1 share the filled
    // head 141 from the quarter onward. Kind 0 draws like kind 1.
    int head, value, glyph;
  } cases[] = {{1, 3, 142},  {1, 6, 140},  {1, 12, 141}, {1, 24, 141}, {1, 192, 141}, {2, 3, 155},
               {2, 6, 156},  {2, 12, 157}, {2, 24, 158}, {2, 48, 159}, {2, 96, 160},  {2, 192, 161},
               {0, 12, 141}, {3, 12, 144}, {1, 4, 999}};
  for (const auto& c : cases) {
    Cells(kCol, 23, 0).音符头 = static_cast<uint8_t>(c.head);
    // 999 is a marker that shows whether the call chose a glyph at all. Value 4 is no known note
    // length and must leave it standing.
    CurrentGlyph = 999;
    NoteHeadGlyph(kCol, 23, 0, c.value);
    EXPECT_EQ(CurrentGlyph, c.glyph) << "head " << c.head << " value " << c.value;
  }
}

TEST_F(ChordColumn, FlagGlyphsFollowStemAndVoice) {
  struct Case {
    // Each stem-up glyph is its stem-down partner plus 6, as in 129 and 135. Voice 0 follows the
    // cell's stem mark, voices 1 and 2 ignore it, and a whole note selects nothing.
    int value, stemDown, voice, glyph;
  } cases[] = {{24, 0, 0, 135}, {48, 0, 0, 136}, {96, 0, 0, 137}, {192, 0, 0, 138}, {24, 1, 0, 129},
               {48, 1, 0, 130}, {96, 1, 0, 131}, {192, 1, 0, 132}, {12, 0, 0, 134}, {6, 1, 0, 128},
               {24, 0, 1, 129},  // voice 1 always down
               {24, 1, 2, 135},  // voice 2 always up
               {3, 0, 0, 999}};
  for (const auto& c : cases) {
    ScoreCell& cell = Cells(kCol, 23, 0);
    cell.共颠倒标 = static_cast<uint8_t>(c.stemDown);
    cell.共旋律号 = static_cast<uint8_t>(c.voice);
    CurrentGlyph = 999;
    FlagGlyph(kCol, 23, 0, c.value);
    EXPECT_EQ(CurrentGlyph, c.glyph) << c.value << " " << c.stemDown << " " << c.voice;
  }
}

TEST_F(ChordColumn, DrawnHeadsRestsAndFlags) {
  struct Case {
    int head, value, stemDown, voice;
    std::vector<int> glyphs;
  } cases[] = {{1, 3, 0, 0, {142}},        {1, 6, 0, 0, {140}},        {1, 12, 0, 0, {141}},
               {2, 3, 0, 0, {155}},        {2, 6, 0, 0, {156}},        {2, 12, 0, 0, {157}},
               {2, 24, 0, 0, {158}},       {2, 48, 0, 0, {159}},       {2, 96, 0, 0, {160}},
               {2, 192, 0, 0, {161}},      {1, 24, 0, 0, {141, 135}},  {1, 48, 0, 0, {141, 136}},
               {1, 96, 0, 0, {141, 137}},  {1, 192, 0, 0, {141, 138}}, {1, 24, 1, 0, {141, 129}},
               {1, 48, 1, 0, {141, 130}},  {1, 96, 1, 0, {141, 131}},  {1, 192, 1, 0, {141, 132}},
               {1, 24, 0, 1, {141, 129}},  {1, 24, 1, 2, {141, 135}}};
  for (const auto& c : cases) {
    // Cases reuse the same cell, so grid, recorded drawing and last drawn cell are all cleared
    // before each one.
    ResetGridForTest();
    screen.Clear();
    LastDrawnCell = DrawnCell{-1, -1, -1};
    Note(kCol, 23, 0, c.value, c.voice, c.stemDown).音符头 = static_cast<uint8_t>(c.head);
    Draw(23);
    std::vector<int> drawn;
    for (const auto& g : screen.glyphs) drawn.push_back(g.code);
    EXPECT_EQ(drawn, c.glyphs) << "head " << c.head << " value " << c.value << " voice " << c.voice;
  }
}

TEST_F(ChordColumn, VoiceTwoIsStemUpEvenLowOnTheStaff) {
  Note(kCol, 30, 0, 12, 2, 1);
  Draw(30);
  auto stems = Stems(screen);
  ASSERT_EQ(stems.size(), 1u);
  // The cell asks for stem down, but the stem must stand at the right edge of the head, the side
  // used for stem up.
  EXPECT_DOUBLE_EQ(stems[0].x1, ColumnX() + kW / 2);
  EXPECT_DOUBLE_EQ(stems[0].y1 - stems[0].y2, 360);
}

TEST_F(ChordColumn, HalvingCount) {
  // The results fit halving at least once until the value falls below 1: 64 reaches 0.5 after
  // seven halvings and 1023 drops below 1 after ten. 1024 would need eleven and gives 0 instead.
  EXPECT_EQ(HalvingCount(1, 2), 1);
  EXPECT_EQ(HalvingCount(64, 2), 7);
  EXPECT_EQ(HalvingCount(0.5, 2), 1);
  EXPECT_EQ(HalvingCount(1023, 2), 10);
  EXPECT_EQ(HalvingCount(1024, 2), 0);
}

TEST_F(ChordColumn, CollectForcesTheStemsOfVoicesOneTwoThree) {
  Note(kCol, 15, 0, 12, 1, 0);       // voice 1, high on the staff
  Note(kCol, 30, 0, 12, 2, 1);       // voice 2, low
  Note(kCol, 31, 0, 12, 3, 1);       // voice 3
  Note(kCol, 25, 0, 12, 0, 1);       // voice 0 keeps its stem
  // This beamed note still counts towards voice 2, which is why the call returns 2, but its stem
  // direction is kept.
  Note(kCol, 26, 0, 24, 2, 1).共组合标 = 2;  // beamed: left alone
  // Collecting has a side effect on the grid: it writes the forced direction into the unbeamed
  // notes of the voice, down for voice 1 and up for voices 2 and 3.
  EXPECT_EQ(CollectColumnNotes(kCol, 0, 1), 1);
  EXPECT_EQ(Cells(kCol, 15, 0).共颠倒标, 1);
  EXPECT_EQ(CollectColumnNotes(kCol, 0, 2), 2);
  EXPECT_EQ(Cells(kCol, 30, 0).共颠倒标, 0);
  EXPECT_EQ(Cells(kCol, 26, 0).共颠倒标, 1);
  CollectColumnNotes(kCol, 0, 3);
  EXPECT_EQ(Cells(kCol, 31, 0).共颠倒标, 0);
  CollectColumnNotes(kCol, 0, 0);
  EXPECT_EQ(Cells(kCol, 25, 0).共颠倒标, 1);
}

TEST_F(ChordColumn, RangeCountsVoiceFiveAndRestsAndTakesRowZeroAsTop) {
  Note(kCol, 0, 0, 12, 5);
  Note(kCol, 10, 0, 12, 0);
  Note(kCol, 20, 0, 12, 0).音符头 = 2;  // a rest
  Note(kCol, 25, 0, 12, 1);            // another voice
  // The voice 5 note at row 0, the voice 0 note at 10 and the rest at 20 make three. Voice 1 stays
  // out.
  EXPECT_EQ(CollectColumnNotes(kCol, 0, 0), 3);
  // Row 0 is a real position here and must not be mistaken for an unset top.
  EXPECT_EQ(ColumnNoteRange.TopRow, 0);
  EXPECT_EQ(ColumnNoteRange.BottomRow, 20);
  EXPECT_EQ(ColumnNoteRange.TopHeadRow, 0);
  // The rest extends the full range to row 20 but not the range of heads, which ends at the note
  // on row 10.
  EXPECT_EQ(ColumnNoteRange.BottomHeadRow, 10);
}

TEST_F(ChordColumn, ChooseStemDirectionByBalance) {
  struct Case {
    int row1, row2, voice, stemDown;
  } cases[] = {{20, 26, 0, 0}, {19, 25, 0, 1}, {27, 29, 0, 0}, {19, 25, 2, 0}, {27, 29, 1, 1}};
  for (const auto& c : cases) {
    ResetGridForTest();
    Note(kCol, c.row1, 0, 12, c.voice);
    Note(kCol, c.row2, 0, 12, c.voice);
    EXPECT_EQ(ChooseStemDirection(kCol, 0, c.voice), 2);
    EXPECT_EQ(Cells(kCol, c.row1, 0).共颠倒标, c.stemDown) << c.row1 << "/" << c.row2;
    EXPECT_EQ(Cells(kCol, c.row2, 0).共颠倒标, c.stemDown);
  }
}

TEST_F(ChordColumn, SingleQuarterStemUpIs360Long) {
  Note(kCol, 23, 0, 12);
  Draw(23);
  auto heads = screen.GlyphsOf(141);
  ASSERT_EQ(heads.size(), 1u);
  // The tolerance covers rounding to a window pixel: half of 15 twips is 7.5.
  EXPECT_NEAR(CentreX(heads[0]), ColumnX(), 8);
  EXPECT_NEAR(CentreY(heads[0]), YFromRowLine(23, 0), 8);
  auto stems = Stems(screen);
  ASSERT_EQ(stems.size(), 1u);
  EXPECT_DOUBLE_EQ(stems[0].x1, ColumnX() + kW / 2);
  EXPECT_DOUBLE_EQ(stems[0].y1, YFromRowLine(23, 0));
  // A stem up ends seven rows above the head, less 60 twips. At 60 twips a row that is 420 - 60 =
  // 360.
  EXPECT_DOUBLE_EQ(stems[0].y2, YFromRowLine(16, 0) + 60);
  EXPECT_DOUBLE_EQ(stems[0].y1 - stems[0].y2, 360);
  EXPECT_TRUE(screen.lines.size() == 1u) << "no ledger lines inside the staff";
}

TEST_F(ChordColumn, SingleQuarterStemDownReaches360Below) {
  Note(kCol, 23, 0, 12, 0, 1);
  Draw(23);
  auto stems = Stems(screen);
  ASSERT_EQ(stems.size(), 1u);
  // A stem down hangs from the left edge of the head; y1 is its lower end, so the difference stays
  // positive.
  EXPECT_DOUBLE_EQ(stems[0].x1, ColumnX() - kW / 2);
  EXPECT_DOUBLE_EQ(stems[0].y1 - stems[0].y2, 360);
}

TEST_F(ChordColumn, SingleEighthHasItsFlagGlyphAndNoStemLine) {
  for (int down = 0; down <= 1; ++down) {
    ResetGridForTest();
    screen.Clear();
    LastDrawnCell = DrawnCell{-1, -1, -1};
    Note(kCol, 23, 0, 24, 0, down);
    Draw(23);
    // The flag glyph already contains the stem, so a separate line would draw it twice.
    EXPECT_TRUE(Stems(screen).empty());
    auto flags = screen.GlyphsOf(down ? 129 : 135);
    ASSERT_EQ(flags.size(), 1u);
    const double stemX = down ? ColumnX() - kW / 2 : ColumnX() + kW / 2;
    // The flag glyph is centred on the stem's x and on the head's y, not on the middle of the
    // head.
    EXPECT_NEAR(CentreX(flags[0]), stemX, 8);
    EXPECT_NEAR(CentreY(flags[0]), YFromRowLine(23, 0), 8);
  }
}

TEST_F(ChordColumn, WholeNoteHasNoStemAndWholeRestGetsLedgerLines) {
  Note(kCol, 23, 0, 3);
  Draw(23);
  EXPECT_EQ(screen.GlyphsOf(142).size(), 1u);
  EXPECT_TRUE(screen.lines.empty());

  ResetGridForTest();
  screen.Clear();
  LastDrawnCell = DrawnCell{-1, -1, -1};
  Note(kCol, 31, 0, 3).音符头 = 2;
  Draw(31);
  EXPECT_EQ(screen.GlyphsOf(155).size(), 1u);
  // The rest at row 31 lies below the staff, so a ledger line is needed at row 29 on the way and
  // at row 31 itself.
  ASSERT_EQ(screen.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(screen.lines[0].y1, YFromRowLine(29, 0));
  EXPECT_DOUBLE_EQ(screen.lines[1].y1, YFromRowLine(31, 0));
}

TEST_F(ChordColumn, ChordOfTwoEighthsFlagsTheTopHeadAndJoinsThemByAStem) {
  Note(kCol, 20, 0, 24);
  Note(kCol, 24, 0, 24);
  // A single call for the upper note draws both heads' flag and stem, so the other row needs no
  // call of its own.
  Draw(20);
  auto flags = screen.GlyphsOf(135);
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_NEAR(CentreY(flags[0]), YFromRowLine(20, 0), 8);
  auto stems = Stems(screen);
  ASSERT_EQ(stems.size(), 1u);
  // The stem starts at the lower head and rises past the upper one to the length of a single note:
  // row 20 - 7 = 13, plus 60 twips.
  EXPECT_DOUBLE_EQ(stems[0].y1, YFromRowLine(24, 0));
  EXPECT_DOUBLE_EQ(stems[0].y2, YFromRowLine(13, 0) + 60);

  // Stems down: the flag goes to the bottom head.
  ResetGridForTest();
  screen.Clear();
  LastDrawnCell = DrawnCell{-1, -1, -1};
  Note(kCol, 20, 0, 24, 0, 1);
  Note(kCol, 24, 0, 24, 0, 1);
  Draw(24);
  flags = screen.GlyphsOf(129);
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_NEAR(CentreY(flags[0]), YFromRowLine(24, 0), 8);
  stems = Stems(screen);
  ASSERT_EQ(stems.size(), 1u);
  // Downward the stem runs six rows past the bottom head, 24 + 6 = 30, which is again 360 twips
  // beyond it.
  EXPECT_DOUBLE_EQ(stems[0].y1, YFromRowLine(30, 0));
  EXPECT_DOUBLE_EQ(stems[0].y2, YFromRowLine(20, 0));
}

// The heads of seconds, measured on their ink: chord_ink_test.cpp.

TEST_F(ChordColumn, SmallEighthOfVoiceThreeUsesTheReducedFontAndASlash) {
  Note(kCol, 23, 0, 24, 3, 1);
  Draw(23);
  EXPECT_EQ(Cells(kCol, 23, 0).共颠倒标, 0) << "voice 3 is forced to stem up";
  const double w = NotesTestSurface::kCharWidth;  // width of 141 in the reduced font
  auto flags = screen.GlyphsOf(135);
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].font, "Tvfontw1");
  EXPECT_NEAR(flags[0].size, 13, 1e-6);
  // Half the character width turns the left edge into the centre. The head is scaled by 0.65,
  // which is size 13 against the normal 20, and the stem sits at half that reduced width.
  EXPECT_NEAR(flags[0].x + w / 2, ColumnX() + 0.65 * w / 2, 8);
  auto slashes = screen.GlyphsOf(154);
  ASSERT_EQ(slashes.size(), 1u);
  EXPECT_NEAR(slashes[0].x, flags[0].x, 8) << "the slash sits on the stem";
  EXPECT_TRUE(Stems(screen).empty());
}

TEST_F(ChordColumn, VoiceOneIsStemDownEvenHighOnTheStaff) {
  Note(kCol, 15, 0, 12, 1, 0);
  Draw(15);
  auto stems = Stems(screen);
  ASSERT_EQ(stems.size(), 1u);
  EXPECT_DOUBLE_EQ(stems[0].x1, ColumnX() - kW / 2);
  // Six rows down from row 15 give the usual 360 twips, although the cell itself is marked stem
  // up.
  EXPECT_DOUBLE_EQ(stems[0].y1, YFromRowLine(21, 0));
  EXPECT_DOUBLE_EQ(stems[0].y2, YFromRowLine(15, 0));
}

TEST_F(ChordColumn, SmallNoteStemsAreShorter) {
  Note(kCol, 23, 0, 12, 3);
  Draw(23);
  auto stems = Stems(screen);
  ASSERT_EQ(stems.size(), 1u);
  // Seven rows of 60 twips scaled by 0.65 are 273, and the usual 60 taken off leaves 213.
  EXPECT_NEAR(stems[0].y1 - stems[0].y2, 213, 1e-9);
}

TEST_F(ChordColumn, CrossLineNoteIsDrawnOnTheLineAboveWithACircleAtItsOwnPlace) {
  Note(kCol, 23, 1, 12).CrossLineMark = 99;
  DrawCellOnce(1, kCol, 23, 1);
  auto heads = screen.GlyphsOf(141);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_NEAR(CentreY(heads[0]), YFromRowLine(23, 0), 8);
  ASSERT_EQ(screen.circles.size(), 1u);
  EXPECT_DOUBLE_EQ(screen.circles[0].y, YFromRowLine(23, 1));
  EXPECT_DOUBLE_EQ(screen.circles[0].radius, 30);
  auto stems = Stems(screen);
  ASSERT_EQ(stems.size(), 1u);
  EXPECT_DOUBLE_EQ(stems[0].y1, YFromRowLine(23, 0));
  EXPECT_DOUBLE_EQ(stems[0].y2, YFromRowLine(16, 0) + 60);

  // Hidden control symbols: no circle.
  screen.Clear();
  LastDrawnCell = DrawnCell{-1, -1, -1};
  // With this setting on, the circle left at the note's stored place must disappear.
  Sz(922) = 1;
  DrawCellOnce(1, kCol, 23, 1);
  EXPECT_TRUE(screen.circles.empty());
}

TEST_F(ChordColumn, CrossLineMarkOfAnUnknownKindKeepsTheNoteAtHome) {
  Note(kCol, 23, 1, 12).CrossLineMark = 50;
  DrawCellOnce(1, kCol, 23, 1);
  auto heads = screen.GlyphsOf(141);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_NEAR(CentreY(heads[0]), YFromRowLine(23, 1), 8);
  EXPECT_TRUE(screen.circles.empty());
}

TEST_F(ChordColumn, PrintDrawsCharactersOnTheOutputTargetOnly) {
  NotesTestSurface printer(true, 1);  // 1440 dpi: one twip per dot
  OutputTarget = &printer;
  PrintFlag = 1;
  Note(kCol, 23, 0, 12);
  Draw(23);
  EXPECT_TRUE(screen.glyphs.empty());
  auto heads = printer.GlyphsOf(141);
  ASSERT_EQ(heads.size(), 1u);
  const double w = NotesTestSurface::kCharWidth;
  // The column is rounded to a dot before half the width is taken off and the result rounded
  // again. Expecting a single rounding could miss by a dot.
  EXPECT_DOUBLE_EQ(heads[0].x, std::round(std::round(ColumnX()) - w / 2));
  EXPECT_DOUBLE_EQ(heads[0].y, YFromRowLine(23, 0) - NotesTestSurface::kCharHeight / 2);
  EXPECT_EQ(heads[0].font, "Tvfontw1");
  auto stems = Stems(printer);
  ASSERT_EQ(stems.size(), 1u);
  // The stem stands where the window's head ends, not the printer's.
  EXPECT_DOUBLE_EQ(stems[0].x1, ColumnX() + kW / 2);
  EXPECT_DOUBLE_EQ(stems[0].y1 - stems[0].y2, 360);
  // The stem is as thick as the stems the music font gives flagged notes:
  // 0.72 points at 1440 dpi are 14 pixels, whether or not the staff lines
  // are printed bold; then the pen goes back.
  const int stem = static_cast<int>(std::lround(MusicStemThickness(20) * 1440 / 72));
  EXPECT_EQ(stem, 14);
  EXPECT_EQ(stems[0].width, stem);
  EXPECT_EQ(printer.DrawWidth, 1);

  printer.Clear();
  LastDrawnCell = DrawnCell{-1, -1, -1};
  // Bold staff lines are switched on, and the stem width must come out the same as before.
  Sz(1192) = 1;
  Draw(23);
  ASSERT_EQ(Stems(printer).size(), 1u);
  EXPECT_EQ(Stems(printer)[0].width, stem);
  // The printer surface is local to this test, so the target has to return to the fixture's own
  // surface before it goes out of scope.
  OutputTarget = &output;
}

// The flag glyph of a single flagged note carries its stem, also beside a
// rest of its voice: no stem line is drawn over it, on the window or on
// paper.
TEST_F(ChordColumn, FlaggedNoteBesideARestGetsNoStemLineOverItsFlag) {
  Note(kCol, 23, 0, 24);
  Note(kCol, 27, 0, 24).音符头 = 2;
  Draw(23);
  EXPECT_TRUE(Stems(screen).empty());
  EXPECT_EQ(screen.GlyphsOf(135).size(), 1u);

  // The same check is repeated on the output surface, after resetting the last drawn cell so that
  // the second call starts afresh.
  LastDrawnCell = DrawnCell{-1, -1, -1};
  PrintFlag = 1;
  Draw(23);
  EXPECT_TRUE(Stems(output).empty());
  EXPECT_EQ(output.GlyphsOf(135).size(), 1u);
}

TEST_F(ChordColumn, PrintedCrossLineNoteHasNoCircle) {
  PrintFlag = 1;
  Note(kCol, 23, 1, 12).CrossLineMark = 99;
  DrawCellOnce(1, kCol, 23, 1);
  // The circle is a mark for the window; when printing, neither surface may receive it.
  EXPECT_TRUE(output.circles.empty());
  EXPECT_TRUE(screen.circles.empty());
}

TEST_F(ChordColumn, RepeatedCallIsSkippedOnlyAfterARowZeroCall) {
  Note(kCol, 0, 0, 12);
  Note(kCol, 5, 0, 12);
  Draw(0);
  const size_t drawn = screen.glyphs.size();
  EXPECT_GT(drawn, 0u);
  // The first call drew both notes of the column, and the remembered row 0 is what makes this call
  // return without drawing.
  Draw(5);  // same column and line after a row-0 call: skipped
  EXPECT_EQ(screen.glyphs.size(), drawn);
  EXPECT_EQ(LastDrawnCell.row, 0);
  // With a remembered row other than 0 the repeat is not recognised, so the whole column is drawn
  // again and the glyph count doubles.
  LastDrawnCell.row = 5;
  Draw(5);
  EXPECT_EQ(screen.glyphs.size(), 2 * drawn);
}

}  // namespace
