// The bar numbers of the page pass: worked out again only when something
// they are worked out from has changed, and then exactly as NumberBars
// works them out.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "grid_test_state.h"
#include "model/bar_numbers.h"
#include "model/cell_routines.h"

namespace {

class BarNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGridForTest();
    ChangeMarkTable.Fill(ChangeMark{});
    Sz(451) = 2;
    Sz(62) = 11;
    for (int line = 0; line <= 11; ++line)
      for (int c = 12; c < ColumnsPerRow; c += 12) BarLine(c, line);
  }
  static void BarLine(int column, int line, int code = 4) {
    if (Cells.Read(column, 45, line).符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
    Cells(column, 45, line).符号类别 = static_cast<int16_t>(code);
  }
};

// Everything NumberBars writes: the bar row's numbers and codes, the
// changes' links, the count.
struct Numbering {
  std::vector<float> numbers;
  std::vector<int> codes, links;
  float count = 0;
  bool operator==(const Numbering&) const = default;
};

Numbering Current() {
  Numbering n;
  for (int line = 0; line <= Cells.LineHi(); ++line)
    for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c) {
      n.numbers.push_back(Cells.Read(c, 45, line).Duration);
      n.codes.push_back(Cells.Read(c, 45, line).符号类别);
    }
  for (int i = 0; i <= 40; ++i) n.links.push_back(ChangeMarkTable.Read(i).MarkInForce);
  n.count = Sz(1137);
  return n;
}

TEST_F(BarNumbersTest, KeptNumbersAreThoseOfAFreshNumberingAfterEveryChange) {
  static ScoreGrid earlier;
  const std::pair<const char*, void (*)()> changes[] = {
      {"nothing", [] {}},
      {"a bar line added", [] { BarLine(30, 3); }},
      {"a repeat sign added", [] { BarLine(40, 5, 243); }},
      {"a bar line taken away", [] {
         ClearCell(12, 45, 1);
         Cells(12, 46, 1).符号类别 -= 1;
       }},
      {"a bar line taken away while visiting the grid", [] {
         for (const GridPlace& at : Cells.Occupied(7, 7))
           if (at.Row == 45 && at.Column == 24) at.Cell.符号类别 = 0;
       }},
      {"a change of metre at bar 3", [] { ChangeMarkTable(3).Used = 1; }},
      {"the changes cleared", [] { ChangeMarkTable.Fill(ChangeMark{}); }},
      {"three voices per system", [] { Sz(451) = 3; }},
      {"fewer lines", [] { Sz(62) = 5; }},
      {"a grid kept aside", [] { earlier = Cells; }},
      {"a number overwritten", [] { Cells(24, 45, 9).Duration = 99; }},
      {"the count overwritten", [] { Sz(1137) = 17; }},
      {"the grid put back", [] { Cells = earlier; }},
      {"the grid's lines cut", [] { Cells.ResizeLines(6); }},
  };
  KeepBarNumbersCurrent();
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    KeepBarNumbersCurrent();
    const Numbering kept = Current();
    Sz(1137) = 0;
    NumberBars();
    EXPECT_TRUE(kept == Current());
    // The numbering of the check wrote the bar rows itself: the page's
    // numbering takes that state as its own before the next change.
    KeepBarNumbersCurrent();
  }
}

}  // namespace
