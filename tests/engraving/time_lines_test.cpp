#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "engraving/time_lines.h"
#include "engraving_test_state.h"
#include "model/option_settings.h"
#include "model/page_coordinates.h"

namespace {

// (level, x1, x2) of one drawn segment.
using Seg = std::tuple<int, double, double>;

class TimeLines : public EngravingTest {
 protected:
  // Numbered notation without a staff: the underlines at their own levels
  // (on a shown staff they keep clear of its lines instead).
  void SetUp() override {
    EngravingTest::SetUp();
    Sz(kPlainNotes) = 1;
  }
  // A digit with its group code in row 23 and its duration mark in row 24.
  static void Digit(int column, int code, int mark, int line = 0) {
    Put(column, 23, line, code);
    if (mark != 0) Put(column, 24, line, mark);
  }
  static double X(int column) { return XFromColumnPosDraw(column, 0); }
  void Call(int column, int row = 23, int line = 0, int position = 0) {
    DrawDigitTimeLines(line, column, row, position);
  }
  static std::vector<Seg> Segments(const NotesTestSurface& s) {
    std::vector<Seg> out;
    const double y23 = LineOffsetY(23, 0);
    for (const auto& l : s.lines) {
      EXPECT_DOUBLE_EQ(l.y1, l.y2);
      const double off = l.y1 - y23;
      const int level = std::fabs(off - 90) < 0.01 ? 1 : std::fabs(off - 110) < 0.01 ? 2
                        : std::fabs(off - 130) < 0.01 ? 3 : 0;
      out.emplace_back(level, l.x1, l.x2);
    }
    return out;
  }
};

TEST_F(TimeLines, TwoEighthsAreJoinedAtLevelOne) {
  Digit(10, 1, 64);
  Digit(11, 2, 64);
  Call(11);
  EXPECT_EQ(Segments(screen), (std::vector<Seg>{{1, X(10) + 30, X(11) + 15}}));
}

TEST_F(TimeLines, ADotAfterTheGroupRunsTheLinesOn) {
  Digit(10, 1, 64);
  Digit(11, 2, 64);
  Put(12, 23, 0, 7);
  Call(11);
  EXPECT_EQ(Segments(screen), (std::vector<Seg>{{1, X(10) + 30, X(11) + 150}}));
}

TEST_F(TimeLines, MixedValues) {
  struct Case {
    std::vector<int> marks;
    std::vector<Seg> expected;
  };
  const int c0 = 10;
  auto x = [](int i) { return X(10 + i); };
  const Case cases[] = {
      // eighth, sixteenth: a half-column stub at level 2 before the last
      {{64, 65}, {{1, x(0) + 30, x(1) + 15}, {2, x(1) - 90, x(1)}}},
      // sixteenth, eighth: level 1 only
      {{65, 64}, {{1, x(0) + 30, x(1) + 15}}},
      // thirty-second, sixteenth: the back segment of the last at level 2
      {{66, 65}, {{1, x(0) + 30, x(1) + 15}, {2, x(1), x(0) + 15}}},
      // four sixteenths
      {{65, 65, 65, 65},
       {{1, x(0) + 30, x(1) + 15}, {2, x(0) + 30, x(1) + 15}, {1, x(1) + 30, x(2) + 15},
        {2, x(1) + 30, x(2) + 15}, {1, x(2) + 30, x(3) + 15}, {2, x(2) + 30, x(3) + 15}}},
      // sixteenth, thirty-second: stubs of the last at levels 2 and 3 and its back segment
      {{65, 66},
       {{1, x(0) + 30, x(1) + 15}, {2, x(1) + 10, x(1) - 60}, {3, x(1) + 10, x(1) - 60},
        {2, x(1) - 10, x(0) + 15}}},
      // two thirty-seconds
      {{66, 66}, {{1, x(0) + 30, x(1) + 15}, {2, x(0) + 30, x(1) + 15}, {3, x(0) + 30, x(1) + 15}}},
      // eighth, thirty-second, eighth: the middle gets no stub
      {{64, 66, 64}, {{1, x(0) + 30, x(1) + 15}, {1, x(1) + 30, x(2) + 15}}},
      // sixteenth, thirty-second, eighth: back segment and stubs of the middle
      {{65, 66, 64},
       {{1, x(0) + 30, x(1) + 15}, {1, x(1) + 30, x(2) + 15}, {2, x(1), x(0) + 15}, {2, x(1) - 10, x(1) - 60},
        {3, x(1) - 10, x(1) - 60}}},
  };
  for (const auto& k : cases) {
    ResetGridForTest();
    Sz(kPlainNotes) = 1;
    screen.Clear();
    const int n = static_cast<int>(k.marks.size());
    for (int i = 0; i < n; ++i) Digit(c0 + i, i == 0 ? 1 : i == n - 1 ? 2 : 3, k.marks[i]);
    Call(c0 + n - 1);
    EXPECT_EQ(Segments(screen), k.expected) << "marks " << k.marks[0] << "," << k.marks[1];
  }
}

TEST_F(TimeLines, HorizontalStyleShortensTheStubs) {
  Sz(1030) = 1;
  Digit(10, 1, 65);
  Digit(11, 2, 66);
  Call(11);
  auto segs = Segments(screen);
  ASSERT_EQ(segs.size(), 4u);
  EXPECT_EQ(segs[1], (Seg{2, X(11) + 10, X(11) - 30}));
}

TEST_F(TimeLines, TheWalkLooksBackTwentyFiveColumns) {
  Digit(12, 1, 64);
  Digit(37, 2, 64);
  Call(37);
  EXPECT_EQ(screen.lines.size(), 1u);

  ResetGridForTest();
  screen.Clear();
  Digit(11, 1, 64);
  Digit(37, 2, 64);
  Call(37);
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(TimeLines, AnUngroupedOrClosingDigitInBetweenStopsTheWalk) {
  for (int code : {-1, 2, -2}) {
    ResetGridForTest();
    screen.Clear();
    Digit(10, 1, 64);
    Digit(11, code, 64);
    Digit(12, 2, 64);
    Call(12);
    EXPECT_TRUE(screen.lines.empty()) << code;
  }
}

TEST_F(TimeLines, EmptyColumnsAndOtherSymbolsArePassedOver) {
  Digit(10, 1, 64);
  Put(12, 23, 0, 4);  // a bar line between the digits
  Put(13, 5, 0, 90);  // a column whose row 23 is empty
  Digit(14, 2, 64);
  Call(14);
  EXPECT_EQ(Segments(screen), (std::vector<Seg>{{1, X(10) + 30, X(14) + 15}}));
}

TEST_F(TimeLines, AColumnWithoutCountIsNotLookedAt) {
  Digit(10, 1, 64);
  Digit(11, 2, 64);
  Cells(10, 46, 0).符号类别 = 0;
  Call(11);
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(TimeLines, AGroupStartedOnThePreviousLineGetsNoSegments) {
  Digit(FirstNoteColumn, 3, 64);
  Digit(FirstNoteColumn + 1, 2, 64);
  Call(FirstNoteColumn + 1);
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(TimeLines, AMarkOutsideTheLinesEndsTheDrawing) {
  Digit(10, 1, 64);
  Digit(11, 3, 67);
  Digit(12, 2, 64);
  Call(12);
  EXPECT_EQ(Segments(screen), (std::vector<Seg>{{1, X(10) + 30, X(11) + 15}}));

  ResetGridForTest();
  screen.Clear();
  Digit(10, 1, 0);
  Digit(11, 2, 64);
  Call(11);
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(TimeLines, ACallOnAnotherDigitRowJoinsTheRow23Group) {
  Digit(10, 1, 64);
  Digit(11, 2, 64);
  Put(11, 17, 0, 2);
  Call(11, 17);
  EXPECT_EQ(screen.lines.size(), 1u);
}

TEST_F(TimeLines, WithoutAGroupCodeTheNearestInnerDigitIsTheLast) {
  Digit(10, 1, 64);
  Digit(11, 3, 64);
  Put(12, 17, 0, 2);
  Call(12, 17);
  EXPECT_EQ(Segments(screen), (std::vector<Seg>{{1, X(10) + 30, X(11) + 15}}));

  // No inner digit: the first digit becomes point 0 and nothing is drawn.
  ResetGridForTest();
  screen.Clear();
  Digit(10, 1, 64);
  Put(11, 17, 0, 2);
  Call(11, 17);
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(TimeLines, BlueWhenTheLinkColourIsSet) {
  Sz(1020) = 1;
  screen.ForeColor = 0;
  Digit(10, 1, 64);
  Digit(11, 2, 64);
  Call(11);
  ASSERT_EQ(screen.lines.size(), 1u);
  EXPECT_EQ(screen.lines[0].color, RGB(0, 0, 255));
}

TEST_F(TimeLines, PrintingDrawsOnThePageOnlyWhereTheWindowDoes) {
  Digit(10, 1, 64);
  Digit(11, 2, 64);
  Call(11);
  ASSERT_EQ(screen.lines.size(), 1u);
  const auto onWindow = screen.lines[0];
  screen.lines.clear();

  NotesTestSurface printer(true, 2.4);  // 600 dpi
  OutputTarget = &printer;
  PrintFlag = 1;
  printer.DrawWidth = 7;
  Call(11);
  EXPECT_TRUE(screen.lines.empty());
  ASSERT_EQ(printer.lines.size(), 1u);
  EXPECT_EQ(printer.lines[0].x1, onWindow.x1);
  EXPECT_EQ(printer.lines[0].y1, onWindow.y1);
  EXPECT_EQ(printer.lines[0].width, 2);

  // The preview picture draws them a pixel wide, as the window does.
  NotesTestSurface preview;
  preview.DrawWidth = 3;
  OutputTarget = &preview;
  Call(11);
  ASSERT_EQ(preview.lines.size(), 1u);
  EXPECT_EQ(preview.lines[0].width, 1);
  EXPECT_TRUE(screen.lines.empty());
  OutputTarget = &output;
}

}  // namespace
