/*
 * Checks that NewScore brings the program's global state back to that of an empty score, whatever
 * was there before. The fixture runs InitDefaults and NewScore; many tests then spoil the globals
 * with MessUp, call NewScore again and look at one area, such as the grid, the fonts, the drum map
 * or the undo history. Others move the page set-up bars and follow how the page origin is shifted
 * back. The last two cover what NewScore must leave to its caller and that a second run changes
 * nothing further. Since the globals outlive a test, values that NewScore does not reset are put
 * back by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/page_setup_state.h"
#include "model/undo_rings.h"
#include "mainwindow/control_state.h"
#include "app/init_defaults.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/arc_labels.h"
#include "notation/beam_state.h"
#include "platform/vb.h"

namespace {

class NewScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaults();
    NewScore();
  }
};

// Leaves traces of a loaded, edited and scrolled score everywhere NewScore resets.
void MessUp() {
  Cells.ResizeLines(80);
  Sz(62) = 63;
  Sz(61) = 12;
  Sz(451) = 3;
  Controls.ScrollValue = 12;
  // One more than Sz(62), the same relation an empty score has with 16 and 15.
  Controls.ScrollMax = 64;
  Cells(10, 23, 0).符号类别 = 5;
  Cells(10, 46, 0).符号类别 = 1;
  Cells(40, 45, 60).符号类别 = 4;
  Cells(2, 5, 31).文本串 = "x";
  ArcIdCounter = 7;
  ImportedFromMidi = 1;
  StaffBottomRow = 30;
  ScoreTitle = "标题";
  MusicBy = "作曲：某";
  WordsBy = "作词：某";
  ReservedText = "r";
  MidiTitle = MidiNotice = MidiExtraText = "m";
  StrSz(30) = StrSz(31) = StrSz(32) = "m";
  PartNames(0) = "钢琴";
  LineTexts(3) = "啊";
  LineStyleTable(2).LineKind = 1;
  LineStyleTable(2).VoiceText = "v";
  ClefOffsets(5) = 3;
  ChangeMarkTable(4).Used = 1;
  TextStyles.Entry[3] = {"宋体", 18, 1};
  TextStyles.Entry[4] = {"Other", 30, 0};
  TextStyles.Entry[5] = {"Other", 30, 0};
  Sz(324) = 50;
  Sz(412) = 3;
  Sz(299) = 72;
  Sz(1204) = 8;
  Sz(1070) = 10;
  FirstLineIndent = 20;
  NominalColumnWidth = 200;
  PageMarginX = -200;
  PageMarginY = -75;
  StemOffsetDown = -90;
  StemOffsetUp = 90;
  DrumMap(3, 22) = 99;
  // Leaves an undo step that holds cell (10, 23, 0) as it stands now, with 符号类别 at 5.
  BeginUndoStep();
  SaveCellForUndo(10, 23, 0);
}

TEST_F(NewScoreTest, MakesAnEmptySixteenLineScore) {
  MessUp();
  NewScore();
  EXPECT_EQ(Sz(62), 15);
  EXPECT_EQ(Sz(61), 0);
  EXPECT_EQ(Sz(451), 1);
  // The grid shrinks back from the 80 lines of MessUp but keeps lines up to 32, although the last
  // line of the score is 15.
  EXPECT_EQ(Cells.LineHi(), 32);
  // The grid reaches two columns beyond the row on either side, and the loop below checks those as
  // well.
  EXPECT_EQ(Cells.ColumnLo(), FirstColumn - 2);
  EXPECT_EQ(Cells.ColumnHi(), ColumnsPerRow + 2);
  for (int l = kFirstLine; l <= 32; ++l)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c) {
        const ScoreCell& cell = Cells(c, r, l);
        // ASSERT stops at the first cell that was not cleared; EXPECT would report thousands of
        // them.
        ASSERT_TRUE(cell.符号类别 == 0 && cell.文本串.empty() && cell.音符头 == 0)
            << c << "," << r << "," << l;
      }
  EXPECT_EQ(Controls.ScrollValue, 0);
  EXPECT_EQ(Controls.ScrollMax, 16);
}

TEST_F(NewScoreTest, ErasesTheScoreTablesAndTexts) {
  MessUp();
  NewScore();
  EXPECT_EQ(ArcIdCounter, 0);
  EXPECT_EQ(ImportedFromMidi, 0);
  EXPECT_EQ(StaffBottomRow, 27);
  for (const std::string* s : {&ScoreTitle, &MusicBy, &WordsBy, &ReservedText, &MidiTitle,
                               &MidiNotice, &MidiExtraText, &StrSz(30), &StrSz(31), &StrSz(32)})
    EXPECT_TRUE(s->empty());
  EXPECT_EQ(PartNames(0), "");
  EXPECT_EQ(LineTexts(3), "");
  EXPECT_EQ(LineStyleTable(2).LineKind, 0);
  EXPECT_EQ(LineStyleTable(2).VoiceText, "");
  EXPECT_EQ(ClefOffsets(5), 0);
  EXPECT_EQ(ChangeMarkTable(4).Used, 0);
  EXPECT_EQ(FirstLineIndent, 0);
  EXPECT_EQ(NominalColumnWidth, FixedColumnWidth);
  EXPECT_EQ(PageMarginX, 0);
  EXPECT_EQ(PageMarginY, 105);
  EXPECT_EQ(StemOffsetDown, 0);
  EXPECT_EQ(StemOffsetUp, 0);
  EXPECT_EQ(Sz(1204), 0);
  EXPECT_EQ(Sz(1201), 195);  // lyric spacing, set again after the page settings were cleared
  EXPECT_EQ(Sz(1182), 1);
  EXPECT_EQ(Sz(1070), 64);
  EXPECT_EQ(Sz(1085), 64);
}

TEST_F(NewScoreTest, TextStylesTakeTheDefaultFonts) {
  MessUp();
  NewScore();
  // MessUp changes entries 3 to 5, so those rows show the reset itself; the others show that
  // NewScore does not disturb the defaults.
  struct Case {
    int entry;
    std::string name;
    int size;
  } cases[] = {{1, "宋体", 20}, {2, "宋体", 10}, {3, "黑体", 15}, {4, "Tvfontw1", 20},
               {5, "Tvfontw1", 20}, {6, "宋体", 15}, {7, "宋体", 15}, {8, "宋体", 15}};
  for (const Case& c : cases) {
    const TextStyle& s = TextStyles.Entry[static_cast<size_t>(c.entry)];
    EXPECT_EQ(s.Name, c.name) << c.entry;
    EXPECT_EQ(s.Size, c.size) << c.entry;
    EXPECT_EQ(s.Style, 0) << c.entry;
  }
}

TEST_F(NewScoreTest, DrumMapOfVoicesZeroToSixteen) {
  // Voice 17 lies beyond the voices that NewScore refills, so this 61 has to survive, as the last
  // case checks. For the same reason the test clears it by hand at the end.
  DrumMap(17, 22) = 61;
  MessUp();
  NewScore();
  // The outermost rows, -3 and 44, hold 35. Row 22 gives 38 for voice 0 and voice 3 alike, so the
  // 99 that MessUp wrote for voice 3 must be gone.
  struct Case {
    int voice, row, key;
  } cases[] = {{0, 22, 38},  {16, 26, 36}, {16, 14, 35}, {3, 22, 38},  {0, -3, 35},
               {0, 44, 35},  {5, 15, 49},  {5, 16, 59},  {5, 17, 51},  {5, 18, 42},
               {5, 19, 50},  {5, 20, 48},  {5, 21, 47},  {5, 23, 45},  {5, 24, 43},
               {5, 25, 41},  {5, 27, 44},  {5, 28, 77},  {5, 29, 56},  {5, 30, 33},
               {5, 31, 57},  {5, 32, 35},  {17, 22, 61}};
  for (const Case& c : cases) EXPECT_EQ(DrumMap(c.voice, c.row), c.key) << c.voice << "," << c.row;
  DrumMap(17, 22) = 0;
}

TEST_F(NewScoreTest, InitialChangeMarkAtTempoHundredInFourFour) {
  MessUp();
  NewScore();
  EXPECT_EQ(Sz(324), 116);
  const ChangeMark& m = ChangeMarkTable(0);
  EXPECT_EQ(m.Used, 1);
  EXPECT_EQ(m.MetreNum, 4);
  EXPECT_EQ(m.MetreDen, 4);
  EXPECT_EQ(m.Tempo, 100);
  EXPECT_EQ(m.BaseOctave, 0);
  // The four beats of the 4/4 bar have strengths of their own; entries 4 to 16 hold 116, the same
  // number as Sz(324).
  const int beats[4] = {120, 100, 110, 90};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(m.BeatStrength[k], beats[k]);
  for (size_t k = 4; k <= 16; ++k) EXPECT_EQ(m.BeatStrength[k], 116) << k;
  for (size_t k = 0; k <= 16; ++k) {
    EXPECT_EQ(m.Instrument[k], 0);
    EXPECT_EQ(m.PlayStyle[k], 0);
    EXPECT_EQ(m.DrumFlag[k], 0);
    EXPECT_EQ(m.Volume[k], 110);
    EXPECT_EQ(m.GroupKind[k], 0);
  }
  // Sz holds Single values, so the setting is rounded to a whole number before it is compared with
  // the instrument.
  EXPECT_EQ(m.Instrument[20], vb::CLng(Sz(380)));
  // The mark carries the drum map for voices up to 20, past the 0 to 16 that are refilled. Its
  // indices are swapped against DrumMap, row first, and shifted by 3 because rows start at -3: row
  // -3 is index 0 and row 44 is index 47.
  for (int v = 0; v <= 20; ++v)
    for (int row = -3; row <= 44; ++row)
      ASSERT_EQ(m.Drum[static_cast<size_t>(row + 3)][static_cast<size_t>(v)], DrumMap(v, row));
}

TEST_F(NewScoreTest, TheUndoHistoryIsEmpty) {
  MessUp();
  // Three values tell the outcomes apart: 8 is in the cell now, 5 is in the step MessUp saved, and
  // 0 belongs to an empty score. If any history survived NewScore, the UndoStep below could bring
  // the 5 back.
  Cells(10, 23, 0).符号类别 = 8;
  NewScore();
  EXPECT_FALSE(Controls.Button("a53").Enabled);
  EXPECT_FALSE(Controls.Button("a54").Enabled);
  EXPECT_FALSE(Controls.MenuEnabled["undofh"]);
  EXPECT_FALSE(Controls.MenuEnabled["redofh"]);
  for (size_t i = 0; i <= 30; ++i) {
    ASSERT_EQ(UndoRing[i]->count, 0);
    ASSERT_EQ(RedoRing[i]->count, 0);
  }
  UndoStep();
  EXPECT_EQ(Cells(10, 23, 0).符号类别, 0);
}

TEST_F(NewScoreTest, PageSetUpOffsetsAndSpacingsGoBack) {
  // Kept so that the checks below measure how far the bars move the origin, whatever its starting
  // point.
  const int originX = PageOriginX, originY = PageOriginY;
  SeZiWindow::SetPageXBar(120);
  SeZiWindow::SetPageYBar(60);
  SeZiWindow::SetLineSpacingBar(300);
  SeZiWindow::SetNoteSpacingBar(15);
  SeZiWindow::SetTitleXBar(45);
  SeZiWindow::SetLyricXBar(30);
  EXPECT_EQ(PageOriginX, originX + 120);
  EXPECT_EQ(PageOriginY, originY + 60);
  EXPECT_EQ(LineSpacing, BaseLineSpacing + 300);
  // The score widens by 55 times the bar's value: 15 * 55 = 825.
  EXPECT_EQ(ScoreWidth, BaseScoreWidth + 825);
  EXPECT_EQ(SpacingShiftX, -428);

  PageOriginY = 500;  // the print run may leave the origin elsewhere
  NewScore();
  EXPECT_EQ(PageOriginX, 0);
  // The origin is shifted, not set to 0: it loses the 60 given to SetPageYBar, so 500 becomes 440.
  EXPECT_EQ(PageOriginY, 440);  // moved back by the old whole-page offset
  EXPECT_EQ(LineSpacing, BaseLineSpacing);
  EXPECT_EQ(ScoreWidth, BaseScoreWidth);
  EXPECT_EQ(SpacingShiftX, 0);
  for (int i : {1195, 1197, 1198, 1199, 1200, 1202}) EXPECT_EQ(Sz(i), 0) << i;
  EXPECT_EQ(SeZiWindow::Form.PageX, 0);
  // The form's own fields have to go back as well. LyricSpacing returns to 195, the value Sz(1201)
  // has in a new score, and not to 0.
  EXPECT_EQ(SeZiWindow::Form.LyricSpacing, 195);
}

TEST_F(NewScoreTest, ClearingTheOldLayoutMovesTheOriginBack) {
  SeZiWindow::SetPageXBar(120);
  // Read after the bar has moved, so it already contains the 120 that the clearing takes off
  // again.
  const int originX = PageOriginX;
  SeZiWindow::清除老版面();
  EXPECT_EQ(PageOriginX, originX - 120);
  EXPECT_EQ(Sz(1199), 0);
  // Moving the bar out and back leaves the origin where it was.
  SeZiWindow::SetPageXBar(60);
  // A call shifts the origin by the change in the bar's value, so +60 and then -60 add up to
  // nothing.
  SeZiWindow::SetPageXBar(0);
  EXPECT_EQ(PageOriginX, originX - 120);
}

TEST_F(NewScoreTest, LeavesThePathAndTheModifiedFlagToTheCaller) {
  CurrentPath = "/tmp/a.mus";
  Sz(793) = 1;
  NewScore();
  EXPECT_EQ(CurrentPath, "/tmp/a.mus");
  EXPECT_EQ(Sz(793), 1);
  // NewScore leaves both values alone, so without this clean-up later tests would inherit them.
  CurrentPath.clear();
  Sz(793) = 0;
}

TEST_F(NewScoreTest, TwiceGivesTheSameStateAsOnce) {
  MessUp();
  NewScore();
  std::vector<Single> sz;
  // The state is copied by value, because the second NewScore writes to the same globals.
  for (int i = 0; i <= 1700; ++i) sz.push_back(Sz(i));
  const ChangeMark mark = ChangeMarkTable(0);
  const auto drums = DrumMap.Keys;
  const int originX = PageOriginX, originY = PageOriginY, spacing = LineSpacing;
  const auto slots = LineSlotOffsets;

  NewScore();
  for (int i = 0; i <= 1700; ++i) ASSERT_EQ(Sz(i), sz[static_cast<size_t>(i)]) << "Sz(" << i << ")";
  EXPECT_EQ(ChangeMarkTable(0).Drum, mark.Drum);
  EXPECT_EQ(ChangeMarkTable(0).BeatStrength, mark.BeatStrength);
  EXPECT_EQ(ChangeMarkTable(0).Tempo, mark.Tempo);
  EXPECT_EQ(DrumMap.Keys, drums);
  // NewScore moves the origin by the old page offset, so an offset that was not cleared the first
  // time would shift it again and show up here.
  EXPECT_EQ(PageOriginX, originX);
  EXPECT_EQ(PageOriginY, originY);
  EXPECT_EQ(LineSpacing, spacing);
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(LineSlotOffsets(k), slots(k));
  EXPECT_EQ(Cells.LineHi(), 32);
}

}  // namespace
