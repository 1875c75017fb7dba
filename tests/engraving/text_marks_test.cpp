/*
 * Tests how DrawTextMarkCell draws free texts, single-glyph marks and grace-note marks, and how
 * free texts are stored. A test puts symbol codes into the grid with Put, selects a cell with At
 * and then draws; At has to come before the call because the cell and its point are taken from
 * Pass. Results are read from the surfaces win and out, and from the state a call leaves behind,
 * such as CurrentGlyph, CursorSprite and GraceNoteList. The final test runs the whole page pass
 * instead, to show that it reaches the same drawings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engraving/text_marks.h"
#include "notation/grace_notes.h"
#include "render_fixture.h"
#include "drawing/pass_cell.h"

namespace {

struct TextMarksTest : DrawingTest {
  // Makes (c, r, line 0) the pass's current cell at the point (x, y).
  void At(int c, int r, int x = 1000, int y = 2000) {
    Pass.Column = c;
    Pass.Row = r;
    Pass.Line = 0;
    Pass.Shown = 0;
    Pass.Part = 0;
    Pass.X = x;
    Pass.Y = y;
  }
  // Returns the printed texts in drawing order whatever they say, where Prints picks out one given
  // text.
  std::vector<DrawOp> Texts(const TestRecordingSurface& s) const { return s.Of(DrawOp::kPrint); }
};

// --- free texts ---------------------------------------------------------------

struct FreeTextSizeCase {
  float zoom;
  int printFlag;
  // Written to Sz(922); the value 1 suppresses the circle on the screen.
  float sz922;
  // Expected point size for a 12 point text: at zoom 0.8 the product is 9.6, which is drawn as 10.
  double size;
  bool circle;
};

// WithParamInterface adds GetParam to a fixture that already derives from the test base class.
class FreeTextSize : public TextMarksTest, public ::testing::WithParamInterface<FreeTextSizeCase> {};

TEST_P(FreeTextSize, SizeScalesWithZoomAndCircleOnlyOnScreenWithControlsShown) {
  const FreeTextSizeCase& k = GetParam();
  Zoom = k.zoom;
  PrintFlag = k.printFlag;
  Sz(922) = k.sz922;
  Put(10, 11, 0, 90).文本串 = ComposeFreeText("乐", "宋体", false, false, 12);
  At(10, 11);
  DrawTextMarkCell();

  TestRecordingSurface& target = k.printFlag == 1 ? out : win;
  TestRecordingSurface& other = k.printFlag == 1 ? win : out;
  auto prints = target.Prints("乐");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].size, k.size);
  EXPECT_EQ(prints[0].font, "宋体");
  // Centred on the cell point by the width and height of "1".
  EXPECT_DOUBLE_EQ(prints[0].x1, 1000 - k.size * 10 / 2);
  // The recorder makes text 20 twips high per point, so 12 points give a height of 240 and a top
  // edge of 2000 - 120 = 1880.
  EXPECT_DOUBLE_EQ(prints[0].y1, 2000 - k.size * 20 / 2);
  EXPECT_TRUE(other.Of(DrawOp::kPrint).empty());

  auto circles = win.Of(DrawOp::kCircle);
  EXPECT_TRUE(out.Of(DrawOp::kCircle).empty());
  if (k.circle) {
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].x1, 1000);
    EXPECT_EQ(circles[0].y1, 2000);
    // The recorder keeps a circle's radius in x2.
    EXPECT_EQ(circles[0].x2, 60);
  } else {
    EXPECT_TRUE(circles.empty());
  }
}

// The last two cases leave sz922 at 0 and still expect no circle, so there it is printing that
// drops it.
INSTANTIATE_TEST_SUITE_P(Cases, FreeTextSize,
                         ::testing::Values(FreeTextSizeCase{1.0f, 0, 0, 12, true},
                                           FreeTextSizeCase{0.8f, 0, 0, 10, true},
                                           FreeTextSizeCase{0.8f, 0, 1, 10, false},
                                           FreeTextSizeCase{1.0f, 1, 0, 12, false},
                                           FreeTextSizeCase{0.8f, 1, 0, 10, false}));

TEST_F(TextMarksTest, FreeTextFontIsResetAfterwards) {
  Zoom = 0.8f;
  Put(10, 11, 0, 90).文本串 = ComposeFreeText("x", "黑体", true, true, 14);
  At(10, 11);
  DrawTextMarkCell();
  EXPECT_EQ(win.Prints("x").size(), 1u);
  // The size left behind is 9 * 0.8 = 7.2 and is not rounded, unlike the size used for the text
  // itself.
  EXPECT_FLOAT_EQ(win.FontSize, 9 * 0.8f);
  EXPECT_FALSE(win.FontBold);
  EXPECT_FALSE(win.FontItalic);

  PrintFlag = 1;
  win.FontBold = true;
  DrawTextMarkCell();
  EXPECT_EQ(out.Prints("x").size(), 1u);
  EXPECT_FALSE(out.FontBold);
  EXPECT_FALSE(out.FontItalic);
  EXPECT_TRUE(win.FontBold);  // the window is not touched while a page is drawn
}

TEST_F(TextMarksTest, FreeTextBeginningWithSeparatorDrawsNothing) {
  Put(10, 11, 0, 90).文本串 = "~宋体~False~False~12~";
  At(10, 11);
  // Bold is set beforehand so that the last check proves the font is reset even when the text part
  // is empty and nothing is drawn.
  win.FontBold = true;
  DrawTextMarkCell();
  EXPECT_TRUE(win.ops.empty());
  EXPECT_TRUE(out.ops.empty());
  EXPECT_FALSE(win.FontBold);
}

struct BreakCase {
  int breaks;
  int pieces;
};

class FreeTextBreaks : public TextMarksTest, public ::testing::WithParamInterface<BreakCase> {};

// With 11 breaks all 12 pieces are drawn. With 12 breaks the text has 13 pieces, but drawing stops
// after p0 to p10, so one piece fewer appears than with 11 breaks.
TEST_P(FreeTextBreaks, PiecesStandOneLineHeightApartAndStopAfterEleven) {
  std::string text = "p0";
  for (int j = 1; j <= GetParam().breaks; ++j) text += "\r\np" + std::to_string(j);
  Put(10, 11, 0, 90).文本串 = text + "~宋体~False~False~12~";
  At(10, 11);
  DrawTextMarkCell();
  auto prints = Texts(win);
  ASSERT_EQ(static_cast<int>(prints.size()), GetParam().pieces);
  // Line height at 12 points is 240, so p0 starts at 1880, p1 at 2120 and p2 at 2360.
  const double h = 12 * 20;
  for (int j = 0; j < GetParam().pieces; ++j) {
    EXPECT_EQ(prints[j].text, "p" + std::to_string(j));
    // The pieces share one left edge, set back by half the width of "1" (120 / 2), so a longer
    // piece such as "p10" is not centred by its own width.
    EXPECT_DOUBLE_EQ(prints[j].x1, 1000 - 60);
    EXPECT_DOUBLE_EQ(prints[j].y1, 2000 - h / 2 + j * h);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeTextBreaks,
                         ::testing::Values(BreakCase{0, 1}, BreakCase{1, 2}, BreakCase{2, 3}, BreakCase{11, 12},
                                           BreakCase{12, 11}));

TEST_F(TextMarksTest, TildeInFreeTextComesBackAsTyped) {
  const std::string typed = "~a~~b~";
  Put(10, 11, 0, 90).文本串 = ComposeFreeText(typed, "宋体", false, false, 12);
  // The first tilde in the stored text must be the separator right after the encoded field; an
  // earlier one would cut the text short and shift the font, flags and size.
  EXPECT_EQ(Cells(10, 11, 0).文本串.find('~'), EncodeFreeTextField(typed).size());
  At(10, 11);
  DrawTextMarkCell();
  auto prints = win.Prints(typed);
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].size, 12);
  EXPECT_EQ(prints[0].font, "宋体");
  // No message means the fields after the text were still found in their places.
  EXPECT_TRUE(Boxes().shown.empty());
}

TEST(FreeTextField, EncodeDecodeRoundTripAndOldTextsReadUnchanged) {
  for (std::string typed : {"", "~", "a~b", "~~", "\x1B", "\x1Bt", "x\x1B~\x1B\x1B", "音乐~\r\n~"}) {
    const std::string stored = EncodeFreeTextField(typed);
    EXPECT_EQ(stored.find('~'), std::string::npos) << typed;
    EXPECT_EQ(DecodeFreeTextField(stored), typed);
    EXPECT_EQ(FreeTextShown(ComposeFreeText(typed, "宋体", true, false, 10.5)), typed);
  }
  // Texts stored without the encoding must decode to themselves, including ones with backslashes,
  // backticks or line breaks.
  for (std::string old : {"plain", "C:\\dir\\", "50% `t` \\t", "自由文本\r\n第二行"})
    EXPECT_EQ(DecodeFreeTextField(old), old);
  EXPECT_EQ(FreeTextShown("自由文本~宋体~False~False~12~"), "自由文本");
  EXPECT_EQ(ComposeFreeText("a", "宋体", true, false, 12), "a~宋体~True~False~12~");
}

TEST_F(TextMarksTest, MissingFontShowsMessageFallsBackAndStillDraws) {
  Put(10, 11, 0, 90).文本串 = "abc~No Such Font Family~False~False~12~";
  At(10, 11);
  DrawTextMarkCell();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  // With position 0, rfind can match only at the start, so this checks how the message begins and
  // leaves the rest open.
  EXPECT_EQ(Boxes().shown[0].prompt.rfind("无法找到相关字体，", 0), 0u);
  auto prints = win.Prints("abc");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].font, DefaultNoteFont);
  EXPECT_EQ(prints[0].size, 12);
}

TEST_F(TextMarksTest, UnreadableFlagOrSizeShowsMessageAndGoesOn) {
  Put(10, 11, 0, 90).文本串 = "abc~宋体~maybe~False~big~";
  // 11 differs from the usual 12 of these texts, so the size check shows that an unreadable size
  // leaves the surface's own size in force.
  win.FontSize = 11;
  At(10, 11);
  DrawTextMarkCell();
  // One message for "maybe" and one for "big"; neither stops the drawing.
  EXPECT_EQ(Boxes().shown.size(), 2u);
  auto prints = win.Prints("abc");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].size, 11);
  // The stored font name is a usable one, yet the font still falls back to the default when other
  // fields cannot be read.
  EXPECT_EQ(prints[0].font, DefaultNoteFont);
}

// --- single-glyph marks ---------------------------------------------------------

struct MarkCase {
  int code, row, glyph;
  int spriteX, spriteY;  // -1: unchanged
};

class SingleGlyphMark : public TextMarksTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(SingleGlyphMark, DrawsItsGlyphWithItsSpriteOffsets) {
  const MarkCase& k = GetParam();
  Put(10, k.row, 0, k.code);
  At(10, k.row);
  // 77 is not an expected offset in any case, so an untouched value can be told from a written
  // one.
  CursorSprite.OffsetX = CursorSprite.OffsetY = 77;
  DrawTextMarkCell();
  EXPECT_EQ(CurrentGlyph, k.glyph);
  EXPECT_EQ(win.Chars(k.glyph).size(), 1u);
  EXPECT_EQ(CursorSprite.OffsetX, k.spriteX < 0 ? 77 : k.spriteX);
  EXPECT_EQ(CursorSprite.OffsetY, k.spriteY < 0 ? 77 : k.spriteY);
}

// Codes 127 and 129 choose their glyph by row: 127 gives 97 on row 16 and 82 on row 30, while 129
// gives 82 on row 16 and 98 on row 30.
INSTANTIATE_TEST_SUITE_P(Cases, SingleGlyphMark,
                         ::testing::Values(MarkCase{91, 11, 78, -1, -1}, MarkCase{96, 11, 109, -1, -1},
                                           MarkCase{100, 11, 88, 2, 2}, MarkCase{103, 11, 90, 3, 3},
                                           MarkCase{105, 11, 87, 4, 1}, MarkCase{127, 16, 97, 3, 5},
                                           MarkCase{127, 30, 82, 3, 5}, MarkCase{129, 16, 82, 3, 5},
                                           MarkCase{129, 30, 98, 3, 5}, MarkCase{135, 11, 82, 3, 5},
                                           MarkCase{137, 11, 97, 3, 5}));

TEST_F(TextMarksTest, OctaveMarksOnRowThirtyJoinTheNextAndRowSixteenHasNoLine) {
  Put(10, 30, 0, 127);
  Put(20, 30, 0, 127);
  At(10, 30);
  DrawTextMarkCell();
  auto lines = win.Of(DrawOp::kLine);
  ASSERT_EQ(lines.size(), 1u);
  // The line begins one column after the mark at column 10, leaving room for its glyph, and ends
  // at the column of the next mark.
  EXPECT_DOUBLE_EQ(lines[0].x1, X(11, 0));
  EXPECT_DOUBLE_EQ(lines[0].x2, X(20, 0));
  EXPECT_DOUBLE_EQ(lines[0].y1, Y(30, 0));
  EXPECT_EQ(win.Chars(82).size(), 1u);

  win.ops.clear();
  At(20, 30);
  DrawTextMarkCell();  // no later sign: glyph only
  EXPECT_TRUE(win.Of(DrawOp::kLine).empty());
  EXPECT_EQ(win.Chars(82).size(), 1u);

  win.ops.clear();
  Put(10, 16, 0, 127);
  // A later mark on the same row would be there to join, so the missing line is due to row 16
  // itself.
  Put(30, 16, 0, 129);
  At(10, 16);
  DrawTextMarkCell();
  EXPECT_TRUE(win.Of(DrawOp::kLine).empty());
  EXPECT_EQ(win.Chars(97).size(), 1u);
}

TEST_F(TextMarksTest, PercussionClefMarkSetsOffsetOtherPartsNothing) {
  Put(10, 30, 0, 123);
  At(10, 30);
  // These values are preset so that the first call can be shown to change none of them while
  // Sz(700) is not 1.
  ClefOffsets(0) = 5;
  CurrentGlyph = 120;
  CursorSprite.OffsetX = CursorSprite.OffsetY = 77;
  DrawTextMarkCell();
  EXPECT_EQ(ClefOffsets(0), 5);
  EXPECT_EQ(CurrentGlyph, 120);
  EXPECT_EQ(CursorSprite.OffsetX, 77);
  EXPECT_TRUE(win.ops.empty());

  Sz(700) = 1;
  DrawTextMarkCell();
  EXPECT_EQ(ClefOffsets(0), 8);
  EXPECT_EQ(win.Chars(82).size(), 1u);
  EXPECT_EQ(CursorSprite.OffsetX, 1);
  EXPECT_EQ(CursorSprite.OffsetY, 8);
}

TEST_F(TextMarksTest, LinkedGroupMembersDrawTheLastGlyphAndTheLastOneStoresItsCell) {
  Put(10, 11, 0, 100);
  Put(10, 14, 0, -3);
  Put(10, 17, 0, -2);
  // The order matters: codes -3 and -2 name no glyph of their own and repeat the one drawn before
  // them, so the cell with code 100 has to come first.
  for (int r : {11, 14, 17}) {
    At(10, r);
    DrawTextMarkCell();
  }
  EXPECT_EQ(win.Chars(88).size(), 3u);
  // Sz(34), Sz(35) and Sz(36) take the column, row and line of the group's closing cell, the one
  // with code -2.
  EXPECT_EQ(Sz(34), 10);
  EXPECT_EQ(Sz(35), 17);
  EXPECT_EQ(Sz(36), 0);
}

// --- grace-note marks -------------------------------------------------------------

TEST_F(TextMarksTest, GraceMarkBeforeGathersFirstTwoNotes) {
  // The mark at column 10, row 20 is read together with its neighbours. Row 21 below it gives
  // duration kind 64 for both notes, column 9 holds the first note's head and, one row higher, its
  // octave mark 60, and column 11 holds the second note's head.
  Put(10, 20, 0, 93);
  Put(10, 21, 0, 64);
  Put(9, 21, 0, 1).音符头 = 1;
  Put(9, 20, 0, 60);
  Put(11, 21, 0, 1).音符头 = 2;
  At(10, 20);
  DrawTextMarkCell();
  EXPECT_EQ(CurrentGlyph, 72);
  EXPECT_EQ(GraceNoteList.Mode, 2);
  // Count is the index of the last entry, not the number of notes, so two notes give 1.
  EXPECT_EQ(GraceNoteList.Count, 1);
  EXPECT_EQ(GraceNoteList.Items[0].NoteHead, 1);
  EXPECT_EQ(GraceNoteList.Items[0].OctaveMark, 60);
  EXPECT_EQ(GraceNoteList.Items[0].DurationKind, 64);
  EXPECT_EQ(GraceNoteList.Items[1].NoteHead, 2);
  EXPECT_EQ(GraceNoteList.Items[1].DurationKind, 64);
  EXPECT_EQ(win.Prints("1").size(), 1u);
  EXPECT_EQ(win.Prints("2").size(), 1u);
  // The glyph stays for later cells; the mark draws none of its own.
  EXPECT_TRUE(win.Chars(72).empty());
}

TEST_F(TextMarksTest, GraceMarkWithoutNoteBeforeDrawsNothingAndKeepsTheList) {
  Put(10, 20, 0, 93);
  Put(9, 21, 0, 1).音符头 = 4;
  At(10, 20);
  DrawTextMarkCell();
  // Note heads 1, 2 and 4 print as the digits 1, 2 and 3, so head 4 appears as "3".
  ASSERT_EQ(win.Prints("3").size(), 1u);
  const int count = GraceNoteList.Count;

  win.ops.clear();
  Put(30, 20, 0, 92);
  Put(30, 21, 0, 65);
  Put(31, 21, 0, 1).音符头 = 8;  // after the note only: not gathered
  At(30, 20);
  DrawTextMarkCell();
  // The glyph is still set although the mark draws nothing, but the list keeps mode 2 and the note
  // from the first mark.
  EXPECT_EQ(CurrentGlyph, 73);
  EXPECT_TRUE(win.ops.empty());
  EXPECT_EQ(GraceNoteList.Mode, 2);
  EXPECT_EQ(GraceNoteList.Count, count);
  EXPECT_EQ(GraceNoteList.Items[0].NoteHead, 4);
}

// Three notes are in the grid, the third in row 19 above the mark. An entry for a fourth is added
// all the same because the second note exists, so Count reaches 3 while entry 3 has head 0 and
// only three digits are printed.
TEST_F(TextMarksTest, FourthGraceNoteTakenOnSecondsTestEndsGroupWhenEmpty) {
  Put(10, 20, 0, 92);
  Put(9, 21, 0, 1).音符头 = 1;
  Put(11, 21, 0, 1).音符头 = 2;
  Put(9, 19, 0, 1).音符头 = 4;
  At(10, 20);
  DrawTextMarkCell();
  EXPECT_EQ(GraceNoteList.Mode, 1);
  EXPECT_EQ(GraceNoteList.Count, 3);
  EXPECT_EQ(GraceNoteList.Items[3].NoteHead, 0);
  EXPECT_EQ(Texts(win).size(), 3u);
}

}  // namespace

namespace {

TEST_F(TextMarksTest, PagePassHandsTextAndMarksToTheirDrawings) {
  Put(10, 11, 1, 90).文本串 = ComposeFreeText("标~记", "宋体", false, false, 12);
  Put(10, 30, 1, 127);
  Put(15, 30, 1, 129);
  CurrentGlyph = 120;
  RedrawScore(0, 0, 0, 0);
  auto text = win.Prints("标~记");
  ASSERT_EQ(text.size(), 1u);
  // The pass hands over a whole-number cell point, so X is rounded before the 60 for half the
  // width of "1" is taken off.
  EXPECT_DOUBLE_EQ(text[0].x1, std::round(X(10, 1)) - 60);
  bool circle = false;
  // A page pass may draw other circles too, so the expected one is searched for instead of
  // counting them.
  for (const auto& c : win.Of(DrawOp::kCircle))
    circle = circle || (c.x1 == std::round(X(10, 1)) && c.y1 == std::round(Y(11, 1)) && c.x2 == 60);
  EXPECT_TRUE(circle);
  // The mark 127 at column 10 is joined to the 129 at column 15, so a different code on the row
  // can also end the line. Its ends are compared with unrounded coordinates, unlike the circle's.
  bool dotted = false;
  for (const auto& l : win.Of(DrawOp::kLine))
    dotted = dotted || (l.x1 == X(11, 1) && l.x2 == X(15, 1) && l.y1 == Y(30, 1) && l.y2 == Y(30, 1));
  EXPECT_TRUE(dotted);
  EXPECT_EQ(CurrentGlyph, 120);  // the pass gives the tool glyph back
}

}  // namespace
