// The split of a fetched tip text into the marquee's tips.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/score_grid.h"
#include "model/tip_texts.h"
#include "platform/gbk.h"
#include "platform/vb.h"

namespace {

// The bytes of a literal, zero bytes included.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

class TipTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k <= 40; ++k) TipTexts(k) = "内置" + std::to_string(k);
    Sz(1125) = 0;
    Sz(1027) = 0;
  }
};

TEST_F(TipTextsTest, PiecesEndAtSemicolonsAndTheRestIsDropped) {
  SplitTipText("甲;乙;丙");
  EXPECT_EQ(TipTexts(0), "甲");
  EXPECT_EQ(TipTexts(1), "乙");
  EXPECT_EQ(TipTexts(2), "内置2");  // "丙" had no ";"
  EXPECT_EQ(TipTexts(40), "内置40");
  EXPECT_EQ(Sz(1027), 1);
  EXPECT_EQ(Sz(1125), 1);
}

TEST_F(TipTextsTest, TwoSemicolonsStoreAnEmptyTip) {
  SplitTipText("a;;b;");
  EXPECT_EQ(TipTexts(0), "a");
  EXPECT_EQ(TipTexts(1), "");
  EXPECT_EQ(TipTexts(2), "b");
  EXPECT_EQ(TipTexts(3), "内置3");
}

TEST_F(TipTextsTest, FortyFivePiecesFillTheFortyOneEntries) {
  std::string text;
  for (int k = 0; k < 45; ++k) text += "t" + std::to_string(k) + ";";
  SplitTipText(text);
  for (int k = 0; k <= 40; ++k) EXPECT_EQ(TipTexts(k), "t" + std::to_string(k));
  EXPECT_EQ(Sz(1027), 2);
}

TEST_F(TipTextsTest, NothingFetchedKeepsTheBuiltInTipsAndMeasuresTheFirst) {
  SplitTipText("");
  SplitTipText("no semicolon");
  EXPECT_EQ(TipTexts(0), "内置0");
  EXPECT_EQ(Sz(1125), 0);
  EXPECT_EQ(Sz(1027), vb::Len(std::string("内置0")));
}

// A tip is plain display text: control characters go, length is capped.
// Entries 36..38 of a text of enough pieces are what they fetched, and
// their third character is what the menu switches read.
TEST_F(TipTextsTest, TipsArePlainCappedTextAndFetchedSwitchesAreKept) {
  std::string text = "a\x01\tb\r\n;" + std::string(2000, 'x') + ";";
  for (int k = 2; k < 36; ++k) text += "t;";
  text += "..yes;xy;\u200b\u200by;";
  SplitTipText(text);
  EXPECT_EQ(TipTexts(0), "ab");
  EXPECT_EQ(TipTexts(1).size(), static_cast<size_t>(kTipMaxChars));
  EXPECT_EQ(TipTexts(36), "..yes");
  EXPECT_TRUE(TipSwitchesMenu(TipTexts(36)));
  EXPECT_FALSE(TipSwitchesMenu(TipTexts(37)));  // two characters
  // Hidden characters do not make a third one.
  EXPECT_EQ(TipTexts(38), "y");
  EXPECT_FALSE(TipSwitchesMenu(TipTexts(38)));
}

// Characters that turn the caption's direction or hide text go from every
// tip, and so do those that no font draws (a title bar shows them as
// boxes); all other characters stay.
TEST_F(TipTextsTest, DirectionZeroWidthAndUndrawnCharactersAreDropped) {
  struct Case {
    const char* name;
    std::string piece, tip;
  } cases[] = {
      {"right-to-left override", "abc\u202Efed", "abcfed"},
      {"left-to-right override and pop", "\u202Dx\u202Cy", "xy"},
      {"embeddings", "\u202Aa\u202Bb", "ab"},
      {"isolates", "\u2066a\u2067b\u2068c\u2069", "abc"},
      {"direction marks", "a\u200Eb\u200Fc\u061Cd", "abcd"},
      {"zero-width space, joiners", "春\u200B天\u200C好\u200D", "春天好"},
      {"word joiner, byte order mark", "\uFEFF新\u2060曲", "新曲"},
      {"soft hyphen", "乐\u00AD谱", "乐谱"},
      {"line and paragraph separators", "一\u2028二\u2029三", "一二三"},
      {"private-use characters", "春\uE068天\U000F0041", "春天"},
      {"unassigned code points", "a\u0378b\U0002FFFDc", "abc"},
      {"plain text stays", "Ｃ大调 ♯ ♭ 1/4 «x» — ok", "Ｃ大调 ♯ ♭ 1/4 «x» — ok"},
  };
  for (const Case& c : cases) {
    SplitTipText(c.piece + ";");
    EXPECT_EQ(TipTexts(0), c.tip) << c.name;
  }
}

// Only text is taken from an answer: UTF-8 (a character cut by the cap at
// the end left out), else GBK; bytes of a picture, a program or an archive
// are no tips.
TEST_F(TipTextsTest, OnlyTextAnswersAreTaken) {
  const std::string gbk = Utf8ToGbk("春天;夏天;");
  const std::string utf8 = "春天;夏天;";
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> text;
  } cases[] = {
      {"UTF-8", utf8, utf8},
      {"GBK", gbk, utf8},
      {"plain ASCII", "a;b;", "a;b;"},
      {"UTF-8 cut inside its last character", utf8 + "秋" + "\xE5\x86", utf8 + "秋"},
      {"GBK cut inside its last character", gbk + Utf8ToGbk("秋").substr(0, 1), utf8},
      {"empty", "", ""},
      {"a PNG picture", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR;x;"), std::nullopt},
      {"a gzip archive", Bytes("\x1f\x8b\x08\0\0\0\0\0\0\x03;;;"), std::nullopt},
      {"text with a zero byte", Bytes("a;\0;b;"), std::nullopt},
      {"neither UTF-8 nor GBK", "\xff\xfe;\xff;\x80\x80;", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TipTextOfAnswer(c.bytes), c.text) << c.name;
}

}  // namespace
