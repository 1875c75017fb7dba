// The split of a fetched tip text into the marquee's tips.
#include <gtest/gtest.h>

#include <string>

#include "model/score_grid.h"
#include "model/tip_texts.h"
#include "platform/vb.h"

namespace {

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

// A tip is plain display text: control characters go, length is capped,
// and the menu switches keep the built-in entries 36..38.
TEST_F(TipTextsTest, TipsArePlainCappedTextAndNeverSwitchMenus) {
  TipTexts(36) = "on";
  std::string text = "a\x01\tb\r\n;" + std::string(2000, 'x') + ";";
  for (int k = 2; k < 40; ++k) text += "switch;";
  SplitTipText(text);
  EXPECT_EQ(TipTexts(0), "ab");
  EXPECT_EQ(TipTexts(1).size(), static_cast<size_t>(kTipMaxChars));
  EXPECT_EQ(TipTexts(36), "switch");
  EXPECT_EQ(TipMenuSwitches[0], "on");
  EXPECT_EQ(TipMenuSwitches[1], "内置37");
}

}  // namespace
