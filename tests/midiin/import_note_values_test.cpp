/*
 * Checks how tick lengths become note values with dots, how far a length lies from a written one,
 * and which line and column a position lands on. The fixture resets the program state, then sets
 * the division and numerator the tables are worked out for. Two tests change these globals midway,
 * so the order of their statements matters.
 */
#include <gtest/gtest.h>

#include "import_test_state.h"
#include "midiin/import_note_values.h"

namespace {

class NoteValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForImport();
    MidiDivision = 480;
    ImportNumerator = 4;
  }
};

TEST_F(NoteValuesTest, LengthsValuesAndDots) {
  // Value times undotted ticks is 5760 here: 480 gives 12, and 720 = 480 + 240 is the same value
  // with one dot.
  struct Case { int64_t x; int value, dots; } cases[] = {
      {1920, 3, 0}, {1440, 6, 1}, {960, 6, 0}, {720, 12, 1}, {840, 12, 2}, {480, 12, 0}, {360, 24, 1},
      {240, 24, 0}, {120, 48, 0}, {90, 96, 1},   {60, 96, 0},  {105, 96, 2}, {59, 192, 0}, {1000, 3, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NoteValueOfLength(c.x), c.value) << c.x;
    EXPECT_EQ(DotsOfLength(c.x), c.dots) << c.x;
  }
  // A dotted half is 1440 ticks; 3 ticks over still counts as dotted, 4 do not.
  EXPECT_EQ(DotsOfLength(1443), 1);
  EXPECT_EQ(DotsOfLength(1444), 0);
  EXPECT_EQ(ExactNoteLength(1440), 1440);
  EXPECT_EQ(ExactNoteLength(1000), 0);
  EXPECT_EQ(ExactNoteLength(90), 90);
  EXPECT_EQ(ExactNoteLength(0), 0);
}

TEST_F(NoteValuesTest, LengthExcess) {
  struct Case { int64_t x, p, excess; } cases[] = {
      {100, 100, -20}, {100, 1800, 100}, {50, 50, 50}, {1000, 1000, 40}, {1920, 1920, 0}, {1500, 1500, 60}};
  for (const Case& c : cases) EXPECT_EQ(LengthExcess(c.x, c.p), c.excess) << c.x << " " << c.p;
  // Fractions of an odd division are compared as they are.
  MidiDivision = 100;
  // A thirty-second is 12.5 ticks here, so 12 matches no value exactly.
  EXPECT_EQ(ExactNoteLength(12), 0);
  EXPECT_EQ(LengthExcess(13, 13), 13 - 25);
}

TEST_F(NoteValuesTest, LinesAndColumnsOfPositions) {
  Sz(451) = 2;
  EXPECT_EQ(ImportColumn(0), 5);
  EXPECT_EQ(ImportColumn(50), 55);
  EXPECT_EQ(ImportLine(50, 1), 1);
  EXPECT_EQ(ImportColumn(51), 5);
  EXPECT_EQ(ImportLine(51, 0), 2);
  EXPECT_EQ(ImportLine(51, 1), 3);
  // The first line leaves the time signature a column at least: in 2/4 it
  // starts a column later than the others and holds a column less.
  struct Case { int n, first, last, nextFirst, nextLast; } cases[] = {
      {4, 5, 55, 5, 55}, {3, 4, 55, 4, 55}, {2, 4, 56, 3, 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ImportNumerator = c.n;
    EXPECT_EQ(ImportColumn(0), c.first);
    const int64_t width = c.last - c.first + 1, next = c.nextLast - c.nextFirst + 1;
    EXPECT_EQ(ImportColumn(width - 1), c.last);
    EXPECT_EQ(ImportLine(width - 1, 0), 0);
    EXPECT_EQ(ImportLine(width, 0), 2);
    EXPECT_EQ(ImportColumn(width), c.nextFirst);
    EXPECT_EQ(ImportColumn(width + next - 1), c.nextLast);
    // In 2/4 the rows hold 53 and then 54 places, so place 107 opens the third row: 2 * 2 + 1 = 5.
    EXPECT_EQ(ImportLine(width + next, 1), 5);
  }
}

}  // namespace
