#include <gtest/gtest.h>

#include "../engraving/render_fixture.h"

namespace {

struct PartNamesHeadingTest : DrawingTest {
  void SetUp() override {
    DrawingTest::SetUp();
    ResetScoreForDrawing(2, 15);
    for (auto& n : PartNames) n.clear();
    ScoreTitle.clear();
    MusicBy.clear();
    WordsBy.clear();
  }
  void TearDown() override {
    for (auto& n : PartNames) n.clear();
    ScoreTitle.clear();
    MusicBy.clear();
    WordsBy.clear();
    DrawingTest::TearDown();
  }
  // Texts printed on a surface, without the empty ones.
  static std::vector<DrawOp> Texts(const TestRecordingSurface& s) {
    std::vector<DrawOp> r;
    for (const auto& op : s.Of(DrawOp::kPrint))
      if (!op.text.empty()) r.push_back(op);
    return r;
  }
};

TEST_F(PartNamesHeadingTest, LabelEndsThirtyTwipsRightOfTheLineEdge) {
  PartNames(1) = "Violin";  // 600 twips at 10 points on the test surface
  DrawPartName(1, 1);
  auto p = win.Prints("Violin");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_DOUBLE_EQ(p[0].x1, X(FirstColumn, 1) - 570);
  EXPECT_DOUBLE_EQ(p[0].y1, Y(22, 1));
  EXPECT_DOUBLE_EQ(p[0].size, 10);
  EXPECT_EQ(p[0].font, TextFont);
}

TEST_F(PartNamesHeadingTest, LaterSystemsShowTheVoiceTextButNoLabel) {
  PartNames(0) = "Fl";
  LineStyleTable(2).VoiceText = "Solo";
  DrawPartName(2, 2);
  ASSERT_EQ(Texts(win).size(), 1u);
  EXPECT_EQ(win.Prints("Solo").size(), 1u);
}

TEST_F(PartNamesHeadingTest, FirstSystemLineWithoutTextsDrawsNothing) {
  DrawPartName(0, 0);
  EXPECT_TRUE(win.ops.empty());
}

TEST_F(PartNamesHeadingTest, LabelAndVoiceTextEndTogether) {
  PartNames(0) = "Piano";
  LineStyleTable(0).VoiceText = "RH";
  DrawPartName(0, 0);
  auto a = win.Prints("Piano"), b = win.Prints("RH");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_DOUBLE_EQ(a[0].x1 + 500, b[0].x1 + 200);
  EXPECT_DOUBLE_EQ(a[0].y1, b[0].y1);
}

TEST_F(PartNamesHeadingTest, APrintedLabelStandsWhereTheWindowShowsIt) {
  PartNames(0) = "Pn";  // short enough to stand clear of the paper's edge
  DrawPartName(0, 0);
  PrintFlag = 1;
  DrawPartName(0, 0);
  PrintFlag = 0;
  auto w = win.Prints("Pn"), o = out.Prints("Pn");
  ASSERT_EQ(w.size(), 1u);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_DOUBLE_EQ(o[0].x1, w[0].x1);
  EXPECT_DOUBLE_EQ(o[0].y1, w[0].y1);
  EXPECT_DOUBLE_EQ(o[0].size, 10);
}

// A printed label keeps clear of the strip at the paper's left edge that
// printers cannot print on (a quarter inch): it gets smaller, and when that
// is not enough it takes more lines, right aligned at its end around the
// same middle. On the window it stays as it is.
TEST_F(PartNamesHeadingTest, PrintedLabelsKeepClearOfThePapersEdge) {
  const double end = X(FirstColumn, 0) + 30;
  struct Case {
    const char* label;
    size_t lines;
  };
  // 100 twips a byte at 10 points on the test surface; the line's edge is at
  // 690, so 360 twips are left for a label.
  ASSERT_DOUBLE_EQ(end, 720);
  const Case cases[] = {{"Pn", 1}, {"Piano", 1}, {"Percussion", 2}, {"Percussion timp", 3}};
  for (const Case& c : cases) {
    win.ops.clear();
    out.ops.clear();
    PartNames(0) = c.label;
    PrintFlag = 1;
    DrawPartName(0, 0);
    PrintFlag = 0;
    const auto texts = Texts(out);
    ASSERT_EQ(texts.size(), c.lines) << c.label;
    std::string joined;
    for (const DrawOp& op : texts) {
      joined += op.text;
      EXPECT_GE(op.x1, 360) << op.text;
      EXPECT_NEAR(op.x1 + static_cast<double>(op.text.size()) * 10 * op.size, end, 1e-6) << op.text;
      EXPECT_GE(op.size, 7) << op.text;
    }
    EXPECT_EQ(joined, c.label);
    if (c.lines == 2) EXPECT_GT(texts[1].y1, texts[0].y1);
    // Not printing: the label at its place and size, whatever its length.
    win.ops.clear();
    DrawPartName(0, 0);
    ASSERT_EQ(win.Prints(c.label).size(), 1u);
    EXPECT_DOUBLE_EQ(win.Prints(c.label)[0].x1, end - 100.0 * static_cast<double>(std::string(c.label).size()));
    EXPECT_DOUBLE_EQ(win.Prints(c.label)[0].size, 10);
  }
}

// The title takes the font of the page set-up's "标题字体" (text style 1):
// its name, size and weight, centred by its byte count at that size.
TEST_F(PartNamesHeadingTest, TitleTakesTheTitleFont) {
  ScoreTitle = "ABCDEFGHIJ";
  const double c = X(27, 17);
  struct Case {
    TextStyle style;
    double size, left;
    bool bold;
  };
  const Case cases[] = {{{TextFont, 20, 0}, 20, 850, false}, {{"黑体", 30, -1}, 30, 1275, true}};
  for (const Case& k : cases) {
    TextStyles.Entry[1] = k.style;
    win.ops.clear();
    out.ops.clear();
    DrawScoreHeading();
    PrintFlag = 1;
    DrawScoreHeading();
    PrintFlag = 0;
    for (const TestRecordingSurface* s : {&win, &out}) {
      const auto p = s->Prints(ScoreTitle);
      ASSERT_EQ(p.size(), 1u);
      EXPECT_EQ(p[0].font, k.style.Name);
      EXPECT_DOUBLE_EQ(p[0].size, k.size);
      EXPECT_EQ(p[0].bold, k.bold);
      EXPECT_DOUBLE_EQ(p[0].x1, c - k.left);
    }
  }
  TextStyles.Entry[1] = TextStyle{TextFont, 20, 0};
}

TEST_F(PartNamesHeadingTest, TitleIsCentredByItsByteCount) {
  const double c = X(27, 17);
  struct Case { const char* title; double left; } cases[] = {
      {"ABCDEFGHIJ", 850}, {"一二三四五六七八九十", 1700}, {"", 0}};
  for (auto k : cases) {
    for (double shift : {0.0, 300.0}) {
      win.ops.clear();
      ScoreTitle = k.title;
      Sz(1197) = static_cast<Single>(shift);
      DrawScoreHeading();
      auto p = win.Prints(k.title);
      ASSERT_EQ(p.size(), 1u) << k.title;
      EXPECT_DOUBLE_EQ(p[0].x1, c - k.left + shift) << k.title;
      EXPECT_DOUBLE_EQ(p[0].y1, 1120);
      EXPECT_DOUBLE_EQ(p[0].size, 20);
    }
  }
}

TEST_F(PartNamesHeadingTest, AuthorLinesAndTheirBareCaptions) {
  struct Case { const char* music; const char* words; int shown; } cases[] = {
      {"作曲：", "作词：", 0}, {"0", "", 0}, {"作曲：张三", "作词：李四", 2}, {"张三", "作词：", 1}};
  for (auto k : cases) {
    win.ops.clear();
    MusicBy = k.music;
    WordsBy = k.words;
    DrawScoreHeading();
    int n = 0;
    for (const auto& op : Texts(win)) {
      if (op.text == MusicBy) {
        EXPECT_DOUBLE_EQ(op.y1, 2000);
        EXPECT_DOUBLE_EQ(op.x1, X(ColumnsPerRow - 9, 17));
        EXPECT_DOUBLE_EQ(op.size, 9);
        ++n;
      } else if (op.text == WordsBy) {
        EXPECT_DOUBLE_EQ(op.y1, 1750);
        ++n;
      }
    }
    EXPECT_EQ(n, k.shown) << k.music;
  }
}

TEST_F(PartNamesHeadingTest, AuthorOffsetMovesBothAuthorLines) {
  MusicBy = "作曲：张三";
  Sz(1201) = 90;
  DrawScoreHeading();
  ASSERT_EQ(win.Prints(MusicBy).size(), 1u);
  EXPECT_DOUBLE_EQ(win.Prints(MusicBy)[0].y1, 2090);
}

TEST_F(PartNamesHeadingTest, SecondLineOfFirstSystemShowsTitleOnlyOnTheWindow) {
  ScoreTitle = "Song";
  MusicBy = "作曲：张三";
  WordsBy = "作词：李四";
  Sz(61) = 1;
  DrawScoreHeading();
  EXPECT_EQ(win.Prints("Song").size(), 1u);
  EXPECT_TRUE(win.Prints(MusicBy).empty());
  EXPECT_TRUE(win.Prints(WordsBy).empty());
  win.ops.clear();
  PrintFlag = 1;
  DrawScoreHeading();
  PrintFlag = 0;
  EXPECT_TRUE(win.ops.empty());
  EXPECT_EQ(out.Prints("Song").size(), 1u);
  EXPECT_EQ(out.Prints(MusicBy).size(), 1u);
  EXPECT_EQ(out.Prints(WordsBy).size(), 1u);
}

TEST_F(PartNamesHeadingTest, NothingFromTheSecondSystemOnOrWhenSwitchedOff) {
  ScoreTitle = "Song";
  MusicBy = "作曲：张三";
  PrintFlag = 1;
  Sz(61) = 2;
  DrawScoreHeading();
  Sz(61) = 0;
  Sz(1186) = 1;
  DrawScoreHeading();
  PrintFlag = 0;
  EXPECT_TRUE(win.ops.empty());
  EXPECT_TRUE(out.ops.empty());
}

}  // namespace
