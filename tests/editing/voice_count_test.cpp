/*
 * Checks the operations that change how many voices a score has, together with clearing bar lines
 * and shifting a line's rows. Lines are stored system by system, so a line number is the system
 * times the voice count plus the voice, and converting to more voices renumbers them. Row 46 holds
 * the number of symbols in a column, and several tests verify that it still agrees with the cells
 * afterwards. Row shifts and bar-line clearing can be undone, whereas a voice count change empties
 * the undo history.
 */
#include <gtest/gtest.h>

#include "block_test_state.h"
#include "editing/voice_count.h"
#include "mainwindow/control_state.h"
#include "model/score_settings.h"

namespace {

bool UndoEnabled() { return Controls.Button("a53").Enabled; }

// A line-start cell with its clef and key, as a new score's lines have.
void LineStart(int line, int clef, int key) {
  // Put also keeps the column count in row 46; the clef and key are fields of the same symbol and
  // do not alter it.
  Put(FirstColumn, 5, line, 19);
  Cells(FirstColumn, 5, line).音符头 = static_cast<uint8_t>(clef);
  Cells(FirstColumn, 5, line).升降记号 = static_cast<int16_t>(key);
}

TEST(VoiceCount, OneVoiceScoreConvertedToTwoVoices) {
  BlankScore(1, 15);
  for (int line = 0; line <= 15; ++line) {
    LineStart(line, 2, -1);
    Bar(14, line);
    Bar(56, line, 241);
    if (line <= 5) Put(10, 20 + line, line);
    LineTexts(line) = "歌词" + std::to_string(line);
  }
  Put(30, 23, 15);  // the last system
  Cells(FirstColumn, 5, 3).音符头 = 3;
  // An undo step is left pending so that the final check can show the conversion discarding it, as
  // its records name old line numbers.
  BeginUndoStep();
  SaveCellForUndo(30, 23, 15);

  ConvertVoiceCount(Sz(451), 2);

  EXPECT_EQ(Sz(451), 2);
  for (int line = 0; line <= 15; ++line) {
    const int moved = 2 * line, added = 2 * line + 1;
    if (line <= 5) {
      EXPECT_TRUE(NoteAt(10, 20 + line, moved)) << line;
    }
    EXPECT_EQ(Code(14, 45, moved), 4);
    EXPECT_EQ(Code(14, 45, added), 4) << line;
    EXPECT_EQ(Code(14, 46, added), 1);
    EXPECT_EQ(Code(56, 45, added), 241);
    EXPECT_EQ(Code(FirstColumn, 5, added), 19);
    EXPECT_EQ(Cells(FirstColumn, 5, added).音符头, line == 3 ? 3 : 2);
    EXPECT_EQ(Cells(FirstColumn, 5, added).升降记号, -1);
    // Notes and lyrics are not copied to the added voice, so the count in the note's column stays
    // zero there.
    EXPECT_EQ(Code(10, 46, added), 0);
    EXPECT_EQ(LineTexts(moved), "歌词" + std::to_string(line));
    EXPECT_EQ(LineTexts(added), "");
  }
  EXPECT_TRUE(NoteAt(30, 23, 30));
  EXPECT_EQ(Sz(62), 31);
  EXPECT_EQ(Sz(kScoreModified), 1);
  EXPECT_FALSE(UndoEnabled());
}

TEST(VoiceCount, EachVoiceKeepsItsClefAndTheAddedVoicesTakeTheBottomOne) {
  BlankScore(2, 15);
  for (int line = 0; line <= 15; ++line) LineStart(line, line % 2 == 0 ? 2 : 9, 0);
  Put(20, 30, 1);
  ConvertVoiceCount(Sz(451), 4);
  for (int s = 0; s <= 7; ++s) {
    EXPECT_EQ(Cells(FirstColumn, 5, 4 * s).音符头, 2) << s;
    EXPECT_EQ(Cells(FirstColumn, 5, 4 * s + 1).音符头, 9) << s;
    EXPECT_EQ(Cells(FirstColumn, 5, 4 * s + 2).音符头, 9) << s;
    EXPECT_EQ(Cells(FirstColumn, 5, 4 * s + 3).音符头, 9) << s;
  }
  EXPECT_TRUE(NoteAt(20, 30, 1));
  EXPECT_EQ(Sz(62), 15);  // the empty blocks of 16 lines are trimmed
}

// Every column's count equals the symbols it holds in rows -3..45.
std::string CountMismatch(int lastLine) {
  for (int line = 0; line <= lastLine; ++line)
    for (int c = FirstColumn; c <= ColumnsPerRow; ++c) {
      int held = 0;
      // The comparison yields 0 or 1, so each occupied cell adds one whatever its code. Row 46 is
      // left out because it is the count itself.
      for (int r = -3; r <= 45; ++r) held += Code(c, r, line) != 0;
      if (held != Code(c, 46, line))
        return "column " + std::to_string(c) + " line " + std::to_string(line) + ": count " +
               std::to_string(Code(c, 46, line)) + ", holds " + std::to_string(held);
    }
  return "";
}

// The added voices take both the bottom voice's bar-row cell and a line
// start in the clef column; removing the bar lines afterwards must leave the
// clef column counted, or the page stops drawing its clef.
TEST(VoiceCount, AddedVoicesCountTheirClefAndBarRowCellsInOneColumn) {
  BlankScore(1, 15);
  for (int line = 0; line <= 15; ++line) LineStart(line, 2, 0);
  Bar(FirstColumn, 0, 253);
  Bar(14, 0);
  // The starting counts are confirmed first, so a later mismatch can be put down to the
  // conversion.
  ASSERT_EQ(CountMismatch(15), "");
  ConvertVoiceCount(Sz(451), 3);
  EXPECT_EQ(CountMismatch(static_cast<int>(Sz(62))), "");
  EXPECT_EQ(Code(FirstColumn, 45, 2), 253);
  ClearBarLines();
  EXPECT_EQ(CountMismatch(static_cast<int>(Sz(62))), "");
  // The clef column held two symbols, the clef in row 5 and code 253 in row 45. With the latter
  // cleared, a count of 1 must remain on all three voices.
  for (int line = 0; line <= 2; ++line) EXPECT_EQ(Code(FirstColumn, 46, line), 1) << line;
}

TEST(VoiceCount, TheSameOrFewerVoicesChangeNothing) {
  BlankScore(4, 15);
  Put(20, 20, 5);
  const GridState before = Capture(20);
  // An equal count returns silently, while the smaller count below shows a message and leaves the
  // grid as it was.
  ConvertVoiceCount(4, 4);
  EXPECT_TRUE(Boxes().shown.empty());
  ConvertVoiceCount(4, 2);
  EXPECT_EQ(FirstDifference(Capture(20), before), "");
  EXPECT_EQ(Sz(451), 4);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find("更多的声部"), std::string::npos);
}

TEST(VoiceCount, AConversionPastTheLastLineIsRefused) {
  BlankScore(1, 1000);
  Put(20, 20, 1000);
  ConvertVoiceCount(1, 2);
  EXPECT_EQ(Sz(451), 1);
  EXPECT_TRUE(NoteAt(20, 20, 1000));
  EXPECT_EQ(Sz(62), 1000);
  ASSERT_EQ(Boxes().shown.size(), 1u);
}

TEST(VoiceCount, PercussionVoiceComesWithSixteenConvertedOrMoreThanEightSet) {
  struct Case {
    const char* name;
    void (*change)();
    bool percussion;
  };
  // The two routes have different limits: converting adds the percussion voice at 16 but not at
  // 15, setting adds it at 9 but not at 8.
  const Case cases[] = {
      {"convert to 16", [] { ConvertVoiceCount(Sz(451), 16); }, true},
      {"convert to 15", [] { ConvertVoiceCount(Sz(451), 15); }, false},
      {"set 9", [] { int32_t n = 9; SetVoiceCount(n); }, true},
      {"set 8", [] { int32_t n = 8; SetVoiceCount(n); }, false},
  };
  for (const Case& k : cases) {
    BlankScore(1, 15);
    // The starting sound 40 and the 2 in slot 749 differ from the values a percussion voice gets,
    // so a missing write shows up.
    Sz(369) = 40;
    Sz(749) = 2;
    BuildInitialChangeMark();
    k.change();
    EXPECT_EQ(Sz(709), k.percussion ? 1 : 0) << k.name;
    EXPECT_EQ(Sz(369), k.percussion ? 35 : 40) << k.name;
    EXPECT_EQ(Sz(749), k.percussion ? 0 : 2) << k.name;
  }
  BlankScore(1, 15);
  Sz(703) = 1;  // a percussion voice already
  ConvertVoiceCount(Sz(451), 16);
  EXPECT_EQ(Sz(709), 0);
}

TEST(VoiceCount, SettingAnotherCountAsksAndNoChangesNothing) {
  BlankScore(2, 15);
  Bar(14, 0);
  Put(20, 20, 1);
  BeginUndoStep();
  SaveCellForUndo(20, 20, 1);
  const GridState before = Capture(20);
  Boxes().answers.push_back(kNo);
  int32_t n = 3;
  SetVoiceCount(n);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt,
            "所选声部数目与原曲不同 \r如此设置将删除一切小节线类符号，\r若要改变声部的数目请使用耐心转换功能\r您是否确实需要此功能？");
  EXPECT_EQ(Boxes().shown[0].title, "设置警报");
  // 308 is 4 + 48 + 256: Yes and No buttons, an exclamation icon, and No as the default.
  EXPECT_EQ(Boxes().shown[0].style, 308);
  EXPECT_EQ(Sz(451), 2);
  EXPECT_EQ(FirstDifference(Capture(20), before), "");
  EXPECT_TRUE(UndoEnabled());

  Boxes().answers.push_back(kYes);
  SetVoiceCount(n);
  EXPECT_EQ(Sz(451), 3);
  EXPECT_EQ(Code(14, 45, 0), 0);
  EXPECT_EQ(Code(14, 46, 0), 0);
  // Unlike a conversion, setting the count leaves notes on their line numbers and removes just the
  // bar lines.
  EXPECT_TRUE(NoteAt(20, 20, 1));
  EXPECT_FALSE(UndoEnabled());

  Bar(14, 0);
  n = 3;
  SetVoiceCount(n);  // the same count: no question, the bar lines stay
  EXPECT_EQ(Boxes().shown.size(), 2u);
  EXPECT_EQ(Code(14, 45, 0), 4);
}

TEST(VoiceCount, ClearBarLinesKeepsTheBarNumberAndIsUndone) {
  BlankScore(1, 15);
  Bar(14, 0);
  Bar(28, 2, 243);
  // Duration in the bar-row cell must outlast the clearing of its symbol.
  Cells(14, 45, 0).Duration = 7;
  Put(28, 20, 2);
  const GridState before = Capture(15);
  ClearBarLines();
  EXPECT_EQ(Code(14, 45, 0), 0);
  EXPECT_EQ(Code(14, 46, 0), 0);
  EXPECT_EQ(Cells(14, 45, 0).Duration, 7);
  EXPECT_EQ(Code(28, 45, 2), 0);
  // Column 28 held a bar line and a note, so its count falls from 2 to 1 instead of to zero.
  EXPECT_EQ(Code(28, 46, 2), 1);
  EXPECT_EQ(Sz(kScoreModified), 1);
  UndoStep();
  EXPECT_EQ(FirstDifference(Capture(15), before), "");
}

TEST(VoiceCount, RowShiftsMoveOneLineAndAreUndone) {
  BlankScore(1, 15);
  Put(10, -3, 2);
  Put(10, 20, 2);
  Put(11, 44, 2);
  Bar(11, 2);
  Put(10, 20, 3);  // another line
  const GridState before = Capture(15);
  int32_t line = 2;

  ShiftRowsUp(line);
  // Row -4 can still hold a symbol but lies outside the counted rows -3 to 45, so column 10 drops
  // from 2 to 1.
  EXPECT_TRUE(NoteAt(10, -4, 2));
  EXPECT_TRUE(NoteAt(10, 19, 2));
  EXPECT_EQ(Code(10, 20, 2), 0);
  EXPECT_EQ(Code(10, 46, 2), 1);  // the symbol that left row -3 no longer counts
  EXPECT_TRUE(NoteAt(11, 43, 2));
  EXPECT_TRUE(NoteAt(10, 20, 3));
  EXPECT_EQ(Sz(1032), 1);
  EXPECT_EQ(Sz(kScoreModified), 1);
  UndoStep();
  EXPECT_EQ(FirstDifference(Capture(15), before), "");

  ShiftRowsDown(line);
  EXPECT_TRUE(NoteAt(10, -2, 2));
  EXPECT_TRUE(NoteAt(10, 21, 2));
  // Row 45 belongs to the bar line and does not take part in the shift, so a symbol in row 44 has
  // nowhere to go.
  EXPECT_EQ(Code(11, 44, 2), 0);  // row 44 is lost
  EXPECT_EQ(Code(11, 45, 2), 4);  // the bar line stays
  EXPECT_EQ(Code(11, 46, 2), 1);
  UndoStep();
  EXPECT_EQ(FirstDifference(Capture(15), before), "");
}

}  // namespace
