// The passes of the automatic tidy: widening narrow bars, spacing the
// numbered-notation notes by their values, marking the notes of each beat as
// a group, and bringing every bar back to the standard width BarInterval.
// None opens an undo step or redraws; the column operations they use save
// their cells into the undo step current at the time.
#pragma once

#include <cstdint>

// One record of the passes' work table.
struct TidyRecord {
  int16_t column = 0;
  int16_t row = 0;
  int16_t line = 0;
  int16_t value = 0;
  int16_t code = 0;
};

// The work table, indexed (slot -6..59, grid row -6..59).
class TidyWorkTable {
 public:
  static constexpr int kFirst = -6;
  static constexpr int kLast = 59;
  TidyRecord& operator()(int slot, int row);
  void Clear();

 private:
  TidyRecord records_[kLast - kFirst + 1][kLast - kFirst + 1];
};
extern TidyWorkTable TidyTable;

// True for the symbol codes the passes take as numbered-notation digits.
bool IsTidyDigit(int code);

// Grows the score to three times its lines (never past the last line the
// tables allow) and widens every bar narrower than twice BarInterval to
// exactly that, inserting columns in all voices before its bar line. False
// when BarInterval is 0 or the score could not grow as far as needed.
bool ReflowBars();
// Spaces the numbered-notation notes of each voice by their values: 4
// columns per quarter note of the note before, the first note of a bar 2
// columns after its bar line.
bool SpaceByDuration();
// Marks the numbered-notation notes of each beat as one group (1 first, 3
// between, 2 last).
bool GroupBeatsNumbered();
// Deletes the empty columns by which a bar is wider than BarInterval, just in
// front of its bar line. False when BarInterval is 0.
bool EvenBarWidths();
