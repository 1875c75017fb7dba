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

TEST_F(PartNamesHeadingTest, PrintingRepeatsTheTextsOnTheOutput) {
  PrintFlag = 1;
  PartNames(0) = "Piano";
  DrawPartName(0, 0);
  PrintFlag = 0;
  auto w = win.Prints("Piano"), o = out.Prints("Piano");
  ASSERT_EQ(w.size(), 1u);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_DOUBLE_EQ(o[0].x1, w[0].x1);
  EXPECT_DOUBLE_EQ(o[0].y1, w[0].y1);
  EXPECT_DOUBLE_EQ(o[0].size, 10);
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
  PrintFlag = 1;
  DrawScoreHeading();
  PrintFlag = 0;
  EXPECT_EQ(win.Prints("Song").size(), 1u);
  EXPECT_TRUE(win.Prints(MusicBy).empty());
  EXPECT_TRUE(win.Prints(WordsBy).empty());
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
