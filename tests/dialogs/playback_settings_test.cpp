// The playback settings dialog on its plain state: change points, the
// closing rules, the sounds it previews and the drum map.
#include <gtest/gtest.h>

#include "../editing/block_test_state.h"
#include "dialogs/playback_settings_state.h"
#include "model/instrument_names.h"
#include "platform/midi_out.h"
#include "playback/midi_output.h"

namespace {

using namespace OpenDlg;

class PlaybackSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BlankScore(4);
    rec = UseRecordingMidiOut();
    rec->SetClock([] { return 0u; });
    OpenMidiOut();
    Sz(1137) = 10;  // bar lines 1..10
    Sz(1021) = 0;
    Sz(1022) = 0;
    Form_Load();
    rec->messages.clear();
  }
  // The messages sent since the last close of the output.
  std::vector<uint32_t> SinceReset() {
    std::vector<uint32_t> m;
    for (const auto& e : rec->messages) m.push_back(e.message);
    return m;
  }
  std::shared_ptr<RecordingMidiOut> rec;
};

TEST_F(PlaybackSettingsTest, NewScoreOpensAtPointZeroWithItsSettings) {
  EXPECT_EQ(Ctl.HScroll1, 0);
  EXPECT_EQ(Ctl.Command4, "0");
  EXPECT_EQ(Ctl.HScroll1Max, 10);
  EXPECT_EQ(Ctl.VScroll3, 100);  // the new score's tempo
  EXPECT_EQ(Ctl.Label11, "100");
  EXPECT_EQ(Ctl.Caption, "设   置  与  信  息");
  EXPECT_EQ(InstrumentList.size(), 128u);
  EXPECT_EQ(PercussionList.size(), 47u);
  // Rows of the four voices in use.
  for (int i = 0; i <= 15; ++i) EXPECT_EQ(Ctl.Voices[static_cast<size_t>(i)].Enabled, i < 4) << i;
  EXPECT_EQ(Ctl.Voices[0].Panel3, "演奏方式 0");
  EXPECT_EQ(Ctl.Beats[0].Label, std::to_string(Ctl.Beats[0].Value));
}

TEST_F(PlaybackSettingsTest, ApplyMakesAnEntryAndClearGoesBackToZero) {
  SetHScroll1(3);
  EXPECT_EQ(Ctl.Command4, "3");
  SetVScroll3(150);
  Command3_Click();
  EXPECT_EQ(ChangeMarkTable(3).Used, 1);
  EXPECT_EQ(ChangeMarkTable(3).Tempo, 150);
  EXPECT_EQ(AppliedFlag, 1);

  // "清除" at 0 changes nothing.
  SetHScroll1(0);
  EXPECT_EQ(Ctl.VScroll3, 100);  // entry 0 loaded
  const ChangeMark before = ChangeMarkTable(0);
  Command5_Click();
  EXPECT_EQ(ChangeMarkTable(0).Used, before.Used);
  EXPECT_EQ(ChangeMarkTable(0).Tempo, before.Tempo);

  // At 3 it frees entry 3 and shows entry 0.
  SetHScroll1(3);
  EXPECT_EQ(Ctl.VScroll3, 150);
  Command5_Click();
  EXPECT_EQ(ChangeMarkTable(3).Used, 0);
  EXPECT_EQ(Ctl.HScroll1, 0);
  EXPECT_EQ(Ctl.VScroll3, 100);
}

TEST_F(PlaybackSettingsTest, LeftAndRightFindTheEntriesInUse) {
  SetHScroll1(6);
  Command3_Click();
  SetHScroll1(2);
  Command7_Click();  // right: 6
  EXPECT_EQ(Ctl.HScroll1, 6);
  Command7_Click();  // none further: stays
  EXPECT_EQ(Ctl.HScroll1, 6);
  Command6_Click();  // left: 0
  EXPECT_EQ(Ctl.HScroll1, 0);
  Command6_Click();  // at 0: nothing
  EXPECT_EQ(Ctl.HScroll1, 0);
}

TEST_F(PlaybackSettingsTest, ClosingStoresEntryZeroWithTheDrumMap) {
  SetVScroll3(120);
  DrumMap(2, 20) = 44;
  Command1_Click();
  EXPECT_EQ(ChangeMarkTable(0).Used, 1);
  EXPECT_EQ(ChangeMarkTable(0).Tempo, 120);
  EXPECT_EQ(ChangeMarkTable(0).Drum[20 + 3][2], 44);
  EXPECT_FALSE(Visible);
}

// Drum keys set after "生效" at another point still reach entry 0, and the
// entry applied keeps its own.
TEST_F(PlaybackSettingsTest, DrumMapIsNeverLost) {
  SetHScroll1(4);
  DrumMap(1, 23) = 40;
  Command3_Click();
  EXPECT_EQ(ChangeMarkTable(4).Drum[23 + 3][1], 40);
  DrumMap(1, 25) = 41;
  const int tempo0 = ChangeMarkTable(0).Tempo;
  SetVScroll3(300);
  Command1_Click();
  EXPECT_EQ(ChangeMarkTable(0).Drum[25 + 3][1], 41);
  EXPECT_EQ(ChangeMarkTable(0).Tempo, tempo0);  // entry 0's settings stay
}

// The instrument block stops before the octave height: loading and storing a
// point leave Sz(380) to its own field.
TEST_F(PlaybackSettingsTest, OctaveHeightKeepsItsOwnField) {
  ChangeMark& m = ChangeMarkTable(5);
  m = ChangeMarkTable(0);
  m.Used = 1;
  m.BaseOctave = 2;
  m.Instrument[20] = 77;
  SetHScroll1(5);
  EXPECT_EQ(Sz(380), 2);
  EXPECT_EQ(Ctl.VScroll5, 2);
  SetVScroll5(-1);
  Command3_Click();
  EXPECT_EQ(ChangeMarkTable(5).BaseOctave, -1);
  EXPECT_EQ(ChangeMarkTable(5).Instrument[20], 77);
}

TEST_F(PlaybackSettingsTest, SliderStopsAtTheLastEntry) {
  Sz(1137) = 9000;
  Form_Load();
  EXPECT_EQ(Ctl.HScroll1Max, kLastChangeMark);
  SetHScroll1(7000);
  EXPECT_EQ(Ctl.HScroll1, kLastChangeMark);
  Command3_Click();
  EXPECT_EQ(ChangeMarkTable(kLastChangeMark).Used, 1);
}

TEST_F(PlaybackSettingsTest, InstrumentPreviewAfterTheReset) {
  const int closes = rec->closes;
  ChooseInstrument(40);
  EXPECT_EQ(rec->closes, closes + 1);
  EXPECT_EQ(SinceReset(), (std::vector<uint32_t>{0x28C1, 0x6E3C91}));
  EXPECT_EQ(Sz(360), 40);
  EXPECT_EQ(Ctl.Voices[0].Panel2, "40-小提琴");
}

TEST_F(PlaybackSettingsTest, PercussionPreviewSetsTheArrowRow) {
  SSPanel1_Click(0);  // voice 0 becomes percussion
  EXPECT_TRUE(Ctl.List2Enabled);
  EXPECT_TRUE(Ctl.Picture1Visible);
  SetVScroll7(27);
  const DrumMapTable before = DrumMap;
  rec->messages.clear();
  ChoosePercussion(38 - 35);
  EXPECT_EQ(SinceReset(), (std::vector<uint32_t>{0x26C9, 0x6E2699}));
  EXPECT_EQ(DrumMap(0, 27), 38);
  for (int row = -3; row <= 44; ++row)  // only the arrow's row
    if (row != 27) EXPECT_EQ(DrumMap(0, row), const_cast<DrumMapTable&>(before)(0, row)) << row;
  EXPECT_EQ(Sz(360), 38);
}

// Moving the arrow onto a row with a key sounds it; choosing a percussion
// voice by code stores nothing into the drum map.
TEST_F(PlaybackSettingsTest, SelectionsByCodeNeverWriteTheDrumMap) {
  SSPanel1_Click(1);
  DrumMap(1, 19) = 50;
  SSOption1_Click(1);
  DrumMap.Keys.fill(0);
  DrumMap(1, 19) = 50;
  Sz(361) = 60;
  SSOption1_Click(0);
  SSOption1_Click(1);  // selects key 60 in the list
  EXPECT_EQ(Ctl.List2Index, 60 - 35);
  for (int row = -3; row <= 44; ++row) EXPECT_EQ(DrumMap(1, row), row == 19 ? 50 : 0) << row;
  rec->messages.clear();
  SetVScroll7(19);
  EXPECT_EQ(SinceReset(), (std::vector<uint32_t>{0x32C9, 0x6E3299}));
  EXPECT_EQ(Ctl.List2Index, 50 - 35);
}

TEST_F(PlaybackSettingsTest, SwitchingResetsOnlyThatVoicesKey) {
  SSPanel1_Click(2);
  Sz(362) = 42;
  SSPanel1_Click(3);
  EXPECT_EQ(Sz(703), 1);
  EXPECT_EQ(Sz(363), 35);
  EXPECT_EQ(Sz(362), 42);  // the other percussion voice keeps its key
  EXPECT_EQ(Ctl.Voices[3].Panel1, "打击乐器");
  SSPanel1_Click(3);
  EXPECT_EQ(Sz(703), 0);
  EXPECT_EQ(Sz(363), 0);
  EXPECT_EQ(Ctl.Voices[3].Panel1, "普通乐器");
}

TEST_F(PlaybackSettingsTest, SixteenVoicesKeepVoiceNineOnPercussion) {
  Sz(451) = 16;
  Sz(709) = 1;
  SSPanel1_Click(9);
  EXPECT_EQ(Sz(709), 1);
  EXPECT_EQ(Ctl.Voices[9].Panel1, "打击乐器");
  EXPECT_EQ(Sz(369), 35);
}

TEST_F(PlaybackSettingsTest, MetreEnablesItsBeatsAndGroupsExcludeEachOther) {
  SetVScroll6(3);
  for (int k = 0; k <= 15; ++k) EXPECT_EQ(Ctl.Beats[static_cast<size_t>(k)].Enabled, k < 3) << k;
  EXPECT_EQ(Sz(412), 3);
  Check2_Click(1, true);
  Check3_Click(1, true);
  EXPECT_FALSE(Ctl.Voices[1].Check2);
  EXPECT_TRUE(Ctl.Voices[1].Check3);
  EXPECT_EQ(Sz(1149), 3);
  Check3_Click(1, false);
  EXPECT_EQ(Sz(1149), 0);
}

// Values from a file outside the controls' ranges are shown and stored clamped.
TEST_F(PlaybackSettingsTest, OutOfRangeValuesAreClamped) {
  ChangeMark& m = ChangeMarkTable(0);
  m.Tempo = 900;
  m.MetreNum = 40;
  m.BeatStrength[0] = 500;
  m.Instrument[1] = 300;
  Form_Load();
  EXPECT_EQ(Ctl.VScroll3, kTempoMax);
  EXPECT_EQ(Sz(299), kTempoMax);
  EXPECT_EQ(Ctl.VScroll6, kMetreMax);
  EXPECT_EQ(Ctl.Beats[0].Value, kBeatMax);
  EXPECT_EQ(Ctl.Voices[1].Panel2, "");
}

TEST_F(PlaybackSettingsTest, RunModesHideOrUnload) {
  for (int mode : {0, 1}) {
    Sz(1021) = static_cast<Single>(mode);
    ShowForUser();
    EXPECT_TRUE(Visible);
    const bool cancelled = Form_QueryUnload();
    EXPECT_EQ(cancelled, mode == 0) << mode;
    EXPECT_EQ(Loaded, mode == 0) << mode;
    EXPECT_FALSE(Visible);
  }
}

}  // namespace
