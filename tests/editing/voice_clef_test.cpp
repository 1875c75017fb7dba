// The clef-and-key tool's click: the line-start cells it writes, the undo
// step, the percussion question.
#include <gtest/gtest.h>

#include "block_test_state.h"
#include "editing/voice_clef.h"

namespace {

class VoiceClefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BlankScore(2, 9);
    KeyDialogCheckClick(true);
    KeyDialogClefClick(2);
    KeyDialogListClick(5);  // two sharps
    // Every line starts with a treble clef, no key.
    for (int l = 0; l <= 9; ++l)
      if (Cells(FirstColumn, 5, l).符号类别 == 0) Put(FirstColumn, 5, l, 19);
    for (int l = 0; l <= 9; ++l) {
      Cells(FirstColumn, 5, l).音符头 = 0;
      Cells(FirstColumn, 5, l).升降记号 = 0;
    }
  }
  static const ScoreCell& Start(int line) { return Cells(FirstColumn, 5, line); }
  static int Count(int line) { return Cells(FirstColumn, 46, line).符号类别; }
};

TEST_F(VoiceClefTest, AllLinesOfTheVoiceFromTheClickedOneInOneUndoStep) {
  std::vector<int> counts;
  for (int l = 0; l <= 9; ++l) counts.push_back(Count(l));
  SetVoiceClef(FirstColumn, 20, 3);
  for (int l = 0; l <= 9; ++l) {
    const bool written = l >= 3 && l % 2 == 1;
    EXPECT_EQ(Start(l).音符头, written ? 2 : 0) << l;
    EXPECT_EQ(Start(l).升降记号, written ? 2 : 0) << l;
    // The line-start cells were there already: the counts stay.
    EXPECT_EQ(Count(l), counts[static_cast<size_t>(l)]) << l;
  }
  UndoStep();
  for (int l : {3, 5, 7, 9}) {
    EXPECT_EQ(Start(l).音符头, 0) << l;
    EXPECT_EQ(Start(l).升降记号, 0) << l;
  }
}

TEST_F(VoiceClefTest, OnlyTheClickedLineWhenTheBoxIsCleared) {
  KeyDialogCheckClick(false);
  EXPECT_FALSE(KeyDialogCheckTicked());
  SetVoiceClef(FirstColumn + 1, 20, 3);
  EXPECT_EQ(Start(3).音符头, 2);
  EXPECT_EQ(Start(5).音符头, 0);
}

TEST_F(VoiceClefTest, AnEmptyStartCellIsCountedOnce) {
  ClearCell(FirstColumn, 5, 3);
  Cells(FirstColumn, 46, 3).符号类别 = 0;
  KeyDialogCheckClick(false);
  SetVoiceClef(FirstColumn, 20, 3);
  SetVoiceClef(FirstColumn, 20, 3);
  EXPECT_EQ(Count(3), 1);
}

TEST_F(VoiceClefTest, PercussionClefAsksAndYesMakesThePercussionVoice) {
  KeyDialogClefClick(3);
  DrumMap(1, 20) = 38;
  Boxes().answers = {kYes};
  SetVoiceClef(FirstColumn, 20, 3);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].title, "打击乐器音色设置");
  EXPECT_EQ(Boxes().shown[0].prompt.rfind("需要将当前声部所有行转换为打击乐音色吗？", 0), 0u);
  EXPECT_EQ(Boxes().shown[0].style, kYesNo + kDefaultButton2 + kExclamation);
  EXPECT_EQ(Sz(701), 1);
  EXPECT_EQ(Sz(361), 35);
  EXPECT_EQ(ChangeMarkTable(0).DrumFlag[1], 1);
  EXPECT_EQ(ChangeMarkTable(0).Drum[20 + 3][1], 38);
  // No leaves the sound; another clef takes the drum flag back.
  KeyDialogClefClick(0);
  SetVoiceClef(FirstColumn, 20, 3);
  EXPECT_EQ(Sz(701), 0);
  EXPECT_EQ(ChangeMarkTable(0).DrumFlag[1], 0);
}

TEST_F(VoiceClefTest, RightOfTheClefZone) {
  SetVoiceClef(FirstColumn + 6, 20, 3);  // second staff: nothing
  EXPECT_EQ(Start(3).音符头, 0);
  SetVoiceClef(FirstColumn + 6, 20, 2);  // top staff: the whole system
  EXPECT_EQ(Start(2).音符头, 2);
  EXPECT_EQ(Start(3).音符头, 2);
  EXPECT_EQ(Start(4).音符头, 0);
}

}  // namespace
