#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <cstdlib>

#include "platform/font_substitution.h"
#include "platform/image_surface.h"
#include "platform/music_glyphs.h"

namespace {

constexpr int kChinese = 2, kWestern = 3;

// Every character of both palette sets resolves: to Emmentaler glyphs that
// the font holds, to strokes of our own, or to a text whose every character
// the CJK substitute face holds; each has ink inside its cell.
TEST(PaletteSets, EveryCharacterResolves) {
  for (int font : {kChinese, kWestern}) {
    std::vector<int> expected;
    for (int code = 34; code <= 253; ++code) expected.push_back(code);
    EXPECT_EQ(MusicGlyphCodes(font), expected) << font;
    for (int code = 34; code <= 253; ++code) {
      SCOPED_TRACE(testing::Message() << "font " << font << " code " << code);
      const MusicGlyph g = LookupMusicGlyph(font, code, 20);
      ASSERT_TRUE(g.found);
      const QRectF ink = g.outline.boundingRect();
      EXPECT_GT(ink.width() * ink.height(), 0.0);
      EXPECT_GE(ink.left(), -1e-6);
      EXPECT_LE(ink.right(), g.width + 1e-6);
      EXPECT_GE(ink.top(), 0.0);
      EXPECT_LE(ink.bottom(), g.height);
      EXPECT_DOUBLE_EQ(g.height, 60);
      const std::string text = PaletteSymbolText(font, code);
      if (!text.empty()) {
        EXPECT_TRUE(MusicGlyphSourceNames(font, code).empty());
        for (const char* face : {"黑体", "宋体"}) {
          QFontMetricsF m(MakeTextFont(face, 20, false, false));
          for (QChar ch : QString::fromStdString(text)) {
            if (!ch.isSpace()) {
              EXPECT_TRUE(m.inFontUcs4(ch.unicode())) << face << " " << text;
            }
          }
        }
      } else {
        for (const std::string& name : MusicGlyphSourceNames(font, code)) {
          EXPECT_TRUE(EmmentalerHasGlyph(name)) << name;
        }
      }
    }
    EXPECT_FALSE(LookupMusicGlyph(font, 33, 20).found);
    EXPECT_FALSE(LookupMusicGlyph(font, 254, 20).found);
  }
  EXPECT_TRUE(PaletteSymbolText(1, 83).empty());
}

// The faces that draw the texts are the installed CJK substitutes.
TEST(PaletteSets, TextsUseTheInstalledCjkFaces) {
  EXPECT_TRUE(IsFontInstalled("黑体"));
  EXPECT_TRUE(IsFontInstalled("宋体"));
}

// A few marks whose look we rely on: the Chinese set's technique names are
// texts and its bowings the music font's; the Western set's dynamics are
// the music font's letters.
TEST(PaletteSets, MarksOfTheirFamilies) {
  struct Case {
    int font, code;
    std::vector<std::string> names;
    std::string text;
  };
  const std::vector<Case> cases = {
      {kChinese, 34, {"scripts.ufermata"}, ""},
      {kChinese, 78, {}, "扌"},
      {kChinese, 79, {}, "又"},
      {kChinese, 113, {}, "全按作5"},
      {kChinese, 174, {"scripts.downbow"}, ""},
      {kChinese, 175, {"scripts.upbow"}, ""},
      {kChinese, 176, {}, "内"},
      {kChinese, 177, {}, "外"},
      {kChinese, 218, {}, "仓"},
      {kWestern, 58, {"m", "f"}, ""},
      {kWestern, 101, {}, "solo"},
      {kWestern, 176, {}, "pizz."},
      {kWestern, 214, {"pedal.Ped", "pedal.."}, ""},
      {kWestern, 215, {"pedal.*"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.font << " " << c.code);
    EXPECT_EQ(MusicGlyphSourceNames(c.font, c.code), c.names);
    EXPECT_EQ(PaletteSymbolText(c.font, c.code), c.text);
  }
}

// Long texts are drawn smaller so that they stay a few staff spaces wide;
// one character keeps its full size.
TEST(PaletteSets, LongTextsAreNarrowed) {
  const double space = LookupMusicGlyph(kChinese, 176, 20).staffSpace;
  EXPECT_LT(LookupMusicGlyph(kChinese, 252, 20).outline.boundingRect().width(), 10.01 * space);
  EXPECT_LT(LookupMusicGlyph(kWestern, 247, 20).outline.boundingRect().width(), 10.01 * space);
  EXPECT_GT(LookupMusicGlyph(kChinese, 176, 20).outline.boundingRect().height(), 1.5 * space);
}

// A sample sheet of both sets drawn through the image surface; written out
// when TONVALE_PALETTE_SAMPLE names a file, so that a person can look at it.
TEST(PaletteSets, SampleSheetHasInkInEveryCell) {
  constexpr int kPerRow = 20, kCell = 44;
  ImageSurface sheet(kPerRow * kCell, 2 * 11 * kCell + 10);
  sheet.Cls();
  for (int set = 0; set < 2; ++set) {
    const int font = set == 0 ? kChinese : kWestern;
    sheet.FontName = font == kChinese ? "Tvfontw2" : "Tvfontw3";
    sheet.FontSize = 12;
    for (int code = 34; code <= 253; ++code) {
      const int k = code - 34;
      const double cx = (k % kPerRow) * kCell + kCell / 2.0;
      const double cy = set * (11 * kCell + 10) + (k / kPerRow) * kCell + kCell / 2.0;
      const std::string ch(1, static_cast<char>(code));
      sheet.CurrentX = cx * 15 - sheet.TextWidth(ch) / 2;
      sheet.CurrentY = cy * 15 - sheet.TextHeight(ch) / 2;
      sheet.Print(ch);
      int dark = 0;
      for (int y = static_cast<int>(cy) - kCell / 2; y < cy + kCell / 2; ++y)
        for (int x = static_cast<int>(cx) - kCell / 2; x < cx + kCell / 2; ++x)
          if (qGray(sheet.Image().pixel(x, y)) < 224) ++dark;
      EXPECT_GT(dark, 3) << font << " " << code;
    }
  }
  if (const char* path = std::getenv("TONVALE_PALETTE_SAMPLE")) sheet.Image().save(QString::fromLocal8Bit(path));
}

}  // namespace
