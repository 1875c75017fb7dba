/*
 * Pins down the two maps that BuildLineMap derives from the line kinds: LineMap takes a position
 * to the line shown there, and LineMapInverse takes a line back to a position. The same pass
 * numbers the lines of a system in LineStyleTable. ComputeLineHeights follows the map to decide
 * which lines get a height, so it runs after BuildLineMap. All of this lives in globals, which is
 * why the fixture resets them first. The closing test compares KeepLineMapCurrent with a full
 * rebuild after a chain of changes.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "grid_test_state.h"
#include "model/line_map.h"

namespace {

class LineMapTest : public ::testing::Test {
 protected:
  // Leaves Sz(451) at 1, Sz(62) at 15 and the maps already built, so a test that changes an input
  // has to call BuildLineMap again.
  void SetUp() override { ResetGridForTest(); }
};

TEST_F(LineMapTest, FourLinesPerSystemWithoutHiddenLines) {
  Sz(451) = 4;
  BuildLineMap();
  EXPECT_EQ(LineMap(-1), -1);
  // Sz(62) is 15 here, yet the maps are filled beyond it, at least up to entry 33.
  for (int p = 0; p <= 33; ++p) EXPECT_EQ(LineMap(p), p);
  for (int L = 0; L <= 33; ++L) EXPECT_EQ(LineMapInverse(L), L);
  // Every line of a finished system (up to line 31) is numbered in its run.
  for (int L = 0; L <= 31; ++L) {
    EXPECT_EQ(LineStyleTable(L).SystemLineCount, 4) << L;
    EXPECT_EQ(LineStyleTable(L).SystemLineIndex, L % 4) << L;
  }
}

TEST_F(LineMapTest, OneHiddenLineIsSkippedAndMapsBackToTheLineBeforeIt) {
  Sz(451) = 4;
  LineStyleTable(1).LineKind = 1;
  // A stale value that the build must reset to 0 when a system has several lines. With one line
  // per system RunEnd is left alone instead.
  LineStyleTable(3).RunEnd = 9;
  BuildLineMap();
  EXPECT_EQ(LineMap(0), 0);
  EXPECT_EQ(LineMap(1), 2);
  EXPECT_EQ(LineMap(2), 3);
  EXPECT_EQ(LineMap(3), 4);
  EXPECT_EQ(LineMapInverse(0), 0);
  EXPECT_EQ(LineMapInverse(1), 0);
  EXPECT_EQ(LineMapInverse(2), 1);
  EXPECT_EQ(LineMapInverse(3), 2);
  EXPECT_EQ(LineMapInverse(4), 3);
  struct { int line, index; } runs[] = {{0, 0}, {2, 1}, {3, 2}};
  for (auto r : runs) {
    EXPECT_EQ(LineStyleTable(r.line).SystemLineCount, 3) << r.line;
    EXPECT_EQ(LineStyleTable(r.line).SystemLineIndex, r.index) << r.line;
  }
  EXPECT_EQ(LineStyleTable(3).RunEnd, 0);
  // The next system is complete again.
  EXPECT_EQ(LineStyleTable(4).SystemLineCount, 4);
  EXPECT_EQ(LineStyleTable(7).SystemLineIndex, 3);
}

TEST_F(LineMapTest, TextAndInterludeLinesAreNotShownEither) {
  Sz(451) = 1;
  LineStyleTable(2).LineKind = 2;
  LineStyleTable(3).LineKind = 3;
  BuildLineMap();
  EXPECT_EQ(LineMap(1), 1);
  EXPECT_EQ(LineMap(2), 4);
  EXPECT_EQ(LineMapInverse(3), 1);
  EXPECT_EQ(LineMapInverse(4), 2);
}

TEST_F(LineMapTest, LineSettingsModeMapsHiddenLinesLikeNormalOnes) {
  Sz(451) = 4;
  LineStyleTable(1).LineKind = 1;
  Sz(1237) = 1;
  BuildLineMap();
  for (int p = 0; p <= 33; ++p) EXPECT_EQ(LineMap(p), p);
  EXPECT_EQ(LineMapInverse(1), 1);
  EXPECT_EQ(LineStyleTable(1).SystemLineCount, 4);
  EXPECT_EQ(LineStyleTable(1).SystemLineIndex, 1);
}

TEST_F(LineMapTest, OneLinePerSystemWritesNoRunEnd) {
  Sz(451) = 1;
  for (int L = 0; L <= 33; ++L) LineStyleTable(L).RunEnd = 7;
  BuildLineMap();
  for (int L = 0; L <= 33; ++L) {
    EXPECT_EQ(LineStyleTable(L).SystemLineCount, 1) << L;
    EXPECT_EQ(LineStyleTable(L).SystemLineIndex, 0) << L;
    EXPECT_EQ(LineStyleTable(L).RunEnd, 7) << L;
  }
}

TEST_F(LineMapTest, AHiddenLastLineJoinsItsSystemToTheNextRun) {
  Sz(451) = 2;
  LineStyleTable(1).LineKind = 1;  // the last line of system 0
  BuildLineMap();
  struct { int line, index; } runs[] = {{0, 0}, {2, 1}, {3, 2}};
  for (auto r : runs) {
    EXPECT_EQ(LineStyleTable(r.line).SystemLineCount, 3) << r.line;
    EXPECT_EQ(LineStyleTable(r.line).SystemLineIndex, r.index) << r.line;
  }
}

TEST_F(LineMapTest, HiddenFirstLinesMapBackToPositionZero) {
  LineStyleTable(0).LineKind = 1;
  LineStyleTable(1).LineKind = 1;
  BuildLineMap();
  EXPECT_EQ(LineMap(0), 2);
  EXPECT_EQ(LineMapInverse(0), 0);
  EXPECT_EQ(LineMapInverse(1), 0);
  EXPECT_EQ(LineMapInverse(2), 0);
  EXPECT_EQ(LineMapInverse(3), 1);
}

TEST_F(LineMapTest, WithEveryLineHiddenPositionZeroStillShowsLineZero) {
  for (int L = 0; L <= 40; ++L) LineStyleTable(L).LineKind = 1;
  // SetUp already left 0 in this entry, so the 5 proves that the build writes it.
  LineMap(0) = 5;
  BuildLineMap();
  EXPECT_EQ(LineMap(-1), -1);
  EXPECT_EQ(LineMap(0), 0);
  EXPECT_EQ(LineMapInverse(20), 0);
}

TEST_F(LineMapTest, ALastLineBeyondTheTablesIsMappedOnlyAsFarAsTheMapReaches) {
  Sz(62) = 2500;  // more than any score may hold
  BuildLineMap();
  ComputeLineHeights();
  // Both passes have to stop at the last index of the map, whatever Sz(62) says, and that last
  // line still gets its map entry and height.
  EXPECT_EQ(LineMap(LineMap.Upper), LineMap.Upper);
  EXPECT_EQ(LineStyleTable(LineMap.Upper).Height, LineSpacing);
}

TEST_F(LineMapTest, HeightsAreExtraSpacingPlusLineSpacing) {
  LineStyleTable(2).ExtraSpacing = 300;
  LineStyleTable(5).ExtraSpacing = -200;
  LineStyleTable(20).Height = 99;  // beyond the last line: not in the heights pass
  BuildLineMap();
  ComputeLineHeights();
  EXPECT_EQ(LineStyleTable(0).Height, 1440);
  EXPECT_EQ(LineStyleTable(2).Height, 1740);
  EXPECT_EQ(LineStyleTable(5).Height, 1240);
  EXPECT_EQ(LineStyleTable(20).Height, 99);
  // Heights do not follow LineSpacing by themselves; the new value shows after the next pass, here
  // as 300 + 1600 = 1900.
  LineSpacing = 1600;
  ComputeLineHeights();
  EXPECT_EQ(LineStyleTable(2).Height, 1900);
}

TEST_F(LineMapTest, HeightsFollowTheMapPastHiddenLines) {
  LineStyleTable(1).LineKind = 1;
  LineStyleTable(1).ExtraSpacing = 500;
  LineStyleTable(1).Height = 77;
  LineStyleTable(16).ExtraSpacing = 100;
  BuildLineMap();
  ComputeLineHeights();
  // Position 15 shows line 16; the hidden line keeps its last height.
  EXPECT_EQ(LineMap(15), 16);
  EXPECT_EQ(LineStyleTable(16).Height, 1540);
  EXPECT_EQ(LineStyleTable(1).Height, 77);
}


// What BuildLineMap leaves: both maps and the run numbers of every line.
struct MapPicture {
  std::vector<int32_t> map, inverse, runs;
  bool operator==(const MapPicture&) const = default;
};

MapPicture PictureOfMap() {
  MapPicture p;
  p.map.assign(LineMap.begin(), LineMap.end());
  p.inverse.assign(LineMapInverse.begin(), LineMapInverse.end());
  for (int l = 0; l <= 1999; ++l)
    p.runs.insert(p.runs.end(), {LineStyleTable.Read(l).SystemLineCount, LineStyleTable.Read(l).SystemLineIndex,
                                 LineStyleTable.Read(l).RunEnd});
  return p;
}

// After each change of what the map is built from (or of what it wrote), the
// page's KeepLineMapCurrent leaves exactly what a BuildLineMap of its own
// leaves; with no change it leaves everything as it was.
TEST_F(LineMapTest, KeptMapIsTheBuiltMapAfterEveryChange) {
  Sz(451) = 4;
  Sz(62) = 40;
  const std::pair<const char*, void (*)()> changes[] = {
      {"nothing", [] {}},
      {"a line hidden", [] { LineStyleTable(5).LineKind = 1; }},
      {"a text line", [] { LineStyleTable(9).LineKind = 2; }},
      {"the hidden line shown", [] { LineStyleTable(5).LineKind = 0; }},
      {"every line shown", [] { Sz(1237) = 1; }},
      {"back to the kinds", [] { Sz(1237) = 0; }},
      {"three voices", [] { Sz(451) = 3; }},
      {"more lines", [] { Sz(62) = 90; }},
      {"fewer lines", [] { Sz(62) = 12; }},
      {"the run numbers cleared", [] { LineStyleTable.Fill(LineStyle{}); }},
      {"the map overwritten", [] { LineMap.Fill(0); }},
      {"the reverse map overwritten", [] { LineMapInverse(3) = 77; }},
      {"a run number overwritten", [] { LineStyleTable(2).SystemLineIndex = 9; }},
      {"a line hidden through a walk of the table",
       [] {
         for (LineStyle& style : LineStyleTable)
           if (&style == &LineStyleTable.Read(6)) style.LineKind = 1;
       }},
      {"a table with a line hidden assigned",
       [] {
         // Here the difference arrives by assigning a whole table, with no element of
         // LineStyleTable written directly.
         LineStyleStore other = LineStyleTable;
         other(7).LineKind = 1;
         LineStyleTable = other;
       }},
      {"the table before those taken back",
       [] {
         static LineStyleStore before;
         before = LineStyleTable;
         before(6).LineKind = before(7).LineKind = 0;
         LineStyleTable.Swap(before);
       }},
  };
  // Brings the map up to date first, so that the "nothing" step really tests a call with no change
  // behind it.
  KeepLineMapCurrent();
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    KeepLineMapCurrent();
    // Taken before BuildLineMap overwrites the same globals; taken after it, both sides would show
    // the rebuilt map and the test could not fail.
    const MapPicture kept = PictureOfMap();
    BuildLineMap();
    EXPECT_TRUE(kept == PictureOfMap());
  }
}

}  // namespace
