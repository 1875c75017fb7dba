#include "notation/beam_groups.h"

#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <vector>

#include "../model/grid_test_state.h"
#include "beam_test_surface.h"
#include "platform/surfaces.h"
#include "model/page_coordinates.h"

namespace {

constexpr int kLine = 0;
constexpr int kStemOffset = 75;  // half of a 10-pixel head, in twips

class BeamGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGridForTest();
    Zoom = 1.0f;
    StaffStyle = 0;
    ResetBeamHeadOffsets();
    savedMain_ = MainSurface;
    savedOutput_ = OutputTarget;
    MainSurface = &screen;
    OutputTarget = nullptr;
  }
  void TearDown() override {
    MainSurface = savedMain_;
    OutputTarget = savedOutput_;
    PrintFlag = 0;
  }
  Surface* savedMain_ = nullptr;
  Surface* savedOutput_ = nullptr;
  static ScoreCell& Note(int column, int row, int code, int mark, int voice = 0, int flip = 0) {
    ScoreCell& cell = Cells(column, row, kLine);
    if (cell.符号类别 == 0) Cells(column, 46, kLine).符号类别 += 1;
    cell.符号类别 = 5;
    cell.音符头 = 1;
    cell.增减时线 = static_cast<uint8_t>(code);
    cell.共组合标 = static_cast<uint8_t>(mark);
    cell.共旋律号 = static_cast<uint8_t>(voice);
    cell.共颠倒标 = static_cast<uint8_t>(flip);
    return cell;
  }
  // Notes on consecutive columns from `first`, marked 1, 2, …, 3.
  static void Group(int first, const std::vector<int>& rows, const std::vector<int>& codes, int voice = 0,
                    int flip = 0) {
    const int n = static_cast<int>(rows.size());
    for (int i = 0; i < n; ++i) Note(first + i, rows[i], codes[i], i == 0 ? 1 : (i == n - 1 ? 3 : 2), voice, flip);
  }
  void Draw(int column, int row, double size = 1.0) {
    uint8_t voice = Cells(column, row, kLine).共旋律号;
    DrawBeamGroup(0, column, row, kLine, voice, size);
  }
  static double Y(double row) { return YFromRowLine(row, 0); }
  static double X(double column) { return XFromColumnPos(column, 0); }
  // Lines of non-zero width in x (beams and stubs) and vertical ones (stems).
  std::vector<RecordedLine> Slanted() const {
    std::vector<RecordedLine> out;
    for (const RecordedLine& l : screen.lines)
      if (l.x1 != l.x2) out.push_back(l);
    return out;
  }
  std::vector<RecordedLine> Stems() const {
    std::vector<RecordedLine> out;
    for (const RecordedLine& l : screen.lines)
      if (l.x1 == l.x2) out.push_back(l);
    return out;
  }

  BeamTestSurface screen;
};

TEST_F(BeamGroups, TwoEighthsStemsUpClampTheSlopeAndLieSixRowsAbove) {
  Group(10, {24, 22}, {24, 24});
  Draw(11, 22);
  EXPECT_FLOAT_EQ(CandidateSlopes(CandidateCount), -0.8f);
  // The line runs through the second note at slope -0.8: rows 22.8 and 22.
  const std::vector<RecordedLine> beams = Slanted();
  ASSERT_EQ(beams.size(), 3u);
  EXPECT_NEAR(beams[0].y1, Y(22.8 - 6), 1);
  EXPECT_NEAR(beams[0].y2, Y(22 - 6), 1);
  EXPECT_EQ(beams[1].y1, beams[0].y1 - 15);
  EXPECT_EQ(beams[2].y1, beams[0].y1 + 15);
  EXPECT_EQ(beams[1].y2, beams[0].y2 - 15);
  EXPECT_DOUBLE_EQ(beams[0].x1, std::round(X(10)) + kStemOffset);
  EXPECT_DOUBLE_EQ(beams[0].x2, std::round(X(11)) + kStemOffset);
  // Stems from each head up to the beam, right of the heads.
  const std::vector<RecordedLine> stems = Stems();
  ASSERT_EQ(stems.size(), 2u);
  EXPECT_EQ(stems[0].y1, Y(24));
  EXPECT_EQ(stems[0].y2, beams[0].y1);
  EXPECT_EQ(stems[1].y1, Y(22));
  EXPECT_EQ(stems[1].y2, beams[0].y2);
  EXPECT_EQ(stems[0].x1, beams[0].x1);
}

// A group below the staff with stems up, or above it with stems down, has
// its beam at the staff's middle line (row 23) at least, past every ledger
// line of its notes; a group near the staff keeps its beam six rows from the
// heads.
TEST_F(BeamGroups, ABeamOfNotesBeyondTheStaffReachesTheMiddleLine) {
  struct Case {
    std::vector<int> rows;
    int flip;
    double beamRowAtFirst;  // the beam's row at the first note, -1: six rows from the heads
  };
  const Case cases[] = {
      {{37, 37}, 0, 23},   // two ledger notes, stems up
      {{39, 35}, 0, -1},   // sloped: the nearer end at the middle line
      {{11, 11}, 1, 23},   // above the staff, stems down
      {{26, 26}, 0, -1},   // on the staff
      {{29, 29}, 0, -1},   // the first ledger line: six rows reach the middle line
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.rows[0]) + "," + std::to_string(k.rows[1]) + (k.flip ? " down" : " up"));
    ResetGridForTest();
    screen = BeamTestSurface{};
    Group(10, k.rows, {24, 24}, 0, k.flip);
    Draw(11, k.rows[1]);
    const std::vector<RecordedLine> beams = Slanted();
    ASSERT_FALSE(beams.empty());
    const double sixRows = k.flip ? Y(k.rows[0] + 6) : Y(k.rows[0] - 6);
    if (k.beamRowAtFirst >= 0) {
      EXPECT_NEAR(beams[0].y1, Y(k.beamRowAtFirst), 1);
    } else if (k.rows[0] == k.rows[1]) {
      EXPECT_NEAR(beams[0].y1, sixRows, 1);
    }
    // Every stem reaches the middle line or beyond, away from its head.
    for (const RecordedLine& stem : Stems()) {
      const double head = stem.y1, end = stem.y2;
      if (k.flip) EXPECT_GE(end, std::min(Y(23), head + (Y(6) - Y(0))) - 1);
      else EXPECT_LE(end, std::max(Y(23), head - (Y(6) - Y(0))) + 1);
    }
  }
}

TEST_F(BeamGroups, CompactStyleDrawsTwoLinesPerBeam) {
  StaffStyle = 1;
  Group(10, {24, 22}, {24, 24});
  Draw(11, 22);
  EXPECT_EQ(Slanted().size(), 2u);
}

TEST_F(BeamGroups, HorizontalBeamsSitOnTheHighestHead) {
  Sz(1030) = 1;
  Group(10, {24, 22}, {24, 24});
  Draw(11, 22);
  const std::vector<RecordedLine> beams = Slanted();
  ASSERT_EQ(beams.size(), 3u);
  EXPECT_EQ(beams[0].y1, Y(16));
  EXPECT_EQ(beams[0].y2, Y(16));
}

TEST_F(BeamGroups, BeamOffsetMovesTheBeamBySixRowsPerStep) {
  for (int offset : {-1, 1}) {
    SCOPED_TRACE(offset);
    screen.lines.clear();
    Sz(1030) = 1;
    Group(10, {22, 22}, {24, 24});
    Cells(11, 22, kLine).BeamShift = static_cast<int16_t>(offset);
    Draw(11, 22);
    EXPECT_EQ(Slanted()[0].y1, Y(22 - 6 + 6 * offset));
  }
}

TEST_F(BeamGroups, FourSixteenthsGetTwoBeamLevelsBetweenNeighbours) {
  Group(10, {22, 22, 22, 22}, {48, 48, 48, 48});
  Draw(13, 22);
  const std::vector<RecordedLine> beams = Slanted();
  // Three pairs, two levels, three lines each; the last note's stub to the
  // left lies on its second beam.
  ASSERT_EQ(beams.size(), 21u);
  EXPECT_EQ(beams[0].y1, Y(16));
  EXPECT_EQ(beams[3].y1, Y(16) + 78);  // the second level, below the first
  for (size_t i = 0; i < 18; ++i) EXPECT_NEAR(std::fabs(beams[i].x2 - beams[i].x1), X(11) - X(10), 1);
  EXPECT_EQ(beams[18].x1 - beams[18].x2, 126);
  EXPECT_EQ(beams[18].y1, beams[15].y2);
  EXPECT_EQ(Stems().size(), 4u);
}

TEST_F(BeamGroups, SixteenthBetweenEighthsGetsAStubToTheRight) {
  Group(10, {22, 22, 22}, {24, 48, 24});
  Draw(12, 22);
  std::vector<RecordedLine> stubs;
  for (const RecordedLine& l : Slanted())
    if (std::fabs(l.x2 - l.x1) < 150) stubs.push_back(l);
  ASSERT_EQ(stubs.size(), 3u);
  EXPECT_EQ(stubs[0].x2 - stubs[0].x1, 126);
  EXPECT_EQ(stubs[0].x1, std::round(X(11)) + kStemOffset);
  EXPECT_EQ(stubs[0].y1, Y(16) + 78);
}

TEST_F(BeamGroups, DottedRhythmEndsWithAStubToTheLeft) {
  Group(10, {22, 22}, {24, 48});
  Draw(11, 22);
  std::vector<RecordedLine> stubs;
  for (const RecordedLine& l : Slanted())
    if (std::fabs(l.x2 - l.x1) < 150) stubs.push_back(l);
  ASSERT_EQ(stubs.size(), 3u);
  EXPECT_EQ(stubs[0].x1 - stubs[0].x2, 126);
}

TEST_F(BeamGroups, VoiceOneWithStemsUpHangsTheBeamBelowLeftOfTheHeads) {
  Group(10, {22, 22}, {24, 24}, 1, 0);
  Draw(11, 22);
  EXPECT_EQ(Slanted()[0].y1, Y(28));
  const std::vector<RecordedLine> stems = Stems();
  ASSERT_EQ(stems.size(), 2u);
  EXPECT_EQ(stems[0].x1, std::round(X(10)) - kStemOffset);
}

TEST_F(BeamGroups, SmallNotesSpaceTheirLevelsWider) {
  Group(10, {22, 22}, {48, 48}, 3, 0);
  Draw(11, 22, 0.65);
  const std::vector<RecordedLine> beams = Slanted();
  ASSERT_EQ(beams.size(), 9u);  // two levels and the last note's stub
  EXPECT_EQ(beams[3].y1 - beams[0].y1, 70);  // 1.8 × 60 × 0.65, rounded
  EXPECT_EQ(beams[0].y1, std::round(Y(22) - 6 * 0.65 * 60));
}

TEST_F(BeamGroups, FixedBeamRowsOfALineStyle) {
  LineStyleTable(kLine).StemMode = 6;
  Group(10, {22, 20}, {24, 24});
  Draw(11, 20);
  EXPECT_EQ(Slanted()[0].y1, Y(31 - 6));
  EXPECT_EQ(Slanted()[0].y2, Y(31 - 6));
}

TEST_F(BeamGroups, GroupAcrossABarLineIsNotDrawn) {
  Group(10, {22, 22, 22}, {24, 24, 24});
  Cells(11, 45, kLine).符号类别 = 4;
  Draw(12, 22);
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(BeamGroups, GroupFromAnEarlierLineDrawsNothing) {
  Note(3, 22, 24, 2);
  Note(4, 22, 24, 3);
  Draw(4, 22);
  EXPECT_TRUE(screen.lines.empty());
}

TEST_F(BeamGroups, QuarterInsideAGroupStopsTheDrawing) {
  Group(10, {22, 22, 22}, {24, 12, 24});
  Draw(12, 22);
  EXPECT_EQ(Slanted().size(), 3u);  // the first note's beam to the quarter
  EXPECT_EQ(Stems().size(), 1u);
}

TEST_F(BeamGroups, BlueOnScreenOnlyWhileTheLinkColourIsSet) {
  Sz(1020) = 1;
  Group(10, {22, 22}, {24, 24});
  Draw(11, 22);
  ASSERT_FALSE(screen.lines.empty());
  for (const RecordedLine& l : screen.lines) EXPECT_EQ(l.color, RGB(0, 0, 255));
  EXPECT_EQ(screen.ForeColor, RGB(0, 0, 0));
}

TEST_F(BeamGroups, PrintingDrawsOnThePageOnlyWhatTheWindowShows) {
  Group(10, {22, 22}, {24, 24});
  Draw(11, 22);
  const auto onWindow = screen.lines;
  ASSERT_EQ(onWindow.size(), 5u);
  screen.lines.clear();
  BeamTestSurface printer;
  OutputTarget = &printer;
  PrintFlag = 1;
  Draw(11, 22);
  EXPECT_TRUE(screen.lines.empty());
  ASSERT_EQ(printer.lines.size(), onWindow.size());
  for (size_t i = 0; i < onWindow.size(); ++i) {
    EXPECT_EQ(printer.lines[i].x1, onWindow[i].x1) << i;
    EXPECT_EQ(printer.lines[i].y1, onWindow[i].y1) << i;
    EXPECT_EQ(printer.lines[i].x2, onWindow[i].x2) << i;
    EXPECT_EQ(printer.lines[i].y2, onWindow[i].y2) << i;
  }
}

// No line clears every head (notes of one column give no line at all): the
// beam lies over the outermost head on its side, not at row 0.
TEST_F(BeamGroups, WithoutAValidLineTheBeamRunsOverTheOutermostHead) {
  Note(10, 24, 24, 2);
  Note(10, 18, 24, 3);
  for (bool above : {true, false}) {
    SCOPED_TRACE(above);
    CandidateCount = 0;
    CandidateSlopes(0) = 0.5f;
    CandidateIntercepts(0) = 0;
    FirstNoteIndex = -1;
    BeamNotes(-1).Column = 10, BeamNotes(-1).Row = 24;
    BeamNotes(0).Column = 10, BeamNotes(0).Row = 18;
    if (above) ChooseBeamLineUp();
    else ChooseBeamLineDown();
    EXPECT_EQ(CandidateCount, 0);
    EXPECT_FLOAT_EQ(CandidateSlopes(CandidateCount), 0.0f);
    EXPECT_FLOAT_EQ(CandidateIntercepts(CandidateCount), above ? 18.0f : 24.0f);
    HeadOffset = kStemOffset;
    ComputeStemEnds(0, above ? 0 : 1, 0, 0, 10, 18, kLine, 1.0);
    EXPECT_EQ(BeamNotes(0).LevelY[0], above ? Y(18 - 6) : Y(24 + 6));
  }
}

struct SideCase {
  int voice, flip;
  bool below;
  int stemSide;  // -1 left of the heads, +1 right
};

// Voices 1, 2 and 4 with any stem flip get a beam side and levels of their
// own, whatever the group drawn before left behind.
TEST_F(BeamGroups, EveryVoiceAndFlipHasADefinedBeamSide) {
  const std::vector<SideCase> cases = {
      {1, 1, true, -1}, {2, 1, false, +1}, {4, 1, true, -1}, {4, 0, false, +1}, {1, 0, true, -1},
      {2, 0, false, +1}, {0, 1, true, -1}, {0, 0, false, +1},
  };
  for (const SideCase& sc : cases) {
    SCOPED_TRACE(testing::Message() << "voice " << sc.voice << " flip " << sc.flip);
    ResetGridForTest();
    screen.lines.clear();
    BeamLevel = 7.5f;  // left by some earlier group
    StemShift = 12345;
    Sz(1030) = 1;
    Group(10, {22, 22}, {48, 48}, sc.voice, sc.flip);
    Draw(11, 22);
    const std::vector<RecordedLine> beams = Slanted();
    ASSERT_EQ(beams.size(), 9u);
    const double primary = sc.below ? Y(28) : Y(16);
    EXPECT_EQ(beams[0].y1, primary);
    EXPECT_EQ(beams[3].y1, sc.below ? primary - 78 : primary + 78);  // the second level lies inside
    const std::vector<RecordedLine> stems = Stems();
    ASSERT_EQ(stems.size(), 2u);
    EXPECT_EQ(stems[0].x1, std::round(X(10)) + sc.stemSide * kStemOffset);
    EXPECT_EQ(stems[0].y1, Y(22));
    EXPECT_EQ(stems[0].y2, primary);
  }
}

// A chord column with more notes than the note table holds is not drawn and
// writes nothing outside the table.
TEST_F(BeamGroups, GroupLargerThanTheNoteTableIsLeftUndrawn) {
  for (int c = 10; c <= 12; ++c)
    for (int r = -3; r <= 44; ++r) Note(c, r, 24, c == 10 ? 1 : (c == 12 ? 3 : 2));
  EXPECT_NO_THROW(Draw(12, -3));
  EXPECT_TRUE(screen.lines.empty());
}

// More valid lines than the candidate table holds: a rising run of chords
// whose only flat line, over the last two columns, is found after the
// hundredth valid line; it is still the one chosen.
TEST_F(BeamGroups, MoreCandidateLinesThanTheTableHolds) {
  const int columns = 22;
  for (int i = 0; i < columns; ++i) {
    const int top = i < columns - 1 ? 30 - i : 30 - (columns - 2);
    const int mark = i == 0 ? 1 : (i == columns - 1 ? 3 : 2);
    Note(10 + i, top + 6, 24, mark);
    Note(10 + i, top, 24, mark);
  }
  const int last = 10 + columns - 1;
  EXPECT_NO_THROW(Draw(last, 10));
  EXPECT_EQ(CandidateCount, 100);
  EXPECT_FLOAT_EQ(CandidateSlopes(CandidateCount), 0.0f);
  EXPECT_FLOAT_EQ(CandidateIntercepts(CandidateCount), 10.0f);
  EXPECT_EQ(BeamNotes(0).LevelY[0], Y(10 - 6));
}

}  // namespace
