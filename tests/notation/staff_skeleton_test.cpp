#include <gtest/gtest.h>

#include "../engraving/render_fixture.h"
#include "model/instrument_names.h"

namespace {

using StaffSkeletonTest = DrawingTest;

// The instrument label of a list entry: its text after the first "-".
bool IsInstrumentLabel(const std::string& text) {
  for (const auto* list : {&InstrumentList, &PercussionList})
    for (const std::string& entry : *list) {
      size_t dash = entry.find('-');
      if ((dash == std::string::npos ? entry : entry.substr(dash + 1)) == text) return true;
    }
  return false;
}

// Texts printed by the skeleton (the instrument labels of the first system's
// starts are the renderer's, not the skeleton's).
size_t Texts(const TestRecordingSurface& s) {
  size_t n = 0;
  for (const auto& op : s.Of(DrawOp::kPrint)) n += !op.text.empty() && !IsInstrumentLabel(op.text);
  return n;
}

size_t HorizontalLines(const TestRecordingSurface& s) {
  size_t n = 0;
  for (const auto& op : s.ops)
    if (op.kind == DrawOp::kLine && op.y1 == op.y2 && !op.box) ++n;
  return n;
}

TEST_F(StaffSkeletonTest, FiveLinesPerShownStaff) {
  DrawStaffSkeleton();
  EXPECT_EQ(HorizontalLines(win), 5u * ScreenLineCount);
}

TEST_F(StaffSkeletonTest, SystemStartLineSpansTheSystem) {
  ResetScoreForDrawing(3, 5);
  Sz(1148) = 0;  // the skeleton joins the whole system whatever the kinds
  DrawStaffSkeleton();
  const double x0 = XFromColumn(FirstColumn, 0);
  auto starts = win.VerticalLinesAt(x0 + 25);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_DOUBLE_EQ(starts[0].y1, vb::CLng(Y(19, 0)) + 15);
  EXPECT_DOUBLE_EQ(starts[0].y2, vb::CLng(Y(27, 2)));
  EXPECT_DOUBLE_EQ(starts[1].y1, vb::CLng(Y(19, 3)) + 15);
  EXPECT_DOUBLE_EQ(starts[1].y2, vb::CLng(Y(27, 5)));
  // Neither bracket nor brace from the skeleton; the kinds are back.
  EXPECT_TRUE(win.Chars(117).empty());
  EXPECT_TRUE(win.Chars(115).empty());
  EXPECT_EQ(Sz(1148), 0);
  EXPECT_EQ(SkeletonFlag, 0);
}

TEST_F(StaffSkeletonTest, PlainNotesModeKeepsOnlySystemStarts) {
  ResetScoreForDrawing(2, 5);
  Sz(1005) = 1;
  DrawStaffSkeleton();
  EXPECT_EQ(HorizontalLines(win), 0u);
  EXPECT_EQ(Texts(win), 0u);
  EXPECT_EQ(win.VerticalLinesAt(XFromColumn(FirstColumn, 0) + 25).size(), 3u);
}

TEST_F(StaffSkeletonTest, SingleStaffScoreHasNoSystemStarts) {
  DrawStaffSkeleton();
  EXPECT_TRUE(win.VerticalLinesAt(XFromColumn(FirstColumn, 0) + 25).empty());
}

TEST_F(StaffSkeletonTest, HiddenLineLeavesOneShownStaffWithoutStart) {
  ResetScoreForDrawing(2, 5);
  LineStyleTable(1).LineKind = 1;
  BuildLineMap();
  ComputeLineHeights();
  DrawStaffSkeleton();
  const double x0 = XFromColumn(FirstColumn, 0);
  for (const auto& s : win.VerticalLinesAt(x0 + 25)) EXPECT_NE(s.y1, vb::CLng(Y(19, 0)) + 15);
  // In line-settings mode the hidden line is shown and the start is drawn.
  win.ops.clear();
  Sz(1237) = 1;
  BuildLineMap();
  ResetBarLineTables();
  DrawStaffSkeleton();
  auto starts = win.VerticalLinesAt(x0 + 25);
  ASSERT_FALSE(starts.empty());
  EXPECT_DOUBLE_EQ(starts[0].y1, vb::CLng(Y(19, 0)) + 15);
}

TEST_F(StaffSkeletonTest, LineLabels) {
  ResetScoreForDrawing(2, 7);
  DrawStaffSkeleton();
  auto label = win.Prints(" 2 6");  // part 2 of line 6
  ASSERT_EQ(label.size(), 1u);
  EXPECT_DOUBLE_EQ(label[0].x1, PageOriginX);
  EXPECT_DOUBLE_EQ(label[0].y1, Y(23, 5));
}

TEST_F(StaffSkeletonTest, SingleStaffLabelsCountDisplayPositions) {
  ResetScoreForDrawing(1, 1020);
  Sz(61) = 10;
  BuildLineMap();
  DrawStaffSkeleton();
  // Position 11 is one label on one text line.
  auto eleven = win.Prints(" 11");
  ASSERT_EQ(eleven.size(), 1u);
  EXPECT_DOUBLE_EQ(eleven[0].y1, Y(23, 10));
  EXPECT_DOUBLE_EQ(eleven[0].x1, PageOriginX);
  EXPECT_TRUE(win.Prints("1").empty());

  win.ops.clear();
  Sz(61) = 998;
  BuildLineMap();
  ComputeLineHeights();
  DrawStaffSkeleton();
  // Four digits stay on one line too.
  EXPECT_EQ(win.Prints(" 999").size(), 1u);
  EXPECT_EQ(win.Prints(" 1000").size(), 1u);
  EXPECT_EQ(win.Of(DrawOp::kPrint).size(), static_cast<size_t>(VisibleLineCount()));
}

TEST_F(StaffSkeletonTest, LabelsShowOnTheWindowOnly) {
  ResetScoreForDrawing(2, 5);
  PrintFlag = 1;
  PrintMode = 1;
  DrawStaffSkeleton();
  EXPECT_EQ(Texts(out), 0u);
  EXPECT_EQ(HorizontalLines(out), 5u * ScreenLineCount);
  EXPECT_EQ(Texts(win) + HorizontalLines(win), 0u);
  // The window's own pass shows them.
  PrintFlag = 0;
  DrawStaffSkeleton();
  EXPECT_GT(Texts(win), 0u);
  PrintFlag = 0;
}

TEST_F(StaffSkeletonTest, FilteredLineLosesStaffLinesOnPaper) {
  ResetScoreForDrawing(1, 5);
  Sz(1190) = 0;
  Cells(FirstColumn - 1, 45, 2).Velocity = 2;
  PrintFlag = 1;
  PrintMode = 1;
  DrawStaffSkeleton();
  EXPECT_EQ(HorizontalLines(out), 5u * (ScreenLineCount - 1));
  EXPECT_EQ(HorizontalLines(win), 0u);
  PrintFlag = 0;
}

TEST_F(StaffSkeletonTest, BoldStaffLinesOnThePrinterOnly) {
  PrintFlag = 1;
  PrintMode = 1;
  DrawStaffSkeleton();
  for (const auto& op : out.Of(DrawOp::kLine)) EXPECT_EQ(op.width, 2);
  EXPECT_EQ(out.DrawWidth, 1);
  TestRecordingSurface preview;
  preview.DrawWidth = 3;
  OutputTarget = &preview;
  PrintMode = 4;
  DrawStaffSkeleton();
  // The preview picture draws them a pixel wide, as the window does.
  for (const auto& op : preview.Of(DrawOp::kLine)) EXPECT_EQ(op.width, 1);
  PrintFlag = 0;
}

TEST_F(StaffSkeletonTest, GuideLineWhenExtendedLinesAreOn) {
  Sz(354) = 1;
  LineSlotOffsets(0) = 2580;
  LineSlotOffsets(3) = 2580 + 3 * 1440;
  DrawStaffSkeleton();
  auto guide = win.VerticalLinesAt(180.0 * FirstNoteColumn - 60);
  ASSERT_EQ(guide.size(), 1u);
  EXPECT_DOUBLE_EQ(guide[0].y1, 2580);
  EXPECT_DOUBLE_EQ(guide[0].y2, 2580 + 3 * 1440 + 480);
}

}  // namespace
