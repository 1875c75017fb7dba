#include <gtest/gtest.h>

#include "notation/palette_symbols.h"
#include "app/init_defaults.h"
#include "render_fixture.h"
#include "drawing/pass_cell.h"

namespace {

struct PaletteSymbolsTest : DrawingTest {
  // Chars of a font on a surface.
  static std::vector<DrawOp> CharsOf(const TestRecordingSurface& s, const std::string& font, int code) {
    std::vector<DrawOp> found;
    for (const DrawOp& op : s.ops)
      if (op.kind == DrawOp::kChar && op.font == font && op.code == code) found.push_back(op);
    return found;
  }
  static int CharsInFont(const TestRecordingSurface& s, const std::string& font) {
    int n = 0;
    for (const DrawOp& op : s.ops)
      if (op.kind == DrawOp::kChar && op.font == font) ++n;
    return n;
  }
  double CellX(int c) const { return vb::CLng(X(c, 0)); }
  double CellY(int r) const { return vb::CLng(Y(r, 0)); }
};

TEST_F(PaletteSymbolsTest, FontSymbolsDrawTheirSetsCharacterCentredOnTheCell) {
  struct Case {
    int code;
    const char* font;
    int character;
  };
  const std::vector<Case> cases = {
      {1021, "Tvfontw2", 34}, {1100, "Tvfontw2", 113}, {1240, "Tvfontw2", 253},
      {1533, "Tvfontw3", 34}, {1600, "Tvfontw3", 101}, {1752, "Tvfontw3", 253},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    win.ops.clear();
    Put(20, 15, 0, c.code);
    RedrawScore(0, 0, 0, 0);
    const auto drawn = CharsOf(win, c.font, c.character);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].size, 20);  // Zoom x the size of text style 5
    // Centred: the test surface's characters are 10 twips per point wide
    // and 20 high.
    EXPECT_NEAR(drawn[0].x1, CellX(20) - 100, 15);
    EXPECT_NEAR(drawn[0].y1, CellY(15) - 200, 15);
    EXPECT_EQ(CursorSprite.OffsetX, 0);
    EXPECT_EQ(CursorSprite.OffsetY, 0);
  }
}

// A code whose character lies beyond a font's 256 characters (only a
// damaged file holds one) draws nothing rather than another character.
TEST_F(PaletteSymbolsTest, CodesBeyondTheFontsCharactersDrawNothing) {
  Put(20, 15, 0, 1300);  // character 313 of the Chinese set
  Put(22, 15, 0, 1800);  // character 301 of the Western set
  Put(24, 15, 0, 1242);  // character 255, the last one
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(CharsInFont(win, "Tvfontw2"), 1);
  EXPECT_EQ(CharsInFont(win, "Tvfontw3"), 0);
  EXPECT_EQ(CharsOf(win, "Tvfontw2", 255).size(), 1u);
}

TEST_F(PaletteSymbolsTest, TableSymbolsCopyTheirTableGlyphWithItsOffsets) {
  SymbolGlyphTables.Glyph(105) = 62;
  SymbolGlyphTables.OffsetX(105) = 3;
  SymbolGlyphTables.OffsetY(105) = 7;
  SymbolGlyphTables.Glyph(108) = 64;
  SymbolGlyphTables.OffsetX(108) = 4;
  SymbolGlyphTables.OffsetY(108) = 9;
  Put(20, 15, 0, 1005);
  RedrawScore(0, 0, 0, 0);
  auto copied = win.Chars(62);
  ASSERT_EQ(copied.size(), 1u);
  // Shifted by nothing: the glyph's 10 x 20 pixel rectangle centred on the cell.
  EXPECT_DOUBLE_EQ(copied[0].x1, vb::CLng(CellX(20) / 15 - 5) * 15.0);
  EXPECT_DOUBLE_EQ(copied[0].y1, vb::CLng(CellY(15) / 15 - 10) * 15.0);
  EXPECT_EQ(CursorSprite.OffsetX, 3);
  EXPECT_EQ(CursorSprite.OffsetY, 7);

  // The second set's table symbol: only its table glyph.
  SetUp();
  win.ops.clear();
  Put(20, 15, 0, 1520);
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(win.Chars(64).size(), 1u);
  EXPECT_EQ(CharsInFont(win, "Tvfontw3"), 0);
  EXPECT_EQ(CursorSprite.OffsetX, 4);
  EXPECT_EQ(CursorSprite.OffsetY, 9);
}

TEST_F(PaletteSymbolsTest, LargeCodaSignsArePrintedAboveTheCell) {
  SymbolGlyphTables.Glyph(116) = 83;
  SymbolGlyphTables.Glyph(117) = 84;
  struct Case {
    int code, character;
    float zoom;
    int print;
  };
  const std::vector<Case> cases = {{1016, 83, 1.0f, 0}, {1017, 84, 1.0f, 0}, {1016, 83, 0.8f, 0}, {1016, 83, 1.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.zoom << " " << c.print);
    SetUp();
    win.ops.clear();
    out.ops.clear();
    Zoom = c.zoom;
    PrintFlag = c.print;
    // Over the staff, its ink clear of the top line: it stays there.
    Put(20, 13, 0, c.code);
    RedrawScore(0, 0, 0, 0);
    const TestRecordingSurface& s = c.print ? out : win;
    const auto drawn = s.Chars(c.character);
    ASSERT_EQ(drawn.size(), 1u);  // printed once, not also copied from the atlas
    EXPECT_EQ(drawn[0].font, "Tvfontw1");
    EXPECT_FLOAT_EQ(drawn[0].size, 30 * c.zoom);
    EXPECT_DOUBLE_EQ(drawn[0].x1, vb::CLng(X(20, 0)));
    EXPECT_DOUBLE_EQ(drawn[0].y1, vb::CLng(Y(13, 0)) - 835);
  }
}

TEST_F(PaletteSymbolsTest, FermataCellCopiesGlyph56) {
  Put(20, 10, 0, 141);
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(win.Chars(56).size(), 1u);
  EXPECT_EQ(CursorSprite.OffsetX, 5);
  EXPECT_EQ(CursorSprite.OffsetY, 4);
}

TEST_F(PaletteSymbolsTest, PictureMarksShowTheirLabelOnlyWhileControlSymbolsShow) {
  Put(20, 10, 0, 75);
  RedrawScore(0, 0, 0, 0);
  auto labels = win.Prints("图");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_DOUBLE_EQ(labels[0].x1, CellX(20) - 60);
  EXPECT_DOUBLE_EQ(labels[0].y1, CellY(10) - 100);
  EXPECT_EQ(labels[0].font, TextFont);

  win.ops.clear();
  Sz(922) = 1;
  RedrawScore(0, 0, 0, 0);
  EXPECT_TRUE(win.Prints("图").empty());
}

TEST_F(PaletteSymbolsTest, PictureMarks70And71SpanToTheHeadColumnExceptInColumnZero) {
  Sz(922) = 1;
  RedrawScore(0, 0, 0, 0);
  const size_t lines = win.Of(DrawOp::kLine).size();
  const size_t curves = win.Of(DrawOp::kBezier).size();

  win.ops.clear();
  Put(10, 20, 0, 71).音符头 = 16;
  Put(12, 30, 0, 70).音符头 = 18;
  RedrawScore(0, 0, 0, 0);
  EXPECT_GT(win.Of(DrawOp::kLine).size(), lines);
  EXPECT_GT(win.Of(DrawOp::kBezier).size(), curves);

  SetUp();
  win.ops.clear();
  Sz(922) = 1;
  Put(0, 20, 0, 71).音符头 = 16;
  Put(0, 30, 0, 70).音符头 = 18;
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(win.Of(DrawOp::kLine).size(), lines);
  EXPECT_EQ(win.Of(DrawOp::kBezier).size(), curves);
}

TEST_F(PaletteSymbolsTest, SystemStartAndKind250LeftOffAFilteredPrintedLine) {
  // While printing with the filter box checked, the bar kinds 250 and 252 of
  // a line marked 2 in its system-start cell are not drawn; other kinds are.
  auto printedOps = [&](int kind, int filter) {
    SetUp();
    out.ops.clear();
    Sz(1190) = static_cast<Single>(filter);
    Cells(FirstColumn - 1, 45, 1).Velocity = 2;
    if (kind) Put(30, 45, 1, kind);
    PrintFlag = 1;
    RedrawScore(0, 0, 0, 0);
    return out.ops.size();
  };
  EXPECT_EQ(printedOps(250, 0), printedOps(0, 0));
  EXPECT_GT(printedOps(242, 0), printedOps(0, 0));
  EXPECT_GT(printedOps(250, 1), printedOps(0, 1));
  // The system-start bars themselves: drawn for the other lines only.
  const size_t filtered = printedOps(0, 0);
  SetUp();
  out.ops.clear();
  Sz(1190) = 0;
  PrintFlag = 1;
  RedrawScore(0, 0, 0, 0);
  EXPECT_GT(out.ops.size(), filtered);
}

}  // namespace
