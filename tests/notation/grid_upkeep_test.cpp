/*
 * Fills small score grids by hand, runs the upkeep routines on them and reads the global tables
 * back. It covers cutting unused blocks off the end, deleting one part from every system, writing
 * the line starts and turning old slur, tie and tuplet marks into paired text codes. The grid and
 * its tables are global, so the fixture resets them before each test. Tests set the part count,
 * line map and dialog slot before the call that depends on them.
 */
#include <gtest/gtest.h>

#include "model/line_map.h"

#include "../model/grid_test_state.h"
#include "model/line_settings_state.h"
#include "model/part_clefs.h"
#include "model/arc_labels.h"
#include "notation/grid_upkeep.h"
#include "platform/vb.h"

namespace {

struct GridUpkeepTest : ::testing::Test {
  void SetUp() override {
    ResetGridForTest();
    for (auto& t : LineTexts) t.clear();
    for (auto& n : PartNames) n.clear();
    ChangeMarkTable.Fill(ChangeMark{});
    DrumMap.Clear();
    PartClefs.Fill(0);
    LineSettingsLineInPage = 0;
  }
  void TearDown() override { SetUp(); }
  // Makes the grid reach lastLine as growing it would.
  static void Grow(int lastLine) { ASSERT_TRUE(GrowScoreLines(static_cast<Single>(lastLine))); }
  // Sets a cell's code and keeps row 46 of its column, the count of filled cells, in step. The
  // count rises only if the cell was empty, so overwriting a cell does not count it twice. The
  // code must not be 0, or the column would count a cell that still reads as empty. The reference
  // lets the caller fill further fields.
  static ScoreCell& Put(int c, int r, int line, int code) {
    ScoreCell& cell = Cells(c, r, line);
    if (cell.符号类别 == 0) Cells(c, 46, line).符号类别 += 1;
    cell.符号类别 = static_cast<int16_t>(code);
    return cell;
  }
  static void BarLinesOn(int from, int to) {
    for (int l = from; l <= to; ++l)
      for (int c : {20, 38, 56}) Put(c, 45, l, 4);
  }
};

TEST_F(GridUpkeepTest, TrimDropsBlocksHoldingOnlyBarLines) {
  Grow(47);
  Put(10, 23, 3, 5);
  BarLinesOn(0, 47);
  for (int l = 0; l <= 47; ++l) Put(FirstColumn, 5, l, 19);
  TrimScoreLines();
  EXPECT_EQ(Sz(62), 15);
  // The scroll range ends one past the last line: 15 + 1.
  EXPECT_EQ(Controls.ScrollMax, 16);
  EXPECT_EQ(Cells.LineHi(), 32);
  EXPECT_EQ(Cells(10, 23, 3).符号类别, 5);
  EXPECT_EQ(LastLineIndex(), 15);
}

TEST_F(GridUpkeepTest, TrimOfTheFirstBlockOnlyResizes) {
  Grow(15);
  TrimScoreLines();
  EXPECT_EQ(Sz(62), 15);
  EXPECT_EQ(Cells.LineHi(), 32);
}

TEST_F(GridUpkeepTest, OneNoteKeepsItsWholeBlock) {
  Grow(47);
  Put(30, 10, 21, 5);
  TrimScoreLines();
  EXPECT_EQ(Sz(62), 31);
  EXPECT_EQ(Cells(30, 10, 21).符号类别, 5);
}

TEST_F(GridUpkeepTest, TrimNeverCutsALineAfterAnEmptyBlock) {
  // Block 1 is empty and block 2 holds a note: nothing may be cut.
  Grow(47);
  Put(30, 23, 40, 5);
  TrimScoreLines();
  EXPECT_EQ(Sz(62), 47);
  EXPECT_GE(Cells.LineHi(), 40);
  EXPECT_EQ(Cells(30, 23, 40).符号类别, 5);
}

TEST_F(GridUpkeepTest, LyricTextKeepsItsBlock) {
  Grow(47);
  // Only the text table is filled here, no cell, so the lyrics have to be looked at apart from the
  // grid.
  LineTexts(35) = "啊";
  TrimScoreLines();
  EXPECT_EQ(Sz(62), 47);
}

TEST_F(GridUpkeepTest, NoteBesideABarLineKeepsItsBlock) {
  Grow(31);
  // The bar line and the note share column 30, whose count is then 2: finding a bar line in a
  // column must not end the search for other cells there.
  Put(30, 45, 20, 4);
  Put(30, 23, 20, 5);
  TrimScoreLines();
  EXPECT_EQ(Sz(62), 31);
}

struct DeletePartTest : GridUpkeepTest {
  // Three parts on lines 0..15, each line marked by its number.
  void SetUp() override {
    GridUpkeepTest::SetUp();
    Sz(451) = 3;
    for (int l = 0; l <= 15; ++l) {
      ScoreCell& note = Put(10, 23, l, 5);
      // These values are derived from the line number, so after a move each cell tells which line
      // it came from.
      note.升降记号 = static_cast<int16_t>(l);
      note.共组合标 = static_cast<uint8_t>(l + 1);
      note.共颠倒标 = 1;
      note.共旋律号 = static_cast<uint8_t>(l % 3);
      note.文本串 = "t" + std::to_string(l);
      Put(20, 45, l, 4).Duration = static_cast<float>(l);
      ScoreCell& start = Put(FirstColumn, 5, l, 19);
      start.音符头 = static_cast<uint8_t>(10 + l % 3);
      LineTexts(l) = "lyric" + std::to_string(l);
      LineStyleTable(l).VoiceText = "v" + std::to_string(l);
    }
    PartNames(0) = "A";
    PartNames(1) = "B";
    PartNames(2) = "C";
    PartClefs(0) = 10, PartClefs(1) = 11, PartClefs(2) = 12;
    BuildLineMap();  // every line shown, as on the page
  }
};

TEST_F(DeletePartTest, LinesOfTheOtherPartsMoveUpWithEverythingOfTheirs) {
  LineSettingsLineInPage = 1;  // part 1
  DeletePartFromSystems();
  EXPECT_EQ(Sz(451), 2);
  const int kept[] = {0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15};
  for (int t = 0; t < 11; ++t) {
    const int s = kept[t];
    const ScoreCell& note = Cells(10, 23, t);
    EXPECT_EQ(note.符号类别, 5) << t;
    EXPECT_EQ(note.升降记号, s) << t;
    EXPECT_EQ(note.共组合标, s + 1) << t;
    EXPECT_EQ(note.共颠倒标, 1) << t;
    EXPECT_EQ(note.共旋律号, s % 3) << t;
    EXPECT_EQ(note.文本串, "t" + std::to_string(s)) << t;
    EXPECT_EQ(Cells(20, 45, t).Duration, s) << t;
    EXPECT_EQ(Cells(FirstColumn, 5, t).音符头, 10 + s % 3) << t;
    EXPECT_EQ(LineTexts(t), "lyric" + std::to_string(s)) << t;
    EXPECT_EQ(LineStyleTable(t).VoiceText, "v" + std::to_string(s)) << t;
  }
  EXPECT_EQ(PartNames(0), "A");
  EXPECT_EQ(PartNames(1), "C");
  EXPECT_EQ(PartClefs(1), 12);
}

TEST_F(DeletePartTest, FreedLinesAtTheEndAreEmptied) {
  LineSettingsLineInPage = 1;
  DeletePartFromSystems();
  // Five of the 16 lines were removed, which frees 11 to 15. The counts in row 46 must be cleared
  // with the cells, or the columns would still claim filled cells.
  for (int l = 11; l <= 15; ++l) {
    EXPECT_EQ(Cells(10, 23, l).符号类别, 0) << l;
    EXPECT_EQ(Cells(10, 46, l).符号类别, 0) << l;
    EXPECT_EQ(Cells(20, 45, l).符号类别, 0) << l;
    EXPECT_TRUE(LineTexts(l).empty()) << l;
    EXPECT_TRUE(LineStyleTable(l).VoiceText.empty()) << l;
  }
}

TEST_F(DeletePartTest, PartComesFromTheDialogLineAndTheFirstShownLine) {
  Sz(61) = 4;
  LineSettingsLineInPage = 1;  // line 5: part 2
  DeletePartFromSystems();
  EXPECT_EQ(Cells(10, 23, 2).升降记号, 3);
  EXPECT_EQ(PartNames(1), "B");
  EXPECT_TRUE(PartNames(2).empty());
}

// A hidden line above takes no slot: the slot shows the line after it.
TEST_F(DeletePartTest, PartComesFromTheLineShownInTheSlot) {
  LineStyleTable(0).LineKind = 1;
  // The map has to be rebuilt after a line is hidden, because the slot is looked up through it.
  BuildLineMap();
  LineSettingsLineInPage = 0;  // shows line 1: part 1
  DeletePartFromSystems();
  EXPECT_EQ(PartNames(0), "A");
  EXPECT_EQ(PartNames(1), "C");
}

TEST_F(DeletePartTest, VoiceSettingsOfChangeMarksFollowTheirParts) {
  for (int e : {0, 7}) {
    ChangeMark& m = ChangeMarkTable(e);
    m.Used = 1;
    for (int p = 0; p < 3; ++p) {
      m.BeatStrength[p] = 100 + p;
      m.Instrument[p] = 10 + p;
      m.Volume[p] = 60 + p;
      m.GroupKind[p] = p;
      m.Drum[5][p] = static_cast<uint8_t>(40 + p);
    }
  }
  ChangeMarkTable(9).Instrument[1] = 77;  // not in use: left alone
  // These two runs hold one value per part outside the change marks. Two marks are in use here, so
  // shifting the runs along with each mark would move them twice.
  for (int p = 0; p < 3; ++p) {
    Sz(1148 + p) = static_cast<Single>(p);
    Sz(360 + p) = static_cast<Single>(10 + p);
  }
  LineSettingsLineInPage = 1;
  DeletePartFromSystems();
  for (int e : {0, 7}) {
    const ChangeMark& m = ChangeMarkTable(e);
    EXPECT_EQ(m.Instrument[1], 12) << e;
    EXPECT_EQ(m.Volume[1], 62) << e;
    EXPECT_EQ(m.GroupKind[1], 2) << e;
    EXPECT_EQ(m.Drum[5][1], 42) << e;
    EXPECT_EQ(m.BeatStrength[1], 101) << e;  // per beat, not per part
  }
  EXPECT_EQ(ChangeMarkTable(9).Instrument[1], 77);
  EXPECT_EQ(Sz(1149), 2);  // shifted once, however many marks are used
  EXPECT_EQ(Sz(361), 12);
}

TEST_F(DeletePartTest, OnePartPerSystemIsLeftAlone) {
  // With a single part per system nothing would remain after the deletion, so neither the count
  // nor the lines change.
  Sz(451) = 1;
  DeletePartFromSystems();
  EXPECT_EQ(Sz(451), 1);
  EXPECT_EQ(Cells(10, 23, 1).升降记号, 1);
}

TEST_F(GridUpkeepTest, LineStartsTakeTheClefOfTheirPart) {
  Sz(451) = 2;
  // Only the low byte reaches the line start: 0x105 is 256 + 5, and the head becomes 5.
  PartClefs(0) = 0x105;
  PartClefs(1) = 2;
  Put(FirstColumn, 5, 3, 19);
  SetupLineStarts(-3);
  SetupLineStarts(-3);
  for (int l = 0; l <= 15; ++l) {
    const ScoreCell& s = Cells(FirstColumn, 5, l);
    EXPECT_EQ(s.符号类别, 19);
    EXPECT_EQ(s.音符头, l % 2 == 0 ? 5 : 2) << l;
    EXPECT_EQ(s.升降记号, -3);
    EXPECT_EQ(Cells(FirstColumn, 46, l).符号类别, 1) << l;  // counted once
  }
}

TEST_F(GridUpkeepTest, RestoredLineStartsTakeTheSavedValues) {
  Sz(451) = 2;
  PartClefs(1) = 7;
  // The code, the sign and the column count are written as given, so the count becomes 3 rather
  // than growing by one. The clef still comes from PartClefs.
  RestoreLineStarts(19, 4, 3);
  for (int l = 0; l <= 15; ++l) {
    EXPECT_EQ(Cells(FirstColumn, 5, l).符号类别, 19);
    EXPECT_EQ(Cells(FirstColumn, 5, l).音符头, l % 2 == 0 ? 0 : 7);
    EXPECT_EQ(Cells(FirstColumn, 5, l).升降记号, 4);
    EXPECT_EQ(Cells(FirstColumn, 46, l).符号类别, 3);
  }
}

TEST_F(GridUpkeepTest, OldSlursGetConsecutiveIds) {
  // The counter holds the last id given out: from 7 the two slurs get 8 and 9, written with four
  // digits, and both ends of a slur carry the same id.
  ArcIdCounter = 7;
  Put(5, 23, 0, 30);
  Put(6, 23, 0, 31);
  Put(7, 23, 0, 30);
  Put(8, 23, 0, 31);
  ConvertOldArcMarks();
  EXPECT_EQ(Cells(5, 23, 0).文本串, "~圆滑头~0008~U~+5.95~0.38~+0.33~0.38");
  EXPECT_EQ(Cells(6, 23, 0).文本串, "~圆滑尾~0008~U~+5.95~0.38~+0.33~0.38");
  EXPECT_EQ(Cells(7, 23, 0).文本串, "~圆滑头~0009~U~+5.95~0.38~+0.33~0.38");
  EXPECT_EQ(Cells(8, 23, 0).文本串, "~圆滑尾~0009~U~+5.95~0.38~+0.33~0.38");
  // Len counts characters, not bytes: the three Chinese characters count as 3, although each takes
  // three bytes in UTF-8.
  EXPECT_EQ(vb::Len(Cells(5, 23, 0).文本串), 33);
  EXPECT_EQ(ArcIdCounter, 9);
  ArcIdCounter = 0;
}

TEST_F(GridUpkeepTest, OldTiesPairByRowAndTupletsGetTheirCodes) {
  ArcIdCounter = 20;
  // The ties are nested and the end in column 7 comes first. It takes id 22 from the start on its
  // own row 22, although the tie on row 20 was opened earlier.
  Put(5, 20, 0, 32);
  Put(6, 22, 0, 32);
  Put(7, 22, 0, 33);
  Put(8, 20, 0, 33);
  Put(9, 30, 0, 16);
  Put(10, 30, 0, 17);
  ConvertOldArcMarks();
  EXPECT_EQ(Cells(5, 20, 0).文本串, "~延音头~0021~U~-0.00~0.00~-0.00~0.00");
  EXPECT_EQ(Cells(6, 22, 0).文本串, "~延音头~0022~U~-0.00~0.00~-0.00~0.00");
  EXPECT_EQ(Cells(7, 22, 0).文本串, "~延音尾~0022~U~-0.00~0.00~-0.00~0.00");
  EXPECT_EQ(Cells(8, 20, 0).文本串, "~延音尾~0021~U~-0.00~0.00~-0.00~0.00");
  // Old tuplet codes 16 and 17 and old tie codes 32 and 33 all become 30 and 31, so afterwards
  // only the text tells the kinds apart.
  EXPECT_EQ(Cells(9, 30, 0).符号类别, 30);
  EXPECT_EQ(Cells(10, 30, 0).符号类别, 31);
  EXPECT_EQ(Cells(10, 30, 0).文本串, "~连音尾~0023~U~-0.00~0.00~-0.00~0.00");
  EXPECT_EQ(Cells(5, 20, 0).符号类别, 30);
  EXPECT_EQ(Cells(8, 20, 0).符号类别, 31);
  ArcIdCounter = 0;
}

TEST_F(GridUpkeepTest, OldArcsPairAcrossLinesOfOnePartFirst) {
  // Two parts: part 0's lines are visited before part 1's.
  Sz(451) = 2;
  ArcIdCounter = 0;
  Put(50, 23, 0, 30);   // part 0 start
  Put(5, 23, 1, 30);    // part 1 start
  Put(5, 23, 2, 31);    // part 0 end, on its next line
  Put(9, 23, 1, 31);    // part 1 end
  ConvertOldArcMarks();
  // The name is skipped by its length in bytes, which leaves the four digits of the id.
  EXPECT_EQ(Cells(5, 23, 2).文本串.substr(std::string("~圆滑尾~").size(), 4), "0001");
  EXPECT_EQ(Cells(9, 23, 1).文本串.substr(std::string("~圆滑尾~").size(), 4), "0002");
  ArcIdCounter = 0;
}

TEST_F(GridUpkeepTest, EndWithoutAStartGetsNoArc) {
  ArcIdCounter = 5;
  Put(5, 23, 0, 32);
  ConvertOldArcMarks();  // a tie start left open by the first run
  Put(7, 23, 0, 33);
  // The first run turned this start into code 30, which is also the code of an old slur start.
  // Erasing it leaves the lone end for the second run, which must not pair it with a start
  // remembered from the first and gives it id 0000.
  Cells(5, 23, 0).符号类别 = 0;
  ConvertOldArcMarks();
  EXPECT_EQ(Cells(7, 23, 0).文本串, "~延音尾~0000~U~-0.00~0.00~-0.00~0.00");
  ArcIdCounter = 0;
}

}  // namespace
