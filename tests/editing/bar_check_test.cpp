/*
 * Checks the automatic bar check, manual grouping, the bounds of a bar and the numbering of bars
 * on a score grid filled by hand. The BarCheck helpers write notes, rests and bar lines straight
 * into Cells, and AutoCheckBar is then run from one column of the bar. Its results are read back
 * from three places: the verdict in Controls.StatusPanels[1], the rise of SystemBeepCount, and the
 * group marks in 共组合标. These are shared globals, so a test that runs several cases resets the grid
 * and sets the metre again before each one.
 */
#include "editing/bar_check.h"
#include "model/arc_labels.h"
#include "model/bar_numbers.h"

#include <gtest/gtest.h>

#include <vector>

#include "../model/grid_test_state.h"
#include "platform/system_beep.h"
#include "scripted_prompter.h"

namespace {

constexpr int kLine = 0;

class BarCheck : public ::testing::Test {
 protected:
  // The panel starts with a text that is no verdict, so a test can tell when a check has left it
  // alone. ChangeMarkTable is emptied because NumberBars writes into it.
  void SetUp() override {
    ResetGridForTest();
    InstallScriptedPrompter();
    Controls.StatusPanels[1] = "系统信息：欢迎使用。";
    ChangeMarkTable.Fill(ChangeMark{});
    Metre(4, 4);
  }
  static void Metre(int num, int den) {
    Sz(412) = static_cast<Single>(num);
    Sz(413) = static_cast<Single>(den);
  }
  // Value codes are three times the note's denominator: 6 a half, 12 a quarter, 24 an eighth, 48 a
  // sixteenth.
  static ScoreCell& Note(int column, int row, int code, int melody = 0, int dots = 0, int line = kLine) {
    ScoreCell& cell = Cells(column, row, line);
    // Row 46 counts the signs of a column, so only a cell that was empty raises it; writing over a
    // note must not count it twice.
    if (cell.符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
    cell.符号类别 = 5;
    cell.音符头 = 1;
    cell.增减时线 = static_cast<uint8_t>(code);
    cell.共旋律号 = static_cast<uint8_t>(melody);
    cell.附点音符 = static_cast<uint8_t>(dots);
    return cell;
  }
  // A rest is a note cell with 音符头 2 instead of 1, so it is counted in row 46 the same way.
  static ScoreCell& Rest(int column, int row, int code, int melody = 0) {
    ScoreCell& cell = Note(column, row, code, melody);
    cell.音符头 = 2;
    return cell;
  }
  // Unlike Note, this raises the count of row 46 on every call, so lay a bar line only once per
  // column.
  static void BarLine(int column, int line = kLine) {
    Cells(column, 45, line).符号类别 = 4;
    Cells(column, 46, line).符号类别 += 1;
  }
  // Notes of one value on consecutive columns from column 3, on row 22.
  static void Run(int count, int code, int row = 22) {
    for (int i = 0; i < count; ++i) Note(3 + i, row, code);
  }
  // Both ends are included and only one row is read; notes of a chord on other rows have to be
  // checked cell by cell.
  static std::vector<int> Marks(int first, int last, int row = 22) {
    std::vector<int> marks;
    for (int c = first; c <= last; ++c) marks.push_back(Cells(c, row, kLine).共组合标);
    return marks;
  }
};

struct VerdictCase {
  // Number of quarters laid in a 4/4 bar; beeps is the expected rise of the counter, not its
  // total.
  int quarters;
  const char* text;
  int beeps;
};

TEST_F(BarCheck, VerdictOfMelodyZeroAgainstTheMetre) {
  for (const VerdictCase& vc : {VerdictCase{4, kBarExact, 1}, VerdictCase{3, kBarTooShort, 0},
                                VerdictCase{5, kBarTooLong, 1}}) {
    SCOPED_TRACE(vc.quarters);
    ResetGridForTest();
    Metre(4, 4);
    Run(vc.quarters, 12);
    // The notes start at column 3, so the bar line goes right after the last one: 4 quarters fill
    // columns 3 to 6 and the line stands at 7.
    BarLine(3 + vc.quarters);
    const int beeps = SystemBeepCount;
    AutoCheckBar(3 + vc.quarters - 1, 22, kLine);
    EXPECT_EQ(Controls.StatusPanels[1], vc.text);
    EXPECT_EQ(SystemBeepCount - beeps, vc.beeps);
  }
  // The cases above compare with the constants themselves, so the wording is pinned down here.
  EXPECT_STREQ(kBarExact, "本小节时值已经标准");
  EXPECT_STREQ(kBarTooShort, "本小节时值还不够标准");
  EXPECT_STREQ(kBarTooLong, "本小节的时值可能超标,UNDO消除");
}

// Numbered digits of row 23 in 4/4, each followed by the dot signs (code 7)
// written after it: one sign makes the digit half as long again, two signs
// three quarters as long again. "h" a half, "q" a quarter, "e" an eighth,
// each "." a dot sign in the next column.
TEST_F(BarCheck, DigitsCountTheDotSignsWrittenAfterThem) {
  // In quarters, against the 4 of the bar: "h.. e" is 3.5 + 0.5 = 4, "h.. q" is 3.5 + 1 = 4.5,
  // "q.. q.. e" is 1.75 + 1.75 + 0.5 = 4, "h. e" is 3 + 0.5 = 3.5, and "q. q. q. e" is 4.5 + 0.5 =
  // 5.
  struct Case {
    const char* digits;
    const char* verdict;
  } const cases[] = {
      {"h. q", kBarExact},   {"h.. e", kBarExact},  {"h.. q", kBarTooLong},
      {"q.. q.. e", kBarExact}, {"h. e", kBarTooShort}, {"q. q. q. e", kBarTooLong},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.digits);
    ResetGridForTest();
    Metre(4, 4);
    int column = 3;
    for (const char* p = k.digits; *p; ++p) {
      // Blanks only make the string readable and take no column; a dot sign must stand in the
      // column right after its digit.
      if (*p == ' ') continue;
      ScoreCell& cell = Cells(column, 23, kLine);
      // A digit has kind -1, not the 5 of a staff note.
      cell.符号类别 = *p == '.' ? 7 : -1;
      if (*p != '.') {
        cell.音符头 = 1;
        cell.增减时线 = static_cast<uint8_t>(*p == 'h' ? 6 : *p == 'q' ? 12 : 24);
      }
      Cells(column, 46, kLine).符号类别 += 1;
      ++column;
    }
    BarLine(column);
    AutoCheckBar(column - 1, 23, kLine);
    EXPECT_EQ(Controls.StatusPanels[1], k.verdict);
  }
}

// Four quarters would fill the 4/4 bar, but they belong to melody 1 and the verdict sums melody 0
// alone.
TEST_F(BarCheck, BarOfAnotherMelodyOnlyIsTooShort) {
  Note(3, 22, 12, 1);
  Note(4, 22, 12, 1);
  Note(5, 22, 12, 1);
  Note(6, 22, 12, 1);
  BarLine(7);
  AutoCheckBar(4, 22, kLine);
  EXPECT_EQ(Controls.StatusPanels[1], kBarTooShort);
}

TEST_F(BarCheck, VerdictCanBeSwitchedOffWhileGroupingGoesOn) {
  // With Sz(1600) at 1 the panel keeps the text from SetUp and no beep sounds, yet the group marks
  // are still written.
  Sz(1600) = 1;
  Run(8, 24);
  BarLine(11);
  const int beeps = SystemBeepCount;
  AutoCheckBar(10, 22, kLine);
  EXPECT_EQ(Controls.StatusPanels[1], "系统信息：欢迎使用。");
  EXPECT_EQ(SystemBeepCount, beeps);
  EXPECT_EQ(Marks(3, 10), (std::vector<int>{1, 3, 1, 3, 1, 3, 1, 3}));
}

struct GroupCase {
  const char* name;
  int num, den, count, code;
  // Expected 共组合标 by column: 1 opens a group, 2 continues it, 3 closes it, 0 stands outside any
  // group.
  std::vector<int> marks;
};

// Groups fill one beat: two eighths or four sixteenths in quarter metres, three eighths in 6/8. In
// 9/8 the notes stay ungrouped although the verdict is still exact.
TEST_F(BarCheck, RunsOfEqualNotesGroupBeatByBeat) {
  const std::vector<GroupCase> cases = {
      {"eighths in 4/4", 4, 4, 8, 24, {1, 3, 1, 3, 1, 3, 1, 3}},
      {"sixteenths in 2/4", 2, 4, 8, 48, {1, 2, 2, 3, 1, 2, 2, 3}},
      {"eighths in 6/8", 6, 8, 6, 24, {1, 2, 3, 1, 2, 3}},
      {"eighths in 9/8", 9, 8, 9, 24, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const GroupCase& gc : cases) {
    SCOPED_TRACE(gc.name);
    ResetGridForTest();
    Metre(gc.num, gc.den);
    Run(gc.count, gc.code);
    BarLine(3 + gc.count);
    AutoCheckBar(3, 22, kLine);
    EXPECT_EQ(Marks(3, 2 + gc.count), gc.marks);
    EXPECT_EQ(Controls.StatusPanels[1], kBarExact);
  }
}

// The dotted eighth is 0.75 of a quarter and the sixteenth 0.25, so together they fill the first
// beat; the plain quarter fills the second and stays unmarked.
TEST_F(BarCheck, DottedEighthAndSixteenthFormOneGroup) {
  Metre(2, 4);
  Note(3, 22, 24, 0, 1);
  Note(4, 22, 48);
  Note(5, 22, 12);
  BarLine(6);
  AutoCheckBar(3, 22, kLine);
  EXPECT_EQ(Marks(3, 5), (std::vector<int>{1, 3, 0}));
  EXPECT_EQ(Controls.StatusPanels[1], kBarExact);
}

// The half takes the first two beats. The eighths of the third beat, columns 4 and 5, stay single,
// and grouping resumes with the pair in columns 6 and 7.
TEST_F(BarCheck, HalfNoteLeavesTheNextBeatUngrouped) {
  Note(3, 22, 6);
  for (int c = 4; c <= 7; ++c) Note(c, 22, 24);
  BarLine(8);
  AutoCheckBar(5, 22, kLine);
  EXPECT_EQ(Marks(3, 7), (std::vector<int>{0, 0, 0, 1, 3}));
}

// The note and the rest fill the first beat together, but a rest cannot join a group, so neither
// is marked and no box appears.
TEST_F(BarCheck, RestInTheBeatPreventsTheGroup) {
  Note(3, 22, 24);
  Rest(4, 23, 24);
  Note(5, 22, 12);
  Note(6, 22, 12);
  Note(7, 22, 12);
  BarLine(8);
  AutoCheckBar(3, 22, kLine);
  EXPECT_EQ(Cells(3, 22, kLine).共组合标, 0);
  EXPECT_EQ(Cells(4, 23, kLine).共组合标, 0);
  EXPECT_TRUE(Boxes().shown.empty());
}

// The chord adds one eighth to the sum, 0.5 + 0.5 + 1 = 2 quarters. The marks run from note to
// note rather than by column, so the chord's second note continues the group with 2.
TEST_F(BarCheck, EighthChordCountsOnceAndAllItsNotesAreMarked) {
  Metre(2, 4);
  Note(3, 20, 24);
  Note(3, 24, 24);
  Note(4, 22, 24);
  Note(5, 22, 12);
  BarLine(6);
  AutoCheckBar(4, 22, kLine);
  EXPECT_EQ(Cells(3, 20, kLine).共组合标, 1);
  EXPECT_EQ(Cells(3, 24, kLine).共组合标, 2);
  EXPECT_EQ(Cells(4, 22, kLine).共组合标, 3);
  EXPECT_EQ(Controls.StatusPanels[1], kBarExact);
}

TEST_F(BarCheck, QuarterChordIsNotMarked) {
  Note(3, 20, 12);
  Note(3, 24, 12);
  BarLine(4);
  AutoCheckBar(3, 20, kLine);
  EXPECT_EQ(Cells(3, 20, kLine).共组合标, 0);
  EXPECT_EQ(Cells(3, 24, kLine).共组合标, 0);
}

// Both melodies get their group marks, but only in melody 0 does grouping set 共颠倒标, here to 1 for
// notes on rows 16 and 18.
TEST_F(BarCheck, StemsOfAGroupFollowTheRowBalanceOnlyForMelodyZero) {
  for (int melody : {0, 2}) {
    SCOPED_TRACE(melody);
    ResetGridForTest();
    Metre(2, 4);
    Note(3, 16, 24, melody);
    Note(4, 18, 24, melody);
    Note(5, 22, 12, melody);
    BarLine(6);
    AutoCheckBar(3, 16, kLine);
    EXPECT_EQ(Cells(3, 16, kLine).共组合标, 1);
    EXPECT_EQ(Cells(4, 18, kLine).共组合标, 3);
    EXPECT_EQ(Cells(3, 16, kLine).共颠倒标, melody == 0 ? 1 : 0);
    EXPECT_EQ(Cells(4, 18, kLine).共颠倒标, melody == 0 ? 1 : 0);
  }
}

TEST_F(BarCheck, GroupingStartsAfresh) {
  Run(2, 24);
  // A leftover mark inside the bar must be replaced: column 3 opens the new group with 1.
  Cells(3, 22, kLine).共组合标 = 2;
  Note(5, 22, 6);
  BarLine(6);
  Note(7, 22, 24);
  Cells(7, 22, kLine).共组合标 = 3;
  AutoCheckBar(3, 22, kLine);
  EXPECT_EQ(Marks(3, 5), (std::vector<int>{1, 3, 0}));
  EXPECT_EQ(Cells(7, 22, kLine).共组合标, 3);  // the next bar is left alone
}

// During the automatic check a rest below the counted note of a chord ends
// the grouping without the manual grouping's failure box.
TEST_F(BarCheck, RestUnderAChordEndsAutomaticGroupingQuietly) {
  // The rest shares the chord's column and adds nothing to the sum: 0.5 + 0.5 + 1 = 2 quarters, an
  // exact bar.
  Metre(2, 4);
  Note(3, 20, 24);
  Rest(3, 26, 24);
  Note(4, 22, 24);
  Note(5, 22, 12);
  BarLine(6);
  AutoCheckBar(4, 22, kLine);
  EXPECT_TRUE(Boxes().shown.empty());
  EXPECT_EQ(Cells(3, 20, kLine).共组合标, 1);  // marks written before the rest stay
  EXPECT_EQ(Cells(4, 22, kLine).共组合标, 0);
  EXPECT_EQ(Controls.StatusPanels[1], kBarExact);
}

TEST_F(BarCheck, ManualGroupingOverARestShowsTheFailureBox) {
  Note(3, 22, 24);
  Rest(4, 23, 24);
  Note(5, 22, 24);
  // Manual grouping takes its span from Sz: 1013 to 1015 hold column, row and line of the first
  // note, 1016 to 1018 those of the last.
  Sz(1013) = 3, Sz(1014) = 22, Sz(1015) = kLine;
  Sz(1016) = 5, Sz(1017) = 22, Sz(1018) = kLine;
  AutoGroupDirection(0);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "手动组合失败，按UNDO回复原状");
  EXPECT_EQ(Boxes().shown[0].style, kOkOnly);
  // The mark written before the rest was met stays, which is why the box points to UNDO.
  EXPECT_EQ(Cells(3, 22, kLine).共组合标, 1);
  EXPECT_EQ(Cells(5, 22, kLine).共组合标, 0);
}

TEST_F(BarCheck, ManualSpanAcrossLinesDoesNothing) {
  Note(3, 22, 24);
  Note(4, 22, 24, 0, 0, 1);
  Sz(1013) = 3, Sz(1014) = 22, Sz(1015) = 0;
  Sz(1016) = 4, Sz(1017) = 22, Sz(1018) = 1;
  AutoGroupDirection(0);
  EXPECT_EQ(Cells(3, 22, 0).共组合标, 0);
}

TEST_F(BarCheck, BarBounds) {
  BarLine(10);
  BarLine(20);
  Note(15, 22, 12);
  EXPECT_EQ(BarStart(15, 0, kLine), 10);
  EXPECT_EQ(BarEnd(15, 0, kLine), 20);
  // A bar-line column is a bar of its own.
  EXPECT_EQ(BarStart(10, 0, kLine), 10);
  EXPECT_EQ(BarEnd(10, 0, kLine), 10);
  // Without bar lines the bar reaches the line's start and end.
  EXPECT_EQ(BarStart(5, 0, 1), FirstColumn);
  EXPECT_EQ(BarEnd(40, 0, 1), ColumnsPerRow);
  // More than 35 columns away the bar is cut at the column itself.
  EXPECT_EQ(BarEnd(4, 0, 1), 4);
  EXPECT_EQ(BarStart(45, 0, 1), 45);
}

class BarNumbers : public BarCheck {};

// Sz(1137) is the running number: from 0 the three bar lines get 1, 2 and 3 in Duration, and it
// ends at 3. The first column gets a start mark of kind 253 with number 0.
TEST_F(BarNumbers, OneStaffThreeBarLines) {
  BarLine(10);
  BarLine(20);
  BarLine(30);
  Sz(1137) = 0;
  NumberBars();
  EXPECT_EQ(Cells(10, 45, 0).Duration, 1);
  EXPECT_EQ(Cells(20, 45, 0).Duration, 2);
  EXPECT_EQ(Cells(30, 45, 0).Duration, 3);
  EXPECT_EQ(Sz(1137), 3);
  EXPECT_EQ(Cells(FirstColumn, 45, 0).符号类别, 253);
  EXPECT_EQ(Cells(FirstColumn, 45, 0).Duration, 0);
  EXPECT_EQ(Cells(FirstColumn, 46, 0).符号类别, 1);
  NumberBars();  // the start mark is counted once
  EXPECT_EQ(Cells(FirstColumn, 46, 0).符号类别, 1);
}

TEST_F(BarNumbers, OnlyTheLastStaffOfASystemCounts) {
  Sz(451) = 2;
  BarLine(10, 0);  // first staff only: no number
  BarLine(20, 0);
  BarLine(20, 1);
  BarLine(15, 3);
  Sz(1137) = 0;
  NumberBars();
  EXPECT_EQ(Sz(1137), 2);
  EXPECT_EQ(Cells(10, 45, 0).Duration, 0);
  EXPECT_EQ(Cells(20, 45, 0).Duration, 1);
  EXPECT_EQ(Cells(20, 45, 1).Duration, 1);
  EXPECT_EQ(Cells(15, 45, 2).Duration, 2);  // the staff above gets it too
  EXPECT_EQ(Cells(15, 45, 3).Duration, 2);
}

// Bar 2 has a mark of its own, so bars 3 and 4 point to 2. No mark comes before bar 1, so its
// stale 9 is cleared to 0.
TEST_F(BarNumbers, BarsPointToTheChangeMarkInForce) {
  BarLine(10);
  BarLine(20);
  BarLine(30);
  BarLine(40);
  ChangeMarkTable(2).Used = 1;
  ChangeMarkTable(2).MarkInForce = 77;
  ChangeMarkTable(1).MarkInForce = 9;
  Sz(1137) = 0;
  NumberBars();
  EXPECT_EQ(ChangeMarkTable(1).MarkInForce, 0);
  EXPECT_EQ(ChangeMarkTable(2).MarkInForce, 77);  // an entry of its own stays as it is
  EXPECT_EQ(ChangeMarkTable(3).MarkInForce, 2);
  EXPECT_EQ(ChangeMarkTable(4).MarkInForce, 2);
}

TEST_F(BarNumbers, NumbersBeyondTheTableKeepCounting) {
  BarLine(10);
  BarLine(20);
  BarLine(30);
  // Numbering goes on from 4999, so the three bars get 5000, 5001 and 5002; only the first of them
  // is looked up in ChangeMarkTable.
  Sz(1137) = 4999;
  EXPECT_NO_THROW(NumberBars());
  EXPECT_EQ(Sz(1137), 5002);
  EXPECT_EQ(Cells(10, 45, 0).Duration, 5000);
  EXPECT_EQ(Cells(20, 45, 0).Duration, 5001);
  EXPECT_EQ(Cells(30, 45, 0).Duration, 5002);
  EXPECT_EQ(ChangeMarkTable(5000).MarkInForce, 0);
}

}  // namespace

// The notes of a tuplet count together, at the tuplet's share of their
// values: a tuplet that fills a beat is one beamed group, and the bar's sum
// counts it as that beat.
TEST_F(BarCheck, TupletsCountAsTheBeatsTheyFill) {
  // In quarters: three eighths at 2/3 make 1, five sixteenths at 4/5 make 1, six sixteenths at 2/3
  // make 1. In 6/8 two eighths count as three, 1.5, and three plain eighths add the other 1.5.
  struct Case {
    const char* name;
    int num, den, count, code;
    std::vector<int> marks;
    int after, afterCode;  // notes that fill the bar after the tuplet
  } cases[] = {
      {"a triplet of eighths in 4/4", 4, 4, 3, 24, {1, 2, 3}, 3, 12},
      {"a quintuplet of sixteenths in 4/4", 4, 4, 5, 48, {1, 2, 2, 2, 3}, 3, 12},
      {"a sextuplet of sixteenths in 2/4", 2, 4, 6, 48, {1, 2, 2, 2, 2, 3}, 1, 12},
      {"a duplet of eighths in 6/8", 6, 8, 2, 24, {1, 3}, 3, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGridForTest();
    Metre(c.num, c.den);
    Run(c.count, c.code);
    // The first and last notes carry the tuplet's ends. Both labels use 9 in every case, so the
    // size of the tuplet comes from the notes between them, not from the label.
    Cells(3, 22, kLine).文本串 = WriteArcLabel(kTupletStartMark, 9);
    Cells(3 + c.count - 1, 22, kLine).文本串 = WriteArcLabel(kTupletEndMark, 9);
    for (int i = 0; i < c.after; ++i) Note(3 + c.count + i, 22, c.afterCode);
    const int last = 3 + c.count + c.after - 1;
    BarLine(last + 1);
    AutoCheckBar(last, 22, kLine);
    EXPECT_EQ(Marks(3, 3 + c.count - 1), c.marks);
    EXPECT_EQ(Controls.StatusPanels[1], kBarExact);
  }
}
