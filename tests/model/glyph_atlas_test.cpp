#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/surfaces.h"
#include "model/message_texts.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_tables.h"
#include "platform/recording_surface.h"
#include "scripted_prompter.h"

namespace {

// The state of a new score at the default drawing scale.
void DefaultStyles() {
  Zoom = 1.0f;
  TextFont = "宋体";
  DefaultNoteFont = "黑体";
  TextStyles.Entry[1] = TextStyle{"宋体", 20, 1};
  TextStyles.Entry[2] = TextStyle{"宋体", 10, 0};
  TextStyles.Entry[3] = TextStyle{"黑体", 15, 0};
  PrintFlag = 0;
}

// Points OutputTarget at a surface for one test.
struct TargetScope {
  Surface* saved = OutputTarget;
  explicit TargetScope(Surface& s) { OutputTarget = &s; }
  ~TargetScope() {
    OutputTarget = saved;
    PrintFlag = 0;
  }
};

QPointF Centre(int g) {
  const GlyphRect& r = GlyphRects(g);
  return QPointF(r.x + r.width / 2.0, r.y + r.height / 2.0);
}

int DarkIn(const QImage& img, const GlyphRect& r, int level = 128) {
  int n = 0;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x)
      if (qGray(img.pixel(x, y)) < level) ++n;
  return n;
}

class GlyphAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefaultStyles();
    BuildGlyphAtlas(0);
  }
};

}  // namespace

TEST_F(GlyphAtlasTest, CellsAndCentres) {
  EXPECT_EQ(GlyphAtlas.WidthPixels(), 1600);
  EXPECT_EQ(GlyphAtlas.HeightPixels(), 1280);
  // Digits of row 0, music glyphs from row 1, small digits at the end.
  struct { int g; double cx, cy; } cases[] = {{34, 40, 40},   {35, 120, 40},  {41, 600, 40},  {42, 40, 120},
                                              {62, 40, 200},  {141, 1560, 440}, {164, 200, 600},
                                              {235, 1080, 840}, {241, 1560, 840}, {242, 40, 920}};
  for (auto c : cases) {
    const QPointF p = Centre(c.g);
    EXPECT_NEAR(p.x(), c.cx, 1.0) << c.g;
    EXPECT_NEAR(p.y(), c.cy, 1.0) << c.g;
  }
  for (int g = 0; g <= 33; ++g) EXPECT_EQ(GlyphRects(g).width + GlyphRects(g).height + GlyphRects(g).x, 0) << g;
  for (int g = 243; g <= 300; ++g) EXPECT_EQ(GlyphRects(g).height + GlyphRects(g).y, 0) << g;
}

TEST_F(GlyphAtlasTest, RectanglesHoldTheGlyphs) {
  const QImage& img = GlyphAtlas.Image();
  // Music glyphs: one cell height (three times 20 points) and their ink inside.
  for (int g : {51, 53, 56, 79, 96, 135, 141, 155, 164, 165}) {
    EXPECT_EQ(GlyphRects(g).height, g <= 69 ? 76 : 80) << g;
    EXPECT_GT(DarkIn(img, GlyphRects(g)), 5) << g;
  }
  // The head's width is its character width in pixels (the stem offset W).
  GlyphAtlas.FontName = "Tvfontw1";
  GlyphAtlas.FontSize = 20;
  EXPECT_EQ(GlyphRects(141).width, GlyphWidthPixels(GlyphAtlas, 141));
  // Digits and small digits are drawn too (the small ones in thin grey strokes).
  for (int g : {34, 35, 41, 235, 242}) EXPECT_GT(DarkIn(img, GlyphRects(g), 192), 3) << g;
  // Nothing is drawn outside the rectangles of a code without a glyph.
  EXPECT_EQ(GlyphRects(42).width, 0);
}

TEST_F(GlyphAtlasTest, DigitHalfSizesAndZoom) {
  MainSurface->FontName = "黑体";
  MainSurface->FontSize = 15;
  EXPECT_EQ(DigitHalfWidth, std::nearbyint(MainSurface->TextWidth("1") / 2));
  EXPECT_EQ(DigitHalfHeight, std::nearbyint(MainSurface->TextHeight("1") / 2));
  EXPECT_GT(DigitHalfWidth, 0);
  const int headAtOne = GlyphRects(141).width;
  Zoom = 0.8f;
  BuildGlyphAtlas(0);
  EXPECT_EQ(GlyphRects(141).height, 64);
  EXPECT_LT(GlyphRects(141).width, headAtOne);
  EXPECT_NEAR(Centre(141).x(), 1560, 1.0);
}

TEST_F(GlyphAtlasTest, ANewNotesStyleRedrawsTheDigits) {
  // The atlas is drawn again when what it is drawn from changes, and only
  // then: a second build with the same style keeps the same picture.
  const QImage before = GlyphAtlas.Image().copy();
  const int digitWidth = GlyphRects(35).width;
  BuildGlyphAtlas(0);
  EXPECT_EQ(GlyphAtlas.Image(), before);
  EXPECT_EQ(GlyphRects(35).width, digitWidth);
  TextStyles.Entry[3].Size = 30;
  BuildGlyphAtlas(0);
  EXPECT_GT(GlyphRects(35).width, digitWidth);
  EXPECT_NE(GlyphAtlas.Image(), before);
  TextStyles.Entry[3].Size = 15;
  BuildGlyphAtlas(0);
  EXPECT_EQ(GlyphRects(35).width, digitWidth);
  EXPECT_EQ(GlyphAtlas.Image(), before);
}

TEST(GlyphAtlas, DrawGlyphPutsTheCharacterAtWholePixels) {
  RecordingSurface window;
  DrawGlyph(window, 150, 300, 141);
  ASSERT_EQ(window.ops.size(), 1u);
  EXPECT_EQ(window.ops[0].kind, "TextOut");
  EXPECT_EQ(window.ops[0].px, 10);
  EXPECT_EQ(window.ops[0].py, 20);
  EXPECT_EQ(window.ops[0].code, 141);
  // On the printer the twips go through OutputTarget's twips per pixel.
  RecordingSurface printer(2.4, true, 600);
  TargetScope scope(printer);
  DrawGlyph(printer, 150, 300, 51);
  EXPECT_EQ(printer.ops[0].px, 62);  // 62.5 to the even neighbour
  EXPECT_EQ(printer.ops[0].py, 125);
}

TEST(GlyphAtlas, OnlyThePrinterIsThePrinterTarget) {
  RecordingSurface printer(2.4, true, 600), picture(15, false, 0);
  EXPECT_TRUE(IsPrinterTarget(&printer));
  EXPECT_FALSE(IsPrinterTarget(&picture));
  EXPECT_FALSE(IsPrinterTarget(nullptr));
}

TEST(GlyphAtlas, WidthsAndHeightsOnOutputTarget) {
  RecordingSurface printer(2.4, true, 600);
  TargetScope scope(printer);
  // GlyphHeight sets the font and measures; the widths measure the current font.
  EXPECT_DOUBLE_EQ(GlyphHeight("Tvfontw1", 20, 141), 1200);
  EXPECT_EQ(printer.FontName, "Tvfontw1");
  EXPECT_EQ(printer.FontSize, 20);
  const int px = GlyphWidthPixels(printer, 141);
  EXPECT_GT(px, 30);  // 600 dpi
  EXPECT_DOUBLE_EQ(GlyphWidthTwips("ignored", 99, 141), px * 2.4);
  EXPECT_DOUBLE_EQ(GlyphWidthScaled("ignored", 99, 141, 0.35), 0.35 * px);

  RecordingSurface preview;
  OutputTarget = &preview;
  preview.FontName = "Tvfontw1";
  preview.FontSize = 20;
  EXPECT_DOUBLE_EQ(GlyphWidthTwips("Tvfontw1", 20, 141), GlyphWidthPixels(preview, 141) * 15.0);
}

TEST(GlyphAtlas, FileExists) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/setup.tmp").toStdString();
  EXPECT_EQ(FileExists(path), 0);
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(FileExists(path), 1);
  EXPECT_EQ(FileExists(dir.path().toStdString()), 0);
  EXPECT_EQ(FileExists(""), 0);
}

TEST(GlyphAtlas, CheckFontsInstalledReplacesMissingFonts) {
  DefaultStyles();
  SetMessageTexts();
  Boxes().shown.clear();
  TextStyles.Entry[2] = TextStyle{"No Such Lyric Font", 12, 1};
  TextStyles.Entry[5] = TextStyle{"Arial", 11, 1};
  TextStyles.Entry[7] = TextStyle{"Arial", 9, 1};
  CheckFontsInstalled();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, MessageTexts(14));
  EXPECT_EQ(TextStyles.Entry[2].Name, "宋体");
  EXPECT_EQ(TextStyles.Entry[2].Style, 0);
  EXPECT_EQ(TextStyles.Entry[2].Size, 12);
  EXPECT_EQ(TextStyles.Entry[1].Name, "宋体");
  EXPECT_EQ(TextStyles.Entry[1].Style, 1);
  EXPECT_EQ(TextStyles.Entry[5].Name, "Tvfontw1");
  EXPECT_EQ(TextStyles.Entry[5].Size, 20);
  EXPECT_EQ(TextStyles.Entry[5].Style, 0);
  for (int k = 6; k <= 8; ++k) {
    EXPECT_EQ(TextStyles.Entry[k].Name, "宋体");
    EXPECT_EQ(TextStyles.Entry[k].Size, 15);
  }
  // A missing note font falls back to the default note font.
  Boxes().shown.clear();
  TextStyles.Entry[3] = TextStyle{"Gone", 15, 1};
  CheckFontsInstalled();
  EXPECT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(TextStyles.Entry[3].Name, "黑体");
  EXPECT_EQ(TextStyles.Entry[3].Style, 0);
}

TEST(GlyphAtlas, CopyPageToClipboard) {
  ImageSurface page(120, 80);
  page.Line(0, 0, 600, 600, 0, true, true);
  CopyPageToClipboard(page);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), QSize(120, 80));
  EXPECT_LT(qGray(copied.pixel(10, 10)), 128);
  EXPECT_GT(qGray(copied.pixel(100, 70)), 128);
  ImageSurface empty;
  CopyPageToClipboard(empty);  // nothing to copy: no change, no failure
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(120, 80));
}
