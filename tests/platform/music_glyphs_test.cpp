#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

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
// the ink reaches 4 staff spaces above it and 2.1 below, and the row crosses
// the spiral several times.
TEST(MusicGlyphs, TrebleClefCurlSitsOnItsRow) {
  const int cy = 150;  // the row, in pixels
  QImage img = DrawCentred(164, 20, 150, cy);
  const double space = 8.0;  // 6 points at 96 dpi
  auto [top, bottom] = InkRows(img, 0, img.width() - 1);
  EXPECT_NEAR(top, cy - 3.99 * space, 2.0);
  EXPECT_NEAR(bottom, cy + 2.12 * space, 2.0);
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
