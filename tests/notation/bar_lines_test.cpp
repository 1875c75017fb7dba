/*
 * Redraws small scores on recording surfaces and compares the recorded strokes, dots, texts and
 * bracket glyphs with positions worked out from the grid. A typical test resets the score, puts a
 * bar kind into row 45 of a column, calls RedrawScore and reads the operations back from win for
 * the window or from a paper surface while printing. Group kinds, joining and page length are set
 * through shared global state, so they have to be in place before the redraw. Where a test draws
 * more than once, it empties the recorded operations in between, so that the counts belong to the
 * last pass. The last tests check which change mark a system start or a bar puts in force.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../engraving/render_fixture.h"
#include "model/page_table.h"
#include "model/instrument_names.h"

namespace {

using BarLinesTest = DrawingTest;

// Offsets are in twips with y growing downwards, so a bottom of -15 ends one window pixel above
// the lowest staff line. The width is in pen pixels, not twips.
struct Stroke {
  double dx;       // from the bar's x
  double top;      // from T
  double bottom;   // from B
  int width;
};

// One entry in dots stands for two circles, one above and one below the middle line.
struct KindCase {
  int kind;
  std::vector<Stroke> strokes;
  std::vector<double> dots;  // dot centres from the bar's x
};

// Offsets run from pen centre to pen centre. Thin to thick is 7.5 + 30 + 15 = 52.5, and thin to
// thin is 7.5 + 30 + 7.5 = 45. A dot after the thin line at 52.5 is centred at 52.5 + 7.5 + 30 +
// 22 = 112, and one before a thin line at 0 is centred at -59.5.
TEST_F(BarLinesTest, WindowGeometryOfEveryKind) {
  // A thin line is a pixel (15 twips), a thick one two; lines stand 30
  // twips apart edge to edge, dots (radius 22) 30 twips from a line.
  const KindCase cases[] = {
      {4, {{0, 15, 0, 1}}, {}},
      {241, {{0, 15, -15, 2}, {52.5, 15, 0, 1}}, {112}},
      {242, {{0, 15, 0, 1}, {52.5, 15, -15, 2}}, {-59.5}},
      {243, {{0, 15, 0, 1}, {45, 15, 0, 1}}, {}},
      {244, {{0, 15, 0, 1}, {52.5, 15, -15, 2}}, {}},
      {245, {{0, 15, 0, 1}, {52.5, 15, -15, 2}}, {}},
      {246, {{0, 15, 0, 1}, {52.5, 15, -15, 2}}, {}},
      {247, {{0, 15, 0, 1}}, {}},
      {248, {{0, 15, 0, 1}, {45, 15, 0, 1}}, {}},
      {249, {{0, 15, 0, 1}, {52.5, 15, -15, 2}, {105, 15, 0, 1}}, {164.5, -59.5}},
      {250, {{0, 15, -15, 2}, {52.5, 15, 0, 1}}, {}},
      {251, {{0, 15, 0, 1}, {52.5, 15, -15, 2}}, {}},
  };
  for (const auto& c : cases) {
    ResetScoreForDrawing(1, 5);
    win.ops.clear();
    const int col = 20;
    Put(col, 45, 0, c.kind);
    RedrawScore(0, 0, 0, 0);
    // Bar positions are rounded to whole twips, so the expected values go through the same CLng
    // before they are compared exactly.
    const double X = vb::CLng(XFromColumn(col, 0));
    // Rows 19 and 27 are the outer staff lines.
    const double T = vb::CLng(Y(19, 0)), B = vb::CLng(Y(27, 0));
    for (const auto& s : c.strokes) {
      auto lines = win.VerticalLinesAt(X + s.dx);
      ASSERT_EQ(lines.size(), 1u) << c.kind << " at " << s.dx;
      EXPECT_DOUBLE_EQ(lines[0].y1, T + s.top) << c.kind;
      EXPECT_DOUBLE_EQ(lines[0].y2, B + s.bottom) << c.kind;
      EXPECT_EQ(lines[0].width, s.width) << c.kind << " at " << s.dx;
    }
    auto circles = win.Of(DrawOp::kCircle);
    ASSERT_EQ(circles.size(), 2 * c.dots.size()) << c.kind;
    for (const auto& dot : circles) {
      EXPECT_DOUBLE_EQ(dot.x2, 22);
      EXPECT_EQ(dot.fillStyle, 0);
      // Rows 22 and 24 are the two spaces next to the middle line, row 23.
      EXPECT_TRUE(dot.y1 == Y(22, 0) || dot.y1 == Y(24, 0));
      bool known = false;
      for (double d : c.dots) known = known || dot.x1 == X + d;
      EXPECT_TRUE(known) << c.kind << " dot at " << dot.x1 - X;
    }
  }
}

TEST_F(BarLinesTest, TextsHangFromTheBarBottom) {
  struct Case { int kind; const char* text; double dx; } cases[] = {
      {244, "FINE", -140}, {245, "D.S.", -135}, {246, "D.C.", -135}};
  for (auto c : cases) {
    ResetScoreForDrawing(1, 5);
    win.ops.clear();
    Put(20, 45, 0, c.kind);
    RedrawScore(0, 0, 0, 0);
    auto t = win.Prints(c.text);
    ASSERT_EQ(t.size(), 1u) << c.text;
    EXPECT_DOUBLE_EQ(t[0].x1, vb::CLng(XFromColumn(20, 0)) + c.dx);
    EXPECT_DOUBLE_EQ(t[0].y1, vb::CLng(Y(27, 0)));
    EXPECT_DOUBLE_EQ(t[0].size, 10);
  }
}

TEST_F(BarLinesTest, SegnoStandsAboveTheBar) {
  Put(20, 45, 0, 247);
  RedrawScore(0, 0, 0, 0);
  auto s = win.Chars(79);
  ASSERT_EQ(s.size(), 1u);
  const double X = vb::CLng(XFromColumn(20, 0)), T = vb::CLng(Y(19, 0));
  // The glyph is placed in whole pixels: the position is turned into pixels, moved 5 left and 10
  // up, rounded and turned back. With T = 1000 this gives 870 / 15 - 10 = 48 pixels, or 720 twips.
  EXPECT_DOUBLE_EQ(s[0].x1, vb::CLng(X / 15 - 5) * 15.0);
  EXPECT_DOUBLE_EQ(s[0].y1, vb::CLng((T - 130) / 15 - 10) * 15.0);
}

// The first three voices share a group kind and the fourth stays outside. With joining on, one
// stroke runs from staff 0 down to staff 2 and staff 3 has its own, which makes two; with joining
// off there are four. The bracket must be the same in both cases.
TEST_F(BarLinesTest, JoinedBarsRunThroughGroupedStaves) {
  for (int joined : {1, 0}) {
    ResetScoreForDrawing(4, 7);
    Sz(1148) = Sz(1149) = Sz(1150) = 2;
    Sz(1229) = static_cast<Single>(joined);
    ScreenLineCount = 4;  // one system on the page
    win.ops.clear();
    for (int line = 0; line < 4; ++line) Put(20, 45, line, 4);
    RedrawScore(0, 0, 0, 0);
    const double X = vb::CLng(XFromColumn(20, 0));
    auto lines = win.VerticalLinesAt(X);
    if (joined) {
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_DOUBLE_EQ(lines[0].y1, vb::CLng(Y(19, 0)) + 15);
      EXPECT_DOUBLE_EQ(lines[0].y2, vb::CLng(Y(27, 2)));
      EXPECT_DOUBLE_EQ(lines[1].y1, vb::CLng(Y(19, 3)) + 15);
      EXPECT_DOUBLE_EQ(lines[1].y2, vb::CLng(Y(27, 3)));
    } else {
      ASSERT_EQ(lines.size(), 4u);
      for (int line = 0; line < 4; ++line) {
        EXPECT_DOUBLE_EQ(lines[line].y1, vb::CLng(Y(19, line)) + 15);
        EXPECT_DOUBLE_EQ(lines[line].y2, vb::CLng(Y(27, line)));
      }
    }
    // The system start still brackets the first three staves.
    auto tops = win.Chars(117), bottoms = win.Chars(118);
    ASSERT_EQ(tops.size(), 1u);
    ASSERT_EQ(bottoms.size(), 1u);
    // The hooks stand 30 twips past the outer staff lines.
    double th = 18 * 20;
    // Half the glyph height of 360 twips is taken off to get from the hook's centre to its
    // recorded y: the top hook is at its staff line - 210, the bottom one at its line - 150.
    EXPECT_DOUBLE_EQ(tops[0].y1, vb::CLng(Y(19, 0)) - 30 - th / 2);
    EXPECT_DOUBLE_EQ(bottoms[0].y1, vb::CLng(Y(27, 2)) + 30 - th / 2);
    // The voices' group kinds are the score's again afterwards.
    EXPECT_EQ(Sz(1148), 2);
    EXPECT_EQ(Sz(1151), 0);
  }
}

// A run ends where the group kind changes, even if both kinds get the same bracket glyphs. Voices
// 0 and 1 therefore form one run and voices 2 and 3 another, each with its own stroke and pair of
// hooks.
TEST_F(BarLinesTest, EqualLookingKindsFormSeparateRuns) {
  ResetScoreForDrawing(4, 7);
  Sz(1148) = Sz(1149) = 1;
  Sz(1150) = Sz(1151) = 2;
  Sz(1229) = 1;
  ScreenLineCount = 4;
  for (int line = 0; line < 4; ++line) Put(20, 45, line, 4);
  RedrawScore(0, 0, 0, 0);
  auto lines = win.VerticalLinesAt(vb::CLng(XFromColumn(20, 0)));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].y2, vb::CLng(Y(27, 1)));
  EXPECT_DOUBLE_EQ(lines[1].y1, vb::CLng(Y(19, 2)) + 15);
  EXPECT_EQ(win.Chars(117).size(), 2u);
  EXPECT_EQ(win.Chars(118).size(), 2u);
}

TEST_F(BarLinesTest, RunCutByThePageBottomGoesOnOnTheNextPage) {
  ResetScoreForDrawing(2, 7);
  Sz(1148) = Sz(1149) = 2;
  Sz(1229) = 1;
  ScreenLineCount = 3;
  for (int line = 0; line < 4; ++line) Put(20, 45, line, 4);
  const double X = vb::CLng(XFromColumn(20, 0));

  RedrawScore(0, 0, 0, 0);
  auto lines = win.VerticalLinesAt(X);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[1].y1, vb::CLng(Y(19, 2)) + 15);
  // The stroke runs 720 twips past the staff to show that the run continues.
  EXPECT_DOUBLE_EQ(lines[1].y2, vb::CLng(Y(27, 2) + 720));
  EXPECT_EQ(win.Chars(117).size(), 2u);  // both systems start on this page
  EXPECT_EQ(win.Chars(118).size(), 1u);  // the second goes on below

  win.ops.clear();
  Sz(61) = 3;
  RedrawScore(0, 0, 0, 0);
  lines = win.VerticalLinesAt(X);
  ASSERT_GE(lines.size(), 1u);
  // The continued stroke starts well above the staff, measured from row 14 instead of row 19, to
  // meet the part on the page before.
  EXPECT_DOUBLE_EQ(lines[0].y1, vb::CLng(Y(14, 3) - 720) + 15);
  EXPECT_DOUBLE_EQ(lines[0].y2, vb::CLng(Y(27, 3)));
  // The bracket comes from the page above: no top hook on its first staff.
  auto tops = win.Chars(117);
  ASSERT_EQ(tops.size(), 1u);  // only the next system's
  EXPECT_DOUBLE_EQ(tops[0].y1, vb::CLng(Y(19, 4)) - 30 - 180);
  EXPECT_EQ(win.Chars(118).size(), 2u);
}

// Red needs both the mark in the bar's Velocity and the setting Sz(1126). The bar at column 30
// lacks the mark, and the last redraw lacks the setting.
TEST_F(BarLinesTest, FailedBarCheckIsRedOnTheWindowOnly) {
  Sz(1126) = 1;
  Put(20, 45, 0, 4).Velocity = 1;
  Put(30, 45, 0, 4);
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(win.VerticalLinesAt(vb::CLng(XFromColumn(20, 0)))[0].color, RGB(255, 0, 0));
  EXPECT_EQ(win.VerticalLinesAt(vb::CLng(XFromColumn(30, 0)))[0].color, 0u);
  Sz(1126) = 0;
  win.ops.clear();
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(win.VerticalLinesAt(vb::CLng(XFromColumn(20, 0)))[0].color, 0u);
}

struct PrintedBarsTest : DrawingTest {
  // Call this after the score is reset and ScreenLineCount is set, because the page takes its line
  // count from that value at this moment.
  void StartPrinting(TestRecordingSurface& target, int mode) {
    OutputTarget = &target;
    PrintFlag = 1;
    PrintMode = mode;
    Sz(1121) = 1;
    CurrentPage = 0;
    PageTable(0).LineCount = ScreenLineCount;
  }
  // PrintFlag is global and a failed ASSERT leaves a test early, so it is cleared here as well.
  void TearDown() override {
    PrintFlag = 0;
    DrawingTest::TearDown();
  }
};

// On every surface a bar's lines and dots keep the same gaps, whatever the
// surface's pens: 30 twips between two lines and between a line and a dot,
// and each repeat dot in the middle of its staff space.
TEST_F(PrintedBarsTest, LinesAndDotsKeepTheirGapsOnEverySurface) {
  // Pens differ in real width. A printer pixel is 2.4 twips, so its pens are 7.2 and 19.2 twips
  // wide against 15 and 30 on the window. Centre distances therefore differ too, 43.2 against 52.5
  // for thin to thick, while the gap of 30 between the edges stays.
  struct Surface {
    const char* name;
    int mode;  // 0: the window, 1: the printer, 4: the preview
    bool printer;
    double twipsPerPixel;
    int thin, thick;  // pens in the surface's units
  } const surfaces[] = {{"window", 0, false, 15, 1, 2}, {"printer", 1, true, 1440.0 / 600, 3, 8}, {"preview", 4, false, 15, 1, 2}};
  // Here dots counts the sides of the bar that have dots, each with two circles.
  const struct { int kind; int lines, thick, dots; } kinds[] = {
      {241, 2, 1, 1}, {242, 2, 1, 1}, {243, 2, 0, 0}, {249, 3, 1, 2}, {251, 2, 1, 0}};
  for (const auto& sf : surfaces) {
    for (const auto& k : kinds) {
      SCOPED_TRACE(std::string(sf.name) + " " + std::to_string(k.kind));
      ResetScoreForDrawing(1, 5);
      win.ops.clear();
      TestRecordingSurface paper(sf.printer, sf.twipsPerPixel);
      Put(20, 45, 0, k.kind).Velocity = 1;  // a failed bar check: red on the window only
      Sz(1126) = 1;
      if (sf.mode != 0) StartPrinting(paper, sf.mode);
      RedrawScore(0, 0, 0, 0);
      PrintFlag = 0;
      const TestRecordingSurface& drawn = sf.mode == 0 ? win : paper;
      if (sf.mode != 0) EXPECT_TRUE(win.Of(DrawOp::kLine).empty());
      const double X = vb::CLng(XFromColumn(20, 0));
      std::vector<DrawOp> lines;
      // Keeps vertical strokes near the bar that are taller than 300 twips, which leaves out the
      // staff lines and strokes elsewhere on the page.
      for (const DrawOp& op : drawn.Of(DrawOp::kLine))
        if (op.x1 == op.x2 && op.x1 > X - 200 && op.x1 < X + 300 && op.y2 - op.y1 > 300) lines.push_back(op);
      // Sorted from left to right, so that neighbours can be compared and front and back are the
      // outer lines, whatever the drawing order.
      std::sort(lines.begin(), lines.end(), [](const DrawOp& a, const DrawOp& b) { return a.x1 < b.x1; });
      ASSERT_EQ(static_cast<int>(lines.size()), k.lines);
      EXPECT_DOUBLE_EQ(lines[0].x1, X);
      auto width = [&](const DrawOp& op) {
        EXPECT_TRUE(op.width == sf.thin || op.width == sf.thick) << op.width;
        return op.width * sf.twipsPerPixel;
      };
      // Measures from the right edge of one stroke to the left edge of the next. For kind 241 on
      // the window this is 52.5 - 7.5 - 15 = 30.
      for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i].x1 - width(lines[i]) / 2 - (lines[i - 1].x1 + width(lines[i - 1]) / 2), 30, 1e-6) << i;
      int thick = 0;
      for (const DrawOp& op : lines) thick += op.width == sf.thick;
      EXPECT_EQ(thick, k.thick);
      const auto circles = drawn.Of(DrawOp::kCircle);
      ASSERT_EQ(static_cast<int>(circles.size()), 2 * k.dots);
      for (const DrawOp& dot : circles) {
        EXPECT_EQ(dot.fillStyle, 0);
        // A dot left of the bar's x is measured from the leftmost line, any other from the
        // rightmost.
        const DrawOp& near = dot.x1 < X ? lines.front() : lines.back();
        const double edge = dot.x1 < X ? near.x1 - width(near) / 2 : near.x1 + width(near) / 2;
        EXPECT_NEAR(std::abs(dot.x1 - edge), 30 + 22, 1e-6);
        // The dot's ink stands in a space of the staff, with as much room
        // to the line above as to the line below, at least 0.3 mm.
        const double dotInk = dot.x2 + dot.width * sf.twipsPerPixel / 2;
        // The start values lie far outside the page, so the first line found on either side
        // replaces them.
        double above = -1e9, below = 1e9;
        for (const DrawOp& op : drawn.Of(DrawOp::kLine)) {
          // Only horizontal lines that pass over or under the dot count. The ends are ordered with
          // min and max because a line may be drawn in either direction.
          if (op.y1 != op.y2 || std::min(op.x1, op.x2) > dot.x1 || std::max(op.x1, op.x2) < dot.x1) continue;
          const double half = op.width * sf.twipsPerPixel / 2;
          if (op.y1 < dot.y1) above = std::max(above, op.y1 + half);
          else below = std::min(below, op.y1 - half);
        }
        const double roomAbove = dot.y1 - dotInk - above, roomBelow = below - (dot.y1 + dotInk);
        // 18 twips are 18 / 1440 inch, about 0.32 mm.
        EXPECT_GE(roomAbove, 18) << "dot at " << dot.y1;
        EXPECT_GE(roomBelow, 18) << "dot at " << dot.y1;
        EXPECT_NEAR(roomAbove, roomBelow, 1) << "dot at " << dot.y1;
      }
      for (const DrawOp& op : lines) EXPECT_EQ(op.color == 0u, sf.mode != 0) << "red on the window only";
    }
  }
  Sz(1126) = 0;
}

TEST_F(PrintedBarsTest, FineAtPageEndOfContinuingRunHasNoPaperText) {
  ResetScoreForDrawing(2, 7);
  Sz(1148) = Sz(1149) = 1;
  Sz(1229) = 1;
  ScreenLineCount = 3;
  Put(20, 45, 2, 244);
  Put(20, 45, 3, 244);
  StartPrinting(out, 1);
  RedrawScore(0, 0, 0, 0);
  EXPECT_TRUE(out.Prints("FINE").empty());
  EXPECT_TRUE(win.Prints("FINE").empty());
}

TEST_F(PrintedBarsTest, FilteredLineLosesSystemStartOnPaper) {
  ResetScoreForDrawing(2, 5);
  Sz(1148) = Sz(1149) = 1;
  Sz(1190) = 0;
  // Marks the system start cell on the six lines of three two-staff systems. With Sz(1190) at 0
  // these lines leave no strokes on paper; with 1 the three top hooks are back.
  for (int line = 0; line <= 5; ++line) Cells(FirstColumn - 1, 45, line).Velocity = 2;
  StartPrinting(out, 1);
  RedrawScore(0, 0, 0, 0);
  EXPECT_TRUE(out.Chars(117).empty());
  EXPECT_TRUE(out.Of(DrawOp::kLine).empty());
  Sz(1190) = 1;
  out.ops.clear();
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(out.Chars(117).size(), 3u);
}

// Drawing a bar may change the group kinds for a while. The surface throws at the first line, so
// this checks that they are restored when an exception leaves DrawBarLine too.
TEST_F(BarLinesTest, GroupKindsComeBackWhenDrawingFails) {
  ResetScoreForDrawing(2, 5);
  Sz(1148) = 2;
  Sz(1229) = 0;
  win.before = [](const DrawOp& op) {
    if (op.kind == DrawOp::kLine) throw std::runtime_error("surface failed");
  };
  int32_t x = 0, tc = 20, y = 0;
  EXPECT_THROW(DrawBarLine(0, 0, 0, 20, 45, x, tc, y, 0, 0, 4, 0), std::runtime_error);
  EXPECT_EQ(Sz(1148), 2);
}

TEST_F(BarLinesTest, LineGroupKindFollowsLineOverride) {
  ResetScoreForDrawing(2, 5);
  Sz(1149) = 2;
  LineStyleTable(3).GroupKind = 3;
  LineStyleTable(3).ForcedGroup = 1;
  EXPECT_EQ(LineGroupKind(-1), 0);
  EXPECT_EQ(LineGroupKind(1), 2);
  EXPECT_EQ(LineGroupKind(3), 3);
  SkeletonFlag = 1;
  EXPECT_EQ(LineGroupKind(3), 2);
  SkeletonFlag = 0;
}

}  // namespace

namespace {

using BarChangeMarkTest = DrawingTest;

TEST_F(BarChangeMarkTest, SystemStartAppliesChangeMarkOnlyInFirstSystem) {
  ResetScoreForDrawing(2, 5);
  Sz(1148) = Sz(1149) = 1;
  InstrumentList = {"0-大钢琴"};
  ChangeMarkTable(5).Used = 1;
  ChangeMarkTable(5).MetreNum = 7;
  ChangeMarkTable(5).MetreDen = 8;
  Cells(FirstColumn - 1, 45, 2).Duration = 5;  // a system start of the second system
  RedrawScore(0, 0, 0, FirstColumn);
  EXPECT_EQ(Sz(412), 4);

  ChangeMarkTable(6).Used = 1;
  ChangeMarkTable(6).MetreNum = 5;
  ChangeMarkTable(6).MetreDen = 4;
  Cells(FirstColumn - 1, 45, 1).Duration = 6;
  win.ops.clear();
  RedrawScore(0, 0, 0, FirstColumn);
  EXPECT_EQ(Sz(412), 5);
  // The label marks the new instrument at the system start's column.
  bool labelled = false;
  // The label shows the instrument's name without the "0-" in front of it in the list.
  for (const auto& p : win.Prints("大钢琴")) labelled = labelled || p.x1 == (FirstColumn - 1 + 1) * 180 + 30;
  EXPECT_TRUE(labelled);
  InstrumentList.clear();
}

TEST_F(BarChangeMarkTest, DrumFlagInForceAtTheBar) {
  // Bars 1, 2 and 3 of one staff; bar 2 makes voice 0 a drum voice, bar 3 has
  // no entry of its own and takes its settings from bar 2's entry.
  ChangeMarkTable(2).Used = 1;
  ChangeMarkTable(2).DrumFlag[0] = 1;
  ChangeMarkTable(3).Used = 0;
  Put(10, 45, 0, 4);
  Put(20, 45, 0, 4);
  Put(30, 45, 0, 4);
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(Cells(30, 45, 0).Duration, 3);
  // An unused entry refers back to the one whose settings still hold, here bar 2's, so voice 0 is
  // still a drum voice at bar 3.
  EXPECT_EQ(ChangeMarkTable(3).MarkInForce, 2);
  EXPECT_EQ(Sz(700), 1);
}

}  // namespace
