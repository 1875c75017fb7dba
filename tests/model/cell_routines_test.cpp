/*
 * Checks the routines that read and edit single cells of the score grid, and those that resize the
 * grid itself. Tests write cells straight into the shared Cells, call one routine and then look
 * both at what had to change and at what had to stay. Row 46 holds a count for its column that the
 * cell routines leave to their callers. Growing keeps the old lines, adds empty ones and moves the
 * scroll limits along; carrying the line starts into the new lines is a separate step that comes
 * after it.
 */
#include <gtest/gtest.h>

#include "model/undo_rings.h"
#include "grid_test_state.h"
#include "model/cell_routines.h"
#include "model/pitch_tables.h"

namespace {

// Cells is global, so each test of this fixture begins by resetting it; otherwise notes of one
// test would be found by the next.
class CellRoutines : public ::testing::Test {
 protected:
  void SetUp() override { ResetGridForTest(); }
};

// A cell with every field set to a value of its own.
ScoreCell FullCell(int seed) {
  // The offsets differ from field to field, so a routine that mixes up two fields is caught: seed
  // 30 gives MidiKey 34 and Velocity 37. Seeds up to 238 keep the byte fields from wrapping, since
  // the largest offset is 17.
  ScoreCell c;
  c.yingl = static_cast<uint8_t>(seed + 1);
  c.符号类别 = static_cast<int16_t>(seed + 2);
  c.音符头 = static_cast<uint8_t>(seed + 3);
  c.MidiKey = static_cast<uint8_t>(seed + 4);
  // The half shows up any detour of the value through an integer.
  c.Duration = static_cast<float>(seed) + 0.5f;
  c.SoundLength = seed + 6;
  c.Velocity = static_cast<uint8_t>(seed + 7);
  c.文本串 = "~圆滑头" + std::to_string(seed) + "~";
  c.升降记号 = static_cast<int16_t>(seed + 8);
  c.增减时线 = static_cast<uint8_t>(seed + 9);
  c.高低音点 = static_cast<int16_t>(seed + 10);
  c.共组合标 = static_cast<uint8_t>(seed + 11);
  c.共颠倒标 = static_cast<uint8_t>(seed + 12);
  c.附点音符 = static_cast<uint8_t>(seed + 13);
  c.共旋律号 = static_cast<uint8_t>(seed + 14);
  c.CrossLineMark = static_cast<uint8_t>(seed + 15);
  c.BeamShift = static_cast<int16_t>(seed + 16);
  c.CellSpare = static_cast<uint8_t>(seed + 17);
  return c;
}

// Compares field by field instead of as a whole, so that a failure names the field that differs.
void ExpectSameCell(const ScoreCell& a, const ScoreCell& b) {
  EXPECT_EQ(a.yingl, b.yingl);
  EXPECT_EQ(a.符号类别, b.符号类别);
  EXPECT_EQ(a.音符头, b.音符头);
  EXPECT_EQ(a.MidiKey, b.MidiKey);
  EXPECT_EQ(a.Duration, b.Duration);
  EXPECT_EQ(a.SoundLength, b.SoundLength);
  EXPECT_EQ(a.Velocity, b.Velocity);
  EXPECT_EQ(a.文本串, b.文本串);
  EXPECT_EQ(a.升降记号, b.升降记号);
  EXPECT_EQ(a.增减时线, b.增减时线);
  EXPECT_EQ(a.高低音点, b.高低音点);
  EXPECT_EQ(a.共组合标, b.共组合标);
  EXPECT_EQ(a.共颠倒标, b.共颠倒标);
  EXPECT_EQ(a.附点音符, b.附点音符);
  EXPECT_EQ(a.共旋律号, b.共旋律号);
  EXPECT_EQ(a.CrossLineMark, b.CrossLineMark);
  EXPECT_EQ(a.BeamShift, b.BeamShift);
  EXPECT_EQ(a.CellSpare, b.CellSpare);
}

TEST(CellCodes, BarLineCodesLeaveOutTheSystemStartBar) {
  // The codes on both sides of 252 count as bar lines while 252 itself does not, so a plain range
  // test would fail here.
  struct { int code, expected; } cases[] = {{4, 1},   {241, 1}, {245, 1}, {251, 1}, {252, 0},
                                           {253, 1}, {240, 0}, {254, 0}, {5, 0},   {0, 0}};
  for (auto c : cases) EXPECT_EQ(IsBarLineCode(c.code), c.expected) << c.code;
}

TEST(CellCodes, NoteOctaveAndDurationMarkCodes) {
  EXPECT_TRUE(IsNoteCode(5));
  for (int code : {-1, 1, 2, 3, 4, 6, 0}) EXPECT_FALSE(IsNoteCode(code)) << code;
  // The two ranges touch, 58 to 63 and 64 to 69; the loop runs past both ends so that a bound
  // wrong by one is noticed and no code falls into both.
  for (int code = 50; code <= 75; ++code) {
    EXPECT_EQ(IsOctaveDotCode(code), code >= 58 && code <= 63 ? 1 : 0) << code;
    EXPECT_EQ(IsDurationMarkCode(code), code >= 64 && code <= 69 ? 1 : 0) << code;
  }
}

TEST_F(CellRoutines, ColumnHasNoteLooksAtNoteLikeCodesInPitchRowsOnly) {
  const int col = 10, line = 3;
  EXPECT_FALSE(ColumnHasNote(col, line));
  Cells(col, 45, line).符号类别 = 4;   // a bar line
  Cells(col, 46, line).符号类别 = 5;   // the count row, not a pitch row
  Cells(col, -4, line).符号类别 = 5;   // above the pitch rows
  Cells(col, 20, line).符号类别 = 7;   // a dot
  EXPECT_FALSE(ColumnHasNote(col, line));
  for (int code : {-1, 1, 2, 3, 5}) {
    // Rows -3 and 44 are the outermost ones that count, right next to rows -4 and 45, which were
    // filled above without effect.
    for (int row : {-3, 23, 44}) {
      Cells(col, row, line).符号类别 = static_cast<int16_t>(code);
      EXPECT_TRUE(ColumnHasNote(col, line)) << code << " at row " << row;
      // Emptied again so that the next code or row has to be found by itself.
      Cells(col, row, line).符号类别 = 0;
    }
  }
  Cells(col, 23, line).符号类别 = 5;
  EXPECT_FALSE(ColumnHasNote(col + 1, line));
  EXPECT_FALSE(ColumnHasNote(col, line + 1));
}

TEST_F(CellRoutines, CountMelodyNotesMatchesTheExactMelodyNumber) {
  const int col = 12, line = 0;
  auto put = [&](int row, int code, int melody) {
    Cells(col, row, line).符号类别 = static_cast<int16_t>(code);
    Cells(col, row, line).共旋律号 = static_cast<uint8_t>(melody);
  };
  put(19, 5, 0);
  put(21, 5, 0);
  put(23, -1, 0);
  put(25, 5, 5);
  put(27, 5, 1);
  put(29, 8, 0);   // an accidental of melody 0 is no note
  put(45, 4, 0);   // nor is a bar line
  // Rows 19, 21 and 23 count, the code -1 among them. The melody must match exactly: the note of
  // melody 5 is in no other melody's count.
  EXPECT_EQ(CountMelodyNotes(col, line, 0), 3);
  EXPECT_EQ(CountMelodyNotes(col, line, 5), 1);
  EXPECT_EQ(CountMelodyNotes(col, line, 1), 1);
  EXPECT_EQ(CountMelodyNotes(col, line, 2), 0);
  EXPECT_EQ(CountMelodyNotes(col, line, 3), 0);
}

TEST_F(CellRoutines, SetColumnNoteValueChangesOnlyTheMelodysNotes) {
  const int col = 20, line = 2;
  Cells(col, 19, line).符号类别 = 5;
  Cells(col, 23, line).符号类别 = 5;
  Cells(col, 17, line).符号类别 = 1;  // a digit of the same melody
  Cells(col, 25, line).符号类别 = 5;
  Cells(col, 25, line).共旋律号 = 1;   // another melody
  Cells(col, 30, line).符号类别 = 8;   // an accidental
  Cells(col, 45, line).符号类别 = 4;
  // All six cells start from the same value without a dot, so 24 with one dot can only come from
  // the call.
  for (int row : {19, 23, 17, 25, 30, 45}) {
    Cells(col, row, line).增减时线 = 12;
    Cells(col, row, line).附点音符 = 0;
  }
  BeginUndoStep();
  SetColumnNoteValue(col, 0, line, 0, 24, 1);
  for (int row : {19, 23, 17}) {
    EXPECT_EQ(Cells(col, row, line).增减时线, 24) << row;
    EXPECT_EQ(Cells(col, row, line).附点音符, 1) << row;
  }
  for (int row : {25, 30, 45}) {
    EXPECT_EQ(Cells(col, row, line).增减时线, 12) << row;
    EXPECT_EQ(Cells(col, row, line).附点音符, 0) << row;
  }
}

// Each edited field alone: the copy carries it and leaves the compiled
// fields, the comparison notices it, clearing empties it and an undo brings
// it back.
TEST_F(CellRoutines, EveryEditedFieldIsCopiedComparedClearedAndUndone) {
  using Set = void (*)(ScoreCell&);
  // Each setter gives one field a value other than its default. These are the fields an edit
  // carries; MidiKey, Duration, SoundLength, Velocity, CrossLineMark, BeamShift and CellSpare are
  // not among them. A new edited field needs an entry here.
  const std::pair<const char*, Set> fields[] = {
      {"yingl", [](ScoreCell& c) { c.yingl = 3; }},
      {"符号类别", [](ScoreCell& c) { c.符号类别 = 5; }},
      {"音符头", [](ScoreCell& c) { c.音符头 = 4; }},
      {"文本串", [](ScoreCell& c) { c.文本串 = "~圆滑头~"; }},
      {"升降记号", [](ScoreCell& c) { c.升降记号 = -1; }},
      {"增减时线", [](ScoreCell& c) { c.增减时线 = 24; }},
      {"高低音点", [](ScoreCell& c) { c.高低音点 = -2; }},
      {"共组合标", [](ScoreCell& c) { c.共组合标 = 2; }},
      {"共颠倒标", [](ScoreCell& c) { c.共颠倒标 = 1; }},
      {"附点音符", [](ScoreCell& c) { c.附点音符 = 2; }},
      {"共旋律号", [](ScoreCell& c) { c.共旋律号 = 3; }},
  };
  for (const auto& [name, set] : fields) {
    SCOPED_TRACE(name);
    ScoreCell one;
    set(one);
    // Fails if the comparison leaves this field out, for the two cells differ in nothing else.
    EXPECT_FALSE(SameEditedFields(one, kEmptyCell));
    ScoreCell target = FullCell(50);
    // The empty cell is copied first to wipe the edited values of seed 50; after that, only the
    // one field set above may differ from empty.
    CopyEditedFields(target, kEmptyCell);
    CopyEditedFields(target, one);
    EXPECT_TRUE(SameEditedFields(target, one));
    // The target's own 50.5 has to survive both copies.
    EXPECT_EQ(target.Duration, FullCell(50).Duration);
    EXPECT_EQ(target.BeamShift, FullCell(50).BeamShift);

    Cells(20, 23, 2) = one;
    BeginUndoStep();
    // Saved before it is cleared, inside an open undo step: the undo can bring back only what was
    // stored before the change.
    SaveCellForUndo(20, 23, 2);
    ClearCell(20, 23, 2);
    EXPECT_TRUE(SameEditedFields(Cells.Read(20, 23, 2), kEmptyCell));
    UndoStep();
    EXPECT_TRUE(SameEditedFields(Cells.Read(20, 23, 2), one));
    ClearCell(20, 23, 2);
  }
}

TEST_F(CellRoutines, ClearCellKeepsCompiledFieldsAndTheColumnCount) {
  const int col = 15, row = 23, line = 4;
  const ScoreCell before = FullCell(30);
  Cells(col, row, line) = before;
  // A count that must stay at 3: ClearCell does not lower it, so a caller that takes a symbol away
  // has to adjust row 46 itself.
  Cells(col, 46, line).符号类别 = 3;
  ClearCell(col, row, line);
  const ScoreCell& c = Cells(col, row, line);
  EXPECT_EQ(c.yingl, 0);
  EXPECT_EQ(c.符号类别, 0);
  EXPECT_EQ(c.音符头, 0);
  EXPECT_EQ(c.升降记号, 0);
  EXPECT_EQ(c.增减时线, 0);
  EXPECT_EQ(c.高低音点, 0);
  EXPECT_EQ(c.共组合标, 0);
  EXPECT_EQ(c.共颠倒标, 0);
  EXPECT_EQ(c.附点音符, 0);
  EXPECT_EQ(c.共旋律号, 0);
  EXPECT_EQ(c.文本串, "");
  // From here on come the compiled fields, which keep the values of seed 30.
  EXPECT_EQ(c.MidiKey, before.MidiKey);
  EXPECT_EQ(c.Duration, before.Duration);
  EXPECT_EQ(c.SoundLength, before.SoundLength);
  EXPECT_EQ(c.Velocity, before.Velocity);
  EXPECT_EQ(c.CrossLineMark, before.CrossLineMark);
  EXPECT_EQ(c.BeamShift, before.BeamShift);
  EXPECT_EQ(c.CellSpare, before.CellSpare);
  EXPECT_EQ(Cells(col, 46, line).符号类别, 3);
}

TEST_F(CellRoutines, CopyCellToCopiesNineFieldsAndKeepsTheTargetsFlip) {
  // Seeds 40 and 70 lie further apart than the largest offset, so a number found in the target
  // tells which cell it came from.
  const ScoreCell source = FullCell(40);
  ScoreCell target = FullCell(70);
  // Neither seed gives this field the value 1, so it shows that the target's own flip was kept.
  target.共颠倒标 = 1;
  Cells(30, 21, 1) = source;
  Cells(31, 19, 2) = target;
  CopyCellTo(31, 19, 2, 30, 21, 1);
  const ScoreCell& t = Cells(31, 19, 2);
  EXPECT_EQ(t.符号类别, source.符号类别);
  EXPECT_EQ(t.增减时线, source.增减时线);
  EXPECT_EQ(t.附点音符, source.附点音符);
  EXPECT_EQ(t.升降记号, source.升降记号);
  EXPECT_EQ(t.高低音点, source.高低音点);
  EXPECT_EQ(t.音符头, source.音符头);
  EXPECT_EQ(t.文本串, source.文本串);
  EXPECT_EQ(t.共组合标, source.共组合标);
  EXPECT_EQ(t.共旋律号, source.共旋律号);
  EXPECT_EQ(t.共颠倒标, 1);
  // Together with the flip, this is what sets CopyCellTo apart from CopyEditedFields, which
  // carries both.
  EXPECT_EQ(t.yingl, target.yingl);
  EXPECT_EQ(t.MidiKey, target.MidiKey);
  EXPECT_EQ(t.Duration, target.Duration);
  EXPECT_EQ(t.SoundLength, target.SoundLength);
  EXPECT_EQ(t.Velocity, target.Velocity);
  EXPECT_EQ(t.CrossLineMark, target.CrossLineMark);
  EXPECT_EQ(t.BeamShift, target.BeamShift);
  EXPECT_EQ(t.CellSpare, target.CellSpare);
  // The source must come through unchanged.
  ExpectSameCell(Cells(30, 21, 1), source);
}

TEST_F(CellRoutines, NoteBeatsOfEveryNoteValue) {
  // For the eight known codes the beats are 12 divided by the code: 3 gives 4, 24 gives 0.5, 192
  // gives 0.0625. Any other code here counts as one beat, so 36 gives 1 and not a third, and 0 is
  // no division by zero.
  struct { int code; float beats; } cases[] = {
      {3, 4},       {4, 3},      {6, 2},      {12, 1},  {24, 0.5f}, {48, 0.25f}, {96, 0.125f},
      {192, 0.0625f}, {0, 1},    {1, 1},      {5, 1},   {36, 1},    {255, 1}};
  for (auto c : cases) {
    Cells(10, 23, 0).增减时线 = static_cast<uint8_t>(c.code);
    EXPECT_FLOAT_EQ(NoteBeats(10, 23, 0), c.beats) << c.code;
  }
  // Dots are not counted: a dotted quarter is one beat.
  Cells(10, 23, 0).增减时线 = 12;
  Cells(10, 23, 0).附点音符 = 1;
  EXPECT_FLOAT_EQ(NoteBeats(10, 23, 0), 1.0f);
}

TEST_F(CellRoutines, StartUpAndNewScoreGridBounds) {
  CreateScoreGrid();
  EXPECT_EQ(Cells.ColumnLo(), 0);
  EXPECT_EQ(Cells.ColumnHi(), 59);
  EXPECT_EQ(Cells.LineHi(), 33);
  EXPECT_TRUE(Cells.Contains(0, -4, -15));
  EXPECT_TRUE(Cells.Contains(59, 57, 33));
  EXPECT_FALSE(Cells.Contains(0, 0, -16));

  ASSERT_TRUE(GrowScoreLines(63));
  Cells(5, 23, 70).符号类别 = 5;
  Cells(5, 23, 3).符号类别 = 5;
  RecreateScoreGrid();
  EXPECT_EQ(Cells.ColumnLo(), FirstColumn - 2);
  EXPECT_EQ(Cells.ColumnHi(), ColumnsPerRow + 2);
  EXPECT_EQ(Cells.LineHi(), 32);
  EXPECT_EQ(Cells(5, 23, 3).符号类别, 0);
}

// Fills every cell of lines -15..lastLine with contents that depend on its place.
void FillLines(int lastLine) {
  // The code depends on column and row, the duration and accidental on the line, so a cell that
  // lands in the wrong place is noticed. Column 10 of row 23 gets code 2310.
  for (int l = -15; l <= lastLine; ++l)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c) {
        ScoreCell& cell = Cells(c, r, l);
        cell.符号类别 = static_cast<int16_t>(c + 100 * r);
        cell.Duration = static_cast<float>(l);
        cell.升降记号 = static_cast<int16_t>(l);
        if ((c + r + l) % 97 == 0) cell.文本串 = "t" + std::to_string(l);
      }
}

void ExpectFilled(int lastLine) {
  // Counted and checked once at the end, since a displaced grid would otherwise report a failure
  // for nearly every cell.
  int mismatches = 0;
  for (int l = -15; l <= lastLine; ++l)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c) {
        const ScoreCell& cell = Cells(c, r, l);
        const std::string text = (c + r + l) % 97 == 0 ? "t" + std::to_string(l) : "";
        if (cell.符号类别 != c + 100 * r || cell.Duration != l || cell.升降记号 != l || cell.文本串 != text)
          ++mismatches;
      }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(CellRoutines, GrowthKeepsEveryCellAndAddsEmptyLines) {
  FillLines(32);
  ASSERT_TRUE(GrowScoreLines(31));
  EXPECT_EQ(Sz(62), 31);
  EXPECT_EQ(Controls.ScrollMax, 30);
  // The grid keeps 16 lines past the last line in use, 31 + 16 = 47, and the scroll maximum is one
  // less than that line.
  EXPECT_EQ(Cells.LineHi(), 47);
  EXPECT_EQ(GridGrowing, 0);
  ExpectFilled(32);
  int occupied = 0;
  for (int l = 33; l <= 47; ++l)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c)
        if (Cells(c, r, l).符号类别 != 0 || !Cells(c, r, l).文本串.empty()) ++occupied;
  EXPECT_EQ(occupied, 0);

  // A lowered bound loses only the lines above it.
  ASSERT_TRUE(GrowScoreLines(15));
  EXPECT_EQ(Cells.LineHi(), 31);
  ExpectFilled(31);
}

// The lines a score grows into take the clef and key of the line a system
// above them, part by part: with one part (in D, changed to E-flat on its
// last line) and with two (a treble part in D and a bass part in D that
// changes to B-flat on its last line); where a page had given a line past the
// end a start of its own (treble clef, no key) and where nothing had.
TEST_F(CellRoutines, LinesTheScoreGrowsIntoTakeTheClefAndKeyOfTheLineBefore) {
  // Keys are counted in sharps, with flats negative: 2 is D, -3 E-flat, -2 B-flat. With one part
  // the second entry is never read, because line % 1 is 0.
  struct Case {
    int parts;
    int lastClef[2], lastKey[2];  // of each part's last line before the growth
  } const cases[] = {{1, {kClefTreble, 0}, {-3, 0}}, {2, {kClefTreble, kClefBass}, {2, -2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    ResetGridForTest();
    Sz(451) = static_cast<Single>(c.parts);
    for (int line = 0; line <= 15; ++line) {
      ScoreCell& start = Cells(FirstColumn, 5, line);
      start.符号类别 = 19;
      start.音符头 = static_cast<uint8_t>(line % c.parts == 0 ? kClefTreble : kClefBass);
      start.升降记号 = static_cast<int16_t>(line >= 16 - c.parts ? c.lastKey[line % c.parts] : 2);
      Cells(FirstColumn, 46, line).符号类别 = 1;
    }
    // A page drew line 17 past the end.
    Cells(FirstColumn, 5, 17).符号类别 = 19;
    Cells(FirstColumn, 46, 17).符号类别 = 1;

    ASSERT_TRUE(GrowScoreLines(31));
    CarryLineStarts(16, 31);
    for (int line = 16; line <= 31; ++line) {
      const ScoreCell& start = Cells.Read(FirstColumn, 5, line);
      EXPECT_EQ(start.符号类别, 19) << line;
      EXPECT_EQ(start.音符头, c.lastClef[line % c.parts]) << line;
      EXPECT_EQ(start.升降记号, c.lastKey[line % c.parts]) << line;
      EXPECT_EQ(Cells.Read(FirstColumn, 46, line).符号类别, 1) << line;
    }
    EXPECT_EQ(Cells.Read(FirstColumn, 5, 32).符号类别, 0);
  }
}

TEST_F(CellRoutines, GrowingToLine17GivesLines33AndScrollMaximum16) {
  Controls.ScrollValue = 0;
  ASSERT_TRUE(GrowScoreLines(17));
  EXPECT_EQ(Cells.LineHi(), 33);
  EXPECT_EQ(Controls.ScrollMax, 16);
  EXPECT_EQ(Controls.ScrollValue, 0);
}

TEST_F(CellRoutines, LoweredScrollMaximumPullsTheScrollValueBack) {
  ASSERT_TRUE(GrowScoreLines(63));
  // Allowed under the old maximum of 62 but beyond the new one of 30; the value has to follow the
  // maximum down.
  Controls.ScrollValue = 50;
  ASSERT_TRUE(GrowScoreLines(31));
  EXPECT_EQ(Controls.ScrollMax, 30);
  EXPECT_EQ(Controls.ScrollValue, 30);
}

TEST_F(CellRoutines, GrowthPastTheLastLineTheLineTablesAllowIsRefused) {
  ASSERT_TRUE(GrowScoreLines(255));
  // A note on the very last line, 255 + 16, shows at the end that the refused calls left the grid
  // as it was.
  Cells(10, 23, 271).符号类别 = 5;
  // The limit is 1981, and 1981.5 is refused as well: the number is not cut down to a whole line
  // before it is compared. Negative numbers are refused too.
  for (Single n : {static_cast<Single>(kMaxLastLine + 1), 1981.5f, 5000.0f, -1.0f}) {
    EXPECT_FALSE(GrowScoreLines(n)) << n;
    EXPECT_EQ(Sz(62), 255) << n;
    EXPECT_EQ(Cells.LineHi(), 271) << n;
    EXPECT_EQ(Controls.ScrollMax, 254) << n;
    EXPECT_EQ(GridGrowing, 0);
  }
  EXPECT_EQ(Cells(10, 23, 271).符号类别, 5);
}

TEST_F(CellRoutines, ALastLineAtTheLimitStillFitsTheLineMap) {
  // The map reaches 18 lines past the last line in use: 1981 + 18 = 1999,
  // the last entry of the map.
  Sz(62) = static_cast<Single>(kMaxLastLine);
  BuildLineMap();
  ComputeLineHeights();
  // The last entry has to lead to itself in both directions; a larger kMaxLastLine would need
  // longer tables.
  EXPECT_EQ(LineMap(kMaxLastLine + 18), kMaxLastLine + 18);
  EXPECT_EQ(LineMapInverse(kMaxLastLine + 18), kMaxLastLine + 18);
}

}  // namespace
