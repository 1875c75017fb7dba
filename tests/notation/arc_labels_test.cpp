/*
 * Checks the fixed-width text labels that mark the starts and ends of arcs in score cells.
 * WriteArcLabel and ParseArcLabel are tested as opposite ways through one layout, and
 * ForEachArcLabel as the walk over several labels in one text. The fixture tests then put labels
 * into cells and check what GetArcId, NewArcId and FlipArc make of them. A cell whose fourth Put
 * argument is 90 holds free text, and a label in it does not count as an arc.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arc_test_state.h"
#include "model/arc_labels.h"
#include "playback/arc_compile.h"
#include "platform/vb.h"

namespace {

using ArcLabelTest = ArcTest;

struct LabelCase {
  std::string_view mark;
  int id;
  const char* direction;
  double a1, r1, a2, r2;
  const char* expected;
};

TEST(ArcLabelFormat, WritesTheFixedLayout) {
  // A label is 33 characters: the three-character mark, a four-digit ID, one letter, and two pairs
  // of a signed five-character and an unsigned four-character number, with a "~" before each of
  // the seven fields. An empty direction is written as U.
  const LabelCase cases[] = {
      {kSlurStartMark, 12, "", 0, 0, 0, 0, "~圆滑头~0012~U~-0.00~0.00~-0.00~0.00"},
      {kSlurEndMark, 3, "S", 5.95, 0.38, -0.33, 0.38, "~圆滑尾~0003~S~+5.95~0.38~-0.33~0.38"},
      {kTieEndMark, 9999, "X", -6, 0.4, 0.23, 0.4, "~延音尾~9999~X~-6.00~0.40~+0.23~0.40"},
  };
  for (const auto& c : cases) {
    const std::string label = WriteArcLabel(c.mark, c.id, c.direction, c.a1, c.r1, c.a2, c.r2);
    EXPECT_EQ(label, c.expected);
    EXPECT_EQ(vb::Len(label), 33);
  }
  EXPECT_EQ(WriteArcLabel(kTupletStartMark, 1), "~连音头~0001~U~-0.00~0.00~-0.00~0.00");
}

TEST(ArcLabelFormat, FormatSignedPutsMinusOnZero) {
  EXPECT_EQ(FormatSigned(5.95, "0.00"), "+5.95");
  EXPECT_EQ(FormatSigned(-0.33, "0.00"), "-0.33");
  // Zero has to take a sign as well, or its field would be one character short.
  EXPECT_EQ(FormatSigned(0, "0.00"), "-0.00");
  EXPECT_EQ(FormatSigned(-0.0, "0.00"), "-0.00");
}

TEST(ArcLabelFormat, OutOfRangeNumbersKeepThe33Characters) {
  // Each value is cut to what its field can hold: 12345 to 9999, "SX" to "S", 12.3 to +9.99 and
  // -100 to -9.99. The second number of a pair has no sign column, so -1 becomes 0.00.
  const std::string label = WriteArcLabel(kSlurEndMark, 12345, "SX", 12.3, 15, -100, -1);
  EXPECT_EQ(vb::Len(label), 33);
  EXPECT_EQ(label, "~圆滑尾~9999~S~+9.99~9.99~-9.99~0.00");
  int32_t id = 0;
  std::string dir;
  double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
  ASSERT_TRUE(ParseArcLabel(label, kSlurEndMark, id, dir, a1, r1, a2, r2));
  EXPECT_EQ(id, 9999);
  EXPECT_EQ(dir, "S");
  EXPECT_DOUBLE_EQ(a1, 9.99);
  EXPECT_DOUBLE_EQ(r2, 0);
  // A value that would round up to a third digit stays in the field too.
  EXPECT_EQ(vb::Len(WriteArcLabel(kSlurEndMark, 1, "U", 9.999, 9.999, -9.999, 9.999)), 33);
}

TEST(ArcLabelFormat, ParseFindsTheLabelBehindOtherText) {
  // The free text has a "~" of its own, so fields have to be counted from the mark and not from
  // the start of the text.
  const std::string text = "自由文本12~" + WriteArcLabel(kSlurEndMark, 3, "S", 5.95, 0.38, -0.33, 0.37);
  int32_t id = 0;
  std::string dir;
  double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
  ASSERT_TRUE(ParseArcLabel(text, kSlurEndMark, id, dir, a1, r1, a2, r2));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(dir, "S");
  EXPECT_NEAR(a1, 5.95, 1e-9);
  EXPECT_NEAR(r1, 0.38, 1e-9);
  EXPECT_NEAR(a2, -0.33, 1e-9);
  EXPECT_NEAR(r2, 0.37, 1e-9);
}

TEST(ArcLabelFormat, ParseLeavesTheOutValuesWithoutMarkOrWithIdZero) {
  const char* texts[] = {"0012~U~+5.95~0.38", "~圆滑头~0000~S~+5.95~0.38~-0.33~0.38"};
  // An ID of 0 still counts as found, but nothing is written, so a true result alone does not mean
  // that the outputs were filled.
  const bool found[] = {false, true};
  for (int i = 0; i < 2; ++i) {
    int32_t id = 7;
    std::string dir = "Q";
    double a1 = 1, r1 = 2, a2 = 3, r2 = 4;
    EXPECT_EQ(ParseArcLabel(texts[i], kSlurStartMark, id, dir, a1, r1, a2, r2), found[i]);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(dir, "Q");
    EXPECT_EQ(a1 + r1 + a2 + r2, 10);
  }
}

// The walk that both the page pass and the partial redraw read a cell's
// arcs by: starts before ends whatever their order in the text, each with
// its own values, and a label whose ID reads 0 with those of the one before.
TEST(ArcLabelWalk, MeetsStartsBeforeEndsAndSharesValuesPastAZeroId) {
  // The label with ID 0 stands first in the text but is met last, because the walk follows the
  // order of kArcMarks. It takes the values of the label met before it, not of one written before
  // it.
  const std::string text = WriteArcLabel(kTupletEndMark, 0, "X", 1, 1, 1, 1) +
                           WriteArcLabel(kSlurEndMark, 3, "S", 5.95, 0.38, -0.33, 0.37) +
                           WriteArcLabel(kTieStartMark, 8);
  struct Seen {
    std::string_view mark;
    bool start;
    int32_t id;
    std::string direction;
    double r1;
  };
  std::vector<Seen> seen;
  ForEachArcLabel(text, [&](const ArcLabelRead& l) { seen.push_back({l.mark, l.start, l.id, l.direction, l.r1}); });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].mark, kTieStartMark);
  EXPECT_TRUE(seen[0].start);
  EXPECT_EQ(seen[0].id, 8);
  EXPECT_EQ(seen[1].mark, kSlurEndMark);
  EXPECT_FALSE(seen[1].start);
  EXPECT_EQ(seen[1].id, 3);
  EXPECT_EQ(seen[1].direction, "S");
  EXPECT_NEAR(seen[1].r1, 0.38, 1e-9);
  // The tuplet end's ID reads 0: it keeps the slur end's values.
  EXPECT_EQ(seen[2].mark, kTupletEndMark);
  EXPECT_EQ(seen[2].id, 3);
  EXPECT_EQ(seen[2].direction, "S");
  EXPECT_NEAR(seen[2].r1, 0.38, 1e-9);
  // Every mark of the table is met once in a text holding all of them.
  std::string all;
  for (std::string_view mark : kArcMarks) all += WriteArcLabel(mark, 1);
  int met = 0;
  ForEachArcLabel(all, [&](const ArcLabelRead& l) { EXPECT_EQ(l.mark, kArcMarks[static_cast<size_t>(met++)]); });
  EXPECT_EQ(met, 6);
}

TEST_F(ArcLabelTest, GetArcIdReadsOnlyCellsThatCarryLabels) {
  Put(5, 23, 0, 5, WriteArcLabel(kSlurStartMark, 12));
  Put(6, 23, 0, 31, WriteArcLabel(kTieEndMark, 40));
  Put(7, 23, 0, 5, "");
  Put(8, 23, 0, 90, "说明~宋体~0~0~9~");
  // Free text that happens to hold a label is not an arc.
  Put(9, 10, 0, 90, WriteArcLabel(kSlurStartMark, 500));
  EXPECT_EQ(GetArcId(5, 23, 0), 12);
  EXPECT_EQ(GetArcId(6, 23, 0), 40);
  EXPECT_FALSE(GetArcId(7, 23, 0).has_value());
  EXPECT_FALSE(GetArcId(8, 23, 0).has_value());
  EXPECT_FALSE(GetArcId(9, 10, 0).has_value());
  EXPECT_FALSE(GetArcId(10, 23, 0).has_value());
}

TEST_F(ArcLabelTest, NewArcIdCountsOnThenReusesFreeIdsPastTheFourDigits) {
  ArcIdCounter = 5;
  EXPECT_EQ(NewArcId(), 6);
  EXPECT_EQ(ArcIdCounter, 6);

  // At the limit the cells are searched for a number that no arc carries: 1 and 2 are taken, while
  // the 3 sits in free text and does not count, so 3 comes out.
  ArcIdCounter = kMaxArcId;
  Put(5, 23, 0, 30, WriteArcLabel(kSlurStartMark, 1));
  Put(9, 23, 0, 31, WriteArcLabel(kSlurEndMark, 1));
  Put(5, 25, 1, 5, WriteArcLabel(kTieStartMark, 2));
  Put(6, 10, 1, 90, WriteArcLabel(kTieStartMark, 3));  // free text: not an arc
  const int32_t id = NewArcId();
  EXPECT_EQ(id, 3);
  EXPECT_EQ(ArcIdCounter, 3);
  Put(7, 23, 0, 30, WriteArcLabel(kSlurStartMark, id));
  EXPECT_EQ(NewArcId(), 4);
  Put(8, 23, 0, 30, WriteArcLabel(kSlurStartMark, 4));
  Put(9, 25, 1, 5, WriteArcLabel(kTieEndMark, 5));
  // An arc end holds 5, so the count passes over it from 4 to 6.
  EXPECT_EQ(NewArcId(), 6);

  // A new score starts again from 1.
  ArcIdCounter = 0;
  // The cells still hold labels 1 and 2, so counting up from 0 pays no attention to them.
  EXPECT_EQ(NewArcId(), 1);
  EXPECT_EQ(NewArcId(), 2);
}

struct FlipCase {
  int row;
  const char* before;
  const char* after;
};

TEST_F(ArcLabelTest, FlippingATieChoosesTheSideFromTheRow) {
  // From U the row decides: 21 gives X, 23 and 25 give S. S and X switch to each other, even where
  // the row would have chosen the letter already there. Both angles change sign and both lengths
  // stay.
  const FlipCase cases[] = {{25, "U", "S"}, {21, "U", "X"}, {23, "U", "S"}, {25, "S", "X"}, {21, "X", "S"}};
  for (const auto& c : cases) {
    Put(9, c.row, 0, 31, WriteArcLabel(kTieEndMark, 8, c.before, 0.5, 0.4, 0.2, 0.3));
    FlipArc(9, c.row, 0);
    EXPECT_EQ(Cells(9, c.row, 0).文本串, WriteArcLabel(kTieEndMark, 8, c.after, -0.5, 0.4, -0.2, 0.3))
        << "row " << c.row << " letter " << c.before;
  }
}

TEST_F(ArcLabelTest, FlippingTwiceRestoresTheAnglesAndTheTieAlternates) {
  const std::string original = WriteArcLabel(kTieEndMark, 77, "U", 5.95, 0.38, 0.33, 0.38);
  Put(9, 25, 0, 5, original);
  FlipArc(9, 25, 0);
  EXPECT_EQ(Cells(9, 25, 0).文本串, "~延音尾~0077~S~-5.95~0.38~-0.33~0.38");
  // The angles are back where they began, but the letter does not return to U; it goes between S
  // and X from here on.
  FlipArc(9, 25, 0);
  EXPECT_EQ(Cells(9, 25, 0).文本串, "~延音尾~0077~X~+5.95~0.38~+0.33~0.38");
  FlipArc(9, 25, 0);
  EXPECT_EQ(Cells(9, 25, 0).文本串, "~延音尾~0077~S~-5.95~0.38~-0.33~0.38");
}

TEST_F(ArcLabelTest, FlippingASlurKeepsItsLetter) {
  Put(9, 20, 0, 31, WriteArcLabel(kSlurEndMark, 4, "U", 0, 0.38, 0.33, 0.38));
  FlipArc(9, 20, 0);
  // The first angle is 0, so negating it leaves its text alone: zero is written with a minus
  // either way.
  EXPECT_EQ(Cells(9, 20, 0).文本串, "~圆滑尾~0004~U~-0.00~0.38~-0.33~0.38");
}

TEST_F(ArcLabelTest, FlipIgnoresCellsWithoutALabelOrThatCannotCarryOne) {
  // Two cells to leave alone: the first has no label, the second has one but is free text.
  Put(9, 20, 0, 5, "随便");
  const std::string freeText = WriteArcLabel(kTieEndMark, 4, "U", 1, 0.38, 0.33, 0.38);
  Put(10, 20, 0, 90, freeText);
  FlipArc(9, 20, 0);
  FlipArc(10, 20, 0);
  EXPECT_EQ(Cells(9, 20, 0).文本串, "随便");
  EXPECT_EQ(Cells(10, 20, 0).文本串, freeText);
}

}  // namespace
