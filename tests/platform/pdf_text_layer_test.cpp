// The text layer of printed PDF files: the radicals that CJK fonts draw with
// an ideograph's glyph read as that ideograph again.
#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>
#include <QString>
#include <map>
#include <string>

#include "platform/font_substitution.h"
#include "platform/pdf_text_layer.h"

namespace {

quint32 GlyphOf(const QRawFont& font, char16_t c) {
  const QList<quint32> g = font.glyphIndexesForString(QString(QChar(c)));
  return g.isEmpty() ? 0 : g[0];
}

// In the fonts the score's texts are drawn with, every radical that shares
// its glyph with an ideograph reads as an ideograph of that very glyph.
TEST(PdfTextLayer, EachRadicalReadsAsTheIdeographOfItsGlyph) {
  for (const char* face : {"宋体", "黑体"}) {
    for (bool bold : {false, true}) {
      const QRawFont font = QRawFont::fromFont(MakeTextFont(face, 20, bold, false));
      ASSERT_TRUE(font.isValid()) << face;
      std::map<quint32, char16_t> ideographOfGlyph;
      for (char16_t c = 0x3400; c <= 0x9FFF; ++c)
        if (quint32 g = GlyphOf(font, c)) ideographOfGlyph.emplace(g, c);
      int shared = 0;
      for (char16_t radical = 0x2E80; radical <= 0x2FDF; ++radical) {
        const quint32 g = GlyphOf(font, radical);
        if (g == 0 || !ideographOfGlyph.count(g)) continue;
        ++shared;
        EXPECT_EQ(GlyphOf(font, IdeographOfRadical(radical)), g) << face << " " << std::hex << int(radical);
        EXPECT_GE(int(IdeographOfRadical(radical)), 0x3400) << std::hex << int(radical);
      }
      EXPECT_GT(shared, 200) << face;
    }
  }
  EXPECT_EQ(int(IdeographOfRadical(u'页')), int(u'页'));
  EXPECT_EQ(int(IdeographOfRadical(u'A')), int(u'A'));
}

// Only the targets of the maps change, never the glyph codes they map from,
// nor a target that counts up over a range of glyphs; the length stays.
TEST(PdfTextLayer, OnlyTheMapsTargetsAreMended) {
  struct Case {
    const char* name;
    std::string map, mended;
    int changed;
  };
  const Case cases[] = {
      {"list", "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0004> [<0009> <2EDA> <2f29> <661F> ]\nendbfrange\n",
       "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0004> [<0009> <9875> <5C0F> <661F> ]\nendbfrange\n", 2},
      {"one glyph", "1 beginbfrange\n<2EA0> <2EA0> <2EA0>\nendbfrange\n",
       "1 beginbfrange\n<2EA0> <2EA0> <6C11>\nendbfrange\n", 1},
      {"counting range", "1 beginbfrange\n<0010> <001A> <2F29>\nendbfrange\n",
       "1 beginbfrange\n<0010> <001A> <2F29>\nendbfrange\n", 0},
      {"chars", "2 beginbfchar\n<2F29> <2F29>\n<0005> <00412EDA>\nendbfchar\n",
       "2 beginbfchar\n<2F29> <5C0F>\n<0005> <00419875>\nendbfchar\n", 2},
      {"outside the maps", "stream <2EDA> endstream", "stream <2EDA> endstream", 0},
  };
  for (const Case& c : cases) {
    std::string pdf = c.map;
    EXPECT_EQ(MendPdfTextLayerBytes(pdf), c.changed) << c.name;
    EXPECT_EQ(pdf, c.mended) << c.name;
  }
}

}  // namespace
