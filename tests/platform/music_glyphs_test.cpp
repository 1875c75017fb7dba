#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "platform/surfaces.h"
#include "platform/image_surface.h"
#include "platform/music_glyphs.h"

namespace {

// The number of dark pixels of a picture row between two columns.
int InkInRow(const QImage& img, int y, int x0, int x1) {
  int n = 0;
  for (int x = x0; x <= x1; ++x)
    if (qGray(img.pixel(x, y)) < 128) ++n;
  return n;
}

// First and last picture rows holding dark pixels between two columns.
std::pair<int, int> InkRows(const QImage& img, int x0, int x1) {
  int top = -1, bottom = -1;
  for (int y = 0; y < img.height(); ++y)
    if (InkInRow(img, y, x0, x1) > 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  return {top, bottom};
}

// Draws glyph `code` of the first music font at `size` points on a fresh
// picture with its cell centred on pixel (cx, cy); returns the picture.
QImage DrawCentred(int code, double size, int cx, int cy, int w = 300, int h = 300) {
  ImageSurface s(w, h);
  MusicGlyph g = LookupMusicGlyph(1, code, size);
  // Points to twips: 20 per point.
  s.DrawMusicChar("Tvfontw1", code, size, cx * 15.0 - g.width * 20 / 2, cy * 15.0 - g.height * 20 / 2);
  return s.Image();
}

// The ink box of an Emmentaler glyph in font units, read from the font file.
QRectF FontGlyphBox(const char* name) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  QRectF box;
  if (FT_Init_FreeType(&lib) != 0) return box;
  if (FT_New_Face(lib, EmmentalerFontPath().c_str(), 0, &face) == 0) {
    const FT_UInt index = FT_Get_Name_Index(face, const_cast<FT_String*>(name));
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
      FT_BBox b;
      FT_Outline_Get_CBox(&face->glyph->outline, &b);
      box = QRectF(QPointF(b.xMin, -b.yMax), QPointF(b.xMax, -b.yMin));
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return box;
}

}  // namespace

TEST(MusicGlyphs, FontNames) {
  EXPECT_EQ(MusicFontNumber("Tvfontw1"), 1);
  EXPECT_EQ(MusicFontNumber("Tvfontw2"), 2);
  EXPECT_EQ(MusicFontNumber("Tvfontw3"), 3);
  EXPECT_EQ(MusicFontNumber("宋体"), 0);
  EXPECT_EQ(MusicFontNumber("tvfontw1"), 0);
  ASSERT_FALSE(EmmentalerFontPath().empty()) << "Emmentaler (lilypond-fonts) is not installed";
}

// Every code of the table is built, from glyphs that Emmentaler has.
TEST(MusicGlyphs, EveryTableCodeResolvesToEmmentalerGlyphs) {
  const std::vector<int> codes = MusicGlyphCodes(1);
  ASSERT_FALSE(codes.empty());
  for (int code : codes) {
    for (const std::string& name : MusicGlyphSourceNames(1, code))
      EXPECT_TRUE(EmmentalerHasGlyph(name)) << code << " uses missing glyph " << name;
    MusicGlyph g = LookupMusicGlyph(1, code, 20);
    EXPECT_TRUE(g.found) << code;
    EXPECT_FALSE(g.outline.isEmpty()) << code;
    EXPECT_GT(g.width, 0) << code;
    // The ink stays inside the cell's height, so the atlas copy never clips it.
    const QRectF ink = g.outline.boundingRect();
    EXPECT_GE(ink.top(), 0) << code;
    EXPECT_LE(ink.bottom(), g.height) << code;
  }
  EXPECT_FALSE(EmmentalerHasGlyph("no.such.glyph"));
}

// The codes whose meaning the drawing rules rely on all have a glyph.
TEST(MusicGlyphs, NamedCodesHaveGlyphs) {
  const int named[] = {51,  52,  53,  54,  55,  56,  78,  79,  81,  82,  83,  84,  87,  88,  90,  91,  93,
                       96,  97,  98,  109, 114, 115, 116, 117, 118, 119, 120, 121, 128, 129, 130, 131, 132,
                       134, 135, 136, 137, 138, 140, 141, 142, 154, 155, 156, 157, 158, 159, 160, 161, 164,
                       165, 166, 167, 168, 187, 71,  72,  73,  74};
  for (int code : named) EXPECT_TRUE(HasMusicGlyph(1, code)) << code;
  // Head kinds 3..9 of the note-head toolbar (glyph 141 + kind).
  for (int kind = 3; kind <= 9; ++kind) EXPECT_TRUE(HasMusicGlyph(1, 141 + kind)) << kind;
  // Codes that nothing names have none.
  EXPECT_FALSE(HasMusicGlyph(1, 42));
  EXPECT_FALSE(HasMusicGlyph(1, 143));
  EXPECT_EQ(MusicGlyphWidth(1, 42, 20), 0.0);
}

// One cell height for every character of a font; the anchor in the middle;
// sizes scale everything alike.
TEST(MusicGlyphs, CellMetricsScaleWithSize) {
  MusicGlyph a = LookupMusicGlyph(1, 141, 20);
  MusicGlyph b = LookupMusicGlyph(1, 141, 16);
  EXPECT_DOUBLE_EQ(a.height, 60);
  EXPECT_DOUBLE_EQ(b.height, 48);
  EXPECT_DOUBLE_EQ(LookupMusicGlyph(1, 164, 20).height, 60);
  EXPECT_DOUBLE_EQ(a.staffSpace, 6);
  EXPECT_NEAR(b.width / a.width, 0.8, 1e-9);
  EXPECT_DOUBLE_EQ(a.anchor.x(), a.width / 2);
  EXPECT_DOUBLE_EQ(a.anchor.y(), a.height / 2);
  // A note head's cell is a stem's thickness narrower than the head, so
  // that stems drawn on its edges stand on the head's edge; the head is
  // about one staff space high, centred on the anchor.
  const QRectF head = a.outline.boundingRect();
  const double stem = 0.12 * a.staffSpace;
  EXPECT_NEAR(head.left(), -stem / 2, 0.05);
  EXPECT_NEAR(head.right(), a.width + stem / 2, 0.05);
  EXPECT_NEAR(head.center().y(), a.anchor.y(), 0.05);
  EXPECT_NEAR(head.height(), a.staffSpace, 0.15 * a.staffSpace);
}

// Flag glyphs carry the stem: its foot (the note) is the anchor and the stem
// stands on the cell's centre line.
TEST(MusicGlyphs, StemsStartAtTheAnchor) {
  for (int code : {134, 135, 136, 137, 138}) {
    MusicGlyph g = LookupMusicGlyph(1, code, 20);
    const QRectF ink = g.outline.boundingRect();
    // The longest flag may reach a little below the head's centre, beside it.
    EXPECT_GE(ink.bottom(), g.anchor.y() - 0.01) << code;
    EXPECT_LE(ink.bottom(), g.anchor.y() + 0.4 * g.staffSpace) << code;
    EXPECT_LT(ink.top(), g.anchor.y() - 3 * g.staffSpace) << code;
    EXPECT_TRUE(g.outline.contains(QPointF(g.anchor.x(), g.anchor.y() - g.staffSpace))) << code;
  }
  for (int code : {128, 129, 130, 131, 132}) {
    MusicGlyph g = LookupMusicGlyph(1, code, 20);
    const QRectF ink = g.outline.boundingRect();
    EXPECT_LE(ink.top(), g.anchor.y() + 0.01) << code;
    EXPECT_GE(ink.top(), g.anchor.y() - 0.4 * g.staffSpace) << code;
    EXPECT_GT(ink.bottom(), g.anchor.y() + 3 * g.staffSpace) << code;
    EXPECT_TRUE(g.outline.contains(QPointF(g.anchor.x(), g.anchor.y() + g.staffSpace))) << code;
  }
}

// The G clef drawn with its cell centred on a row has its curl on that row:
// the ink reaches 4.4 staff spaces above it and 2.3 below, and the row
// crosses the spiral several times.
TEST(MusicGlyphs, TrebleClefCurlSitsOnItsRow) {
  const int cy = 150;  // the row, in pixels
  QImage img = DrawCentred(164, 20, 150, cy);
  const double space = 8.0;  // 6 points at 96 dpi
  auto [top, bottom] = InkRows(img, 0, img.width() - 1);
  EXPECT_NEAR(top, cy - 4.40 * space, 2.0);
  EXPECT_NEAR(bottom, cy + 2.34 * space, 2.0);
  // Count the ink runs along the row: the spiral and the stem.
  int runs = 0;
  bool in = false;
  for (int x = 0; x < img.width(); ++x) {
    const bool dark = qGray(img.pixel(x, cy)) < 128;
    if (dark && !in) ++runs;
    in = dark;
  }
  EXPECT_GE(runs, 3);
}

// The F clef's dots stand around the line two staff spaces above its row;
// accidentals and note heads are centred on their row.
TEST(MusicGlyphs, ClefsHeadsAndAccidentalsStandOnTheirRows) {
  const int cy = 150;
  {
    MusicGlyph g = LookupMusicGlyph(1, 165, 20);
    const QRectF ink = g.outline.boundingRect();
    const double sp = g.staffSpace;
    const double line = g.anchor.y() - 2 * sp;
    const double dotX = ink.right() - 0.2 * sp;
    EXPECT_TRUE(g.outline.contains(QPointF(dotX, line - 0.5 * sp)));
    EXPECT_TRUE(g.outline.contains(QPointF(dotX, line + 0.5 * sp)));
    EXPECT_FALSE(g.outline.contains(QPointF(dotX, line)));
  }
  for (int code : {141, 51, 52, 55, 96}) {
    QImage img = DrawCentred(code, 20, 150, cy);
    auto [top, bottom] = InkRows(img, 0, img.width() - 1);
    EXPECT_NEAR((top + bottom) / 2.0, cy, 1.5) << code;
  }
}

// Heads, rests and clefs keep the font's own shapes: each is drawn in its
// glyph's proportions, at the size the font gives it beside its neighbours
// (heads and rests against the black head, clefs against the G clef); only
// the whole note is drawn a little narrower than the font's, about 1.4
// times as wide as the black head, as engraving sets it.
TEST(MusicGlyphs, HeadsRestsAndClefsKeepTheFontsProportions) {
  struct Case {
    int code;
    const char* name;
    int neighbour;
    const char* neighbourName;
  } cases[] = {
      {140, "noteheads.s1", 141, "noteheads.s2"}, {142, "noteheads.s0", 141, "noteheads.s2"},
      {155, "rests.0", 141, "noteheads.s2"},      {156, "rests.1", 141, "noteheads.s2"},
      {157, "rests.2", 141, "noteheads.s2"},      {158, "rests.3", 141, "noteheads.s2"},
      {159, "rests.4", 141, "noteheads.s2"},      {160, "rests.5", 141, "noteheads.s2"},
      {161, "rests.6", 141, "noteheads.s2"},      {165, "clefs.F", 164, "clefs.G"},
      {166, "clefs.C", 164, "clefs.G"},           {167, "clefs.percussion", 164, "clefs.G"},
      {168, "clefs.varpercussion", 164, "clefs.G"},
  };
  auto ink = [](int code) { return LookupMusicGlyph(1, code, 20).outline.boundingRect(); };
  auto aspect = [](const QRectF& r) { return r.width() / r.height(); };
  for (int code : {141, 164}) {
    const QRectF font = FontGlyphBox(code == 141 ? "noteheads.s2" : "clefs.G");
    ASSERT_FALSE(font.isEmpty()) << code;
    EXPECT_NEAR(aspect(ink(code)), aspect(font), 0.01 * aspect(font)) << code;
  }
  for (const Case& c : cases) {
    const QRectF font = FontGlyphBox(c.name), fontNeighbour = FontGlyphBox(c.neighbourName);
    ASSERT_FALSE(font.isEmpty()) << c.name;
    const QRectF drawn = ink(c.code), drawnNeighbour = ink(c.neighbour);
    EXPECT_NEAR(aspect(drawn), aspect(font), 0.01 * aspect(font)) << c.code;
    const double ratio = drawn.height() / drawnNeighbour.height();
    const double fontRatio = font.height() / fontNeighbour.height();
    if (c.code == 142) {
      EXPECT_GE(drawn.width() / drawnNeighbour.width(), 1.3);
      EXPECT_LE(drawn.width() / drawnNeighbour.width(), 1.5);
    } else {
      EXPECT_NEAR(ratio, fontRatio, 0.01 * fontRatio) << c.code;
    }
  }
}
