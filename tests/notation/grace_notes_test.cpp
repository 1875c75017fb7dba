/*
 * Fills the global GraceNoteList with a small group, has DrawGraceNotes draw it and compares the
 * operations recorded by the window or page surface with positions worked out from columns and
 * rows. The expected coordinates come from the same conversion helpers the fixture offers, so the
 * tests state offsets in columns and rows plus small amounts in twips. A test that draws more than
 * once empties win.ops in between, because the surface keeps appending.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "../engraving/render_fixture.h"
#include "notation/grace_notes.h"

namespace {

struct GraceNotesTest : DrawingTest {
  // A list of grace notes with the given degree bits, one duration and octave
  // code for all of them.
  static void List(int mode, std::initializer_list<int> heads, int duration = 0, int octave = 0) {
    // Clears the whole record first, so heads left by an earlier, longer group cannot follow the
    // new one; a zero head ends a group.
    GraceNoteList = GraceNoteListRecord{};
    GraceNoteList.Mode = static_cast<int16_t>(mode);
    // Count is the index of the last item, not the number of items: four heads store 3.
    GraceNoteList.Count = static_cast<int16_t>(heads.size() - 1);
    int i = 0;
    for (int h : heads) {
      // A head is a single bit whose position gives the printed digit: 1, 2, 4, 8, 16 and 32 come
      // out as "1" to "6".
      GraceNoteList.Items[i].NoteHead = static_cast<uint8_t>(h);
      GraceNoteList.Items[i].DurationKind = static_cast<uint8_t>(duration);
      GraceNoteList.Items[i].OctaveMark = static_cast<int16_t>(octave);
      ++i;
    }
  }
  static double PX(double column) { return XFromColumnPosDraw(column, 2); }
  static double PY(double row) { return YFromRowLine(row, 2); }
  std::vector<DrawOp> Horizontal(const TestRecordingSurface& s) const {
    std::vector<DrawOp> v;
    for (const auto& op : s.Of(DrawOp::kLine))
      if (op.y1 == op.y2 && op.x1 != op.x2) v.push_back(op);
    return v;
  }
};

TEST_F(GraceNotesTest, FourBeforeTheNoteStandLeftOfItNearestFirst) {
  List(2, {1, 2, 4, 8});
  DrawGraceNotes(20, 20, 2);
  const char* digits[] = {"1", "2", "3", "4"};
  // The first item stands 0.6 columns before the note and each further one 0.45 more: 20 - 0.6 -
  // 0.45 * 3 = 18.05 for the fourth.
  const double columns[] = {19.4, 18.95, 18.5, 18.05};
  for (int i = 0; i < 4; ++i) {
    auto p = win.Prints(digits[i]);
    ASSERT_EQ(p.size(), 1u) << i;
    EXPECT_NEAR(p[0].x1, PX(columns[i]) - 35, 1e-6) << i;  // centred by "1" at 7 points
    EXPECT_NEAR(p[0].y1, PY(18.5) - 70, 1e-6);
    EXPECT_EQ(p[0].font, "宋体");
    EXPECT_EQ(p[0].size, 7);
  }
  // The hook stands past the fourth: column - 0.225 x 4 - 0.6, plus W / 4.
  auto lines = win.Of(DrawOp::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].x1, PX(20 - 0.9 - 0.6) + 2.5, 1e-6);
}

TEST_F(GraceNotesTest, AfterTheNoteStandRightOfIt) {
  List(1, {16, 32});
  DrawGraceNotes(20, 20, 2);
  EXPECT_NEAR(win.Prints("5")[0].x1, PX(20.6) - 35, 1e-6);
  EXPECT_NEAR(win.Prints("6")[0].x1, PX(21.05) - 35, 1e-6);
  auto lines = win.Of(DrawOp::kLine);
  ASSERT_EQ(lines.size(), 1u);
  // The hook mirrors the one before a note: two notes give 0.225 x 2 = 0.45, plus the same 0.6.
  EXPECT_NEAR(lines[0].x1, PX(20 + 0.45 + 0.6) + 2.5, 1e-6);
}

TEST_F(GraceNotesTest, EmptyItemEndsTheGroup) {
  List(2, {1, 0, 4, 8});
  DrawGraceNotes(20, 20, 2);
  EXPECT_EQ(win.Of(DrawOp::kPrint).size(), 1u);
  EXPECT_EQ(win.Prints("1").size(), 1u);
  // The hook of one note.
  EXPECT_NEAR(win.Of(DrawOp::kLine)[0].x1, PX(20 - 0.225 - 0.6) + 2.5, 1e-6);

  win.ops.clear();
  // With the first item empty the group has no notes, although the second is filled. The hook is
  // still drawn but has no height, even with duration 64, which gives the tallest hook in these
  // tests.
  List(2, {0, 2}, 64);
  DrawGraceNotes(20, 20, 2);
  EXPECT_TRUE(win.Of(DrawOp::kPrint).empty());
  auto lines = win.Of(DrawOp::kLine);
  auto circles = win.Of(DrawOp::kCircle);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(lines[0].y1, lines[0].y2);
  EXPECT_EQ(circles[0].x2, 0);
}

TEST_F(GraceNotesTest, MarkOutsideRowTwentyDrawsNoUnderlines) {
  // Duration 66 gives one underline and a hook one row high when the second argument is 20; with
  // 18 both disappear.
  List(1, {1}, 66);
  DrawGraceNotes(20, 18, 2);
  EXPECT_TRUE(Horizontal(win).empty());
  ASSERT_EQ(win.Of(DrawOp::kCircle).size(), 1u);
  EXPECT_EQ(win.Of(DrawOp::kCircle)[0].x2, 0);
}

TEST_F(GraceNotesTest, TwoUnderlinesAndTwoDotsAboveForEveryNote) {
  List(2, {1, 2}, 65, 59);
  DrawGraceNotes(20, 20, 2);
  auto under = Horizontal(win);
  // Two notes with two underlines each, recorded note by note, so entries 2 * i and 2 * i + 1
  // belong to note i.
  ASSERT_EQ(under.size(), 4u);
  for (int i = 0; i < 2; ++i) {
    const double x = PX(20 - 0.6 - 0.45 * i);
    EXPECT_NEAR(under[2 * i].y1, PY(20), 1e-6);
    EXPECT_NEAR(under[2 * i + 1].y1, PY(20.5), 1e-6);
    EXPECT_NEAR(under[2 * i].x1, x - 75, 1e-6);  // 7.5 x W either side
    EXPECT_NEAR(under[2 * i].x2, x + 75, 1e-6);
  }
  auto dots = win.Chars(93);
  ASSERT_EQ(dots.size(), 4u);
  // Centred on their rows by the character's height: the dot goes with the
  // 7-point grace digits as a note's dot (20 points) with 15-point digits.
  const double dotHeight = 20 * (20.0 * 7 / 15);
  // The dot is 20 * 7 / 15 = 9.33 points, or 186.7 twips high, so its top lies 93.3 twips above
  // the row.
  EXPECT_NEAR(dots[0].y1, PY(17.2) - dotHeight / 2, 1e-6);
  EXPECT_NEAR(dots[1].y1, PY(16.2) - dotHeight / 2, 1e-6);
  EXPECT_EQ(dots[0].font, "Tvfontw1");

  // The hook rises k = 2 rows above row 23.
  auto circles = win.Of(DrawOp::kCircle);
  ASSERT_EQ(circles.size(), 1u);
  // Two rows of 60 twips give a radius of 60. The upright runs from row 21 to row 22, and the
  // curve, centred one radius to its right, carries on from there down to row 23.
  const double r = (PY(23) - PY(21)) / 2;
  EXPECT_NEAR(circles[0].x2, r, 1e-6);
  EXPECT_NEAR(circles[0].y1, PY(22), 1e-6);
  const double xh = PX(20 - 0.45 - 0.6) + 2.5;
  EXPECT_NEAR(circles[0].x1, xh + r, 1e-6);
  auto upright = win.VerticalLinesAt(xh);
  ASSERT_EQ(upright.size(), 1u);
  EXPECT_NEAR(upright[0].y1, PY(21), 1e-6);
  EXPECT_NEAR(upright[0].y2, PY(22), 1e-6);
}

TEST_F(GraceNotesTest, HookHeightFollowsTheLastUnderline) {
  // k is the height of the hook in rows: 64 gives a radius of 3 * 30 = 90 and 70 gives 0. These
  // groups follow the note, so the centre lies one radius left of the upright instead of right.
  for (auto [duration, k] : {std::pair{64, 3}, std::pair{65, 2}, std::pair{66, 1}, std::pair{70, 0}}) {
    win.ops.clear();
    List(1, {1}, duration);
    DrawGraceNotes(20, 20, 2);
    auto circles = win.Of(DrawOp::kCircle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0].x2, k * 30, 1e-6) << duration;  // half of k rows of 60 twips
    EXPECT_NEAR(circles[0].x1, PX(20.825) + 2.5 - k * 30, 1e-6);
  }
}

TEST_F(GraceNotesTest, ThreeDotCodesDrawNoDotsAndDotsBelowStandUnderTheUnderlines) {
  for (int octave : {58, 63}) {
    win.ops.clear();
    List(1, {1}, 64, octave);
    DrawGraceNotes(20, 20, 2);
    EXPECT_TRUE(win.Chars(93).empty()) << octave;
  }
  win.ops.clear();
  List(1, {1}, 66, 62);
  DrawGraceNotes(20, 20, 2);
  auto dots = win.Chars(93);
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_GT(dots[0].y1 + 200, PY(21));
  EXPECT_GT(dots[1].y1, dots[0].y1);

  win.ops.clear();
  // Without underlines the single dot below is measured from row 18.5, the row of the digit.
  List(1, {1}, 0, 61);
  DrawGraceNotes(20, 20, 2);
  ASSERT_EQ(win.Chars(93).size(), 1u);
  EXPECT_GT(win.Chars(93)[0].y1 + 200, PY(18.5));
}

TEST_F(GraceNotesTest, WhilePrintingThePageGetsWhatTheWindowGets) {
  List(2, {1}, 64, 60);
  DrawGraceNotes(20, 20, 2);
  // A copy, since win.ops is emptied before the second drawing.
  const auto onWindow = win.ops;
  // The digit, its octave dot, the underline and the hook.
  ASSERT_EQ(win.Of(DrawOp::kPrint).size(), 1u);
  ASSERT_FALSE(win.Of(DrawOp::kChar).empty());
  ASSERT_EQ(win.Of(DrawOp::kLine).size(), 2u);
  ASSERT_EQ(win.Of(DrawOp::kCircle).size(), 1u);
  win.ops.clear();

  PrintFlag = 1;
  DrawGraceNotes(20, 20, 2);
  EXPECT_TRUE(win.ops.empty());
  // The operations are compared index by index, so the page must get them in the same order as the
  // window, not just the same set.
  ASSERT_EQ(out.ops.size(), onWindow.size());
  for (size_t i = 0; i < onWindow.size(); ++i) {
    EXPECT_EQ(out.ops[i].kind, onWindow[i].kind) << i;
    EXPECT_EQ(out.ops[i].text, onWindow[i].text) << i;
    EXPECT_DOUBLE_EQ(out.ops[i].x1, onWindow[i].x1) << i;
    EXPECT_DOUBLE_EQ(out.ops[i].y1, onWindow[i].y1) << i;
  }
}

}  // namespace
