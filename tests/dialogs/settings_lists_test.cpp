/*
 * Checks the instrument and percussion lists and the dialog's control texts by size, order and
 * sample items. The first two tests read the lists without filling them, so they must be filled
 * beforehand; the later two damage them and rely on the refill.
 */
#include <gtest/gtest.h>

#include "model/instrument_names.h"
#include "dialogs/settings_lists.h"

namespace {

TEST(SettingsListsTest, ListsHoldEveryProgramAndPercussionKey) {
  ASSERT_EQ(InstrumentList.size(), 128u);
  ASSERT_EQ(PercussionList.size(), 47u);
  EXPECT_EQ(InstrumentList[0], "0-大钢琴");
  EXPECT_EQ(InstrumentList[40], "40-小提琴");
  EXPECT_EQ(InstrumentList[127], "127-枪声");
  EXPECT_EQ(PercussionList[0], "35-Acoustic Bass Drum  低音合成鼓");
  EXPECT_EQ(PercussionList[46], "81-Open Triangle 空心三角铁");
  // Every item but 88..95 starts with its number.
  for (size_t i = 0; i < 128; ++i) {
    // Searching back from position 0 can match only there, making this a prefix test.
    bool numbered = InstrumentList[i].rfind(std::to_string(i) + "-", 0) == 0;
    EXPECT_EQ(numbered, i < 88 || i > 95) << i;
  }
  EXPECT_EQ(InstrumentList[88], "合成音色 1(新世纪)");
  for (size_t i = 0; i < 47; ++i) EXPECT_EQ(PercussionList[i].rfind(std::to_string(35 + i) + "-", 0), 0u) << i;
}

TEST(SettingsListsTest, IrregularBlanksStayAsTheyAre) {
  // Keys start at 35, so key 39 is item 4; the trailing blank counts.
  EXPECT_EQ(PercussionList[39 - 35], "39-Hand Clap 拍手声 ");
  EXPECT_EQ(PercussionList[49 - 35], "49-Crash Cymbal 1单面钹1");
}

TEST(SettingsListsTest, RefillingGivesExactlyTheItemsAgain) {
  // A fill that only appended would leave 129 + 128 = 257 instruments.
  InstrumentList.push_back("extra");
  PercussionList.clear();
  FillSettingsLists();
  EXPECT_EQ(InstrumentList.size(), 128u);
  EXPECT_EQ(PercussionList.size(), 47u);
  EXPECT_EQ(InstrumentList.back(), "127-枪声");
}

}  // namespace

namespace {

TEST(SettingsListsTest, DialogTextsInTheirOrder) {
  // Emptied so the final size check proves SetSettingsTexts fills it too.
  InstrumentList.clear();
  const std::vector<ControlText> t = SetSettingsTexts();
  ASSERT_EQ(t.size(), 72u);
  EXPECT_EQ(t.front(), (ControlText{"Caption", "设   置  与  信  息"}));
  // Voice options run from 0 to 15.
  EXPECT_EQ(t[6], (ControlText{"SSOption1(0)", "声部 0"}));
  // Each voice takes three entries from index 6, so voice 15 starts at 51.
  EXPECT_EQ(t[6 + 3 * 15], (ControlText{"SSOption1(15)", "声部 15"}));
  EXPECT_EQ(t[7].text, "演奏方式0");
  EXPECT_EQ(t.back(), (ControlText{"Label1", "速度"}));
  EXPECT_EQ(InstrumentList.size(), 128u);
}

}  // namespace
