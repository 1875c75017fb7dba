/*
 * Checks how a change mark reaches the playback state and the MIDI output. The Duration of a grid
 * cell names an entry of ChangeMarkTable, ApplyChangeMark copies that entry into numbered slots of
 * Sz, and mode 0 also sends program changes. SetupChannels spreads the voices over the sixteen
 * channels, reading the voice count from Sz(451) and the percussion flags from Sz(700) upward. The
 * tests read back Sz, PartChannel and the messages caught by a recording output.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/midi_out.h"
#include "playback/change_marks.h"
#include "playback/midi_output.h"

namespace {

struct ChangeMarkTest : ::testing::Test {
  std::shared_ptr<RecordingMidiOut> rec;
  void SetUp() override {
    // These tables are global, so whatever one test leaves behind would leak into the next without
    // this reset.
    Sz.Fill(0);
    Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, 20);
    ChangeMarkTable.Fill(ChangeMark{});
    DrumMap.Clear();
    PrintCompileFlag = 0;
    PartChannel.Fill(0);
    // The recorder is installed before the output is opened, so that opening works on it and not
    // on a real device.
    rec = UseRecordingMidiOut();
    rec->SetClock([] { return 0u; });
    ASSERT_EQ(OpenMidiOut(), 0);
  }
  // A change mark whose every value tells its field and voice apart.
  static ChangeMark& Mark(int n) {
    // The reference is to the table's own entry, so a test can alter one field afterwards, as in
    // Mark(5).Used = 2.
    ChangeMark& m = ChangeMarkTable(n);
    m.Used = 1;
    m.MetreNum = 3;
    m.MetreDen = 8;
    m.Tempo = 96;
    m.BaseOctave = -2;
    for (size_t k = 0; k < 21; ++k) {
      m.Instrument[k] = 10 + static_cast<int>(k);
      m.BeatStrength[k] = 40 + static_cast<int>(k);
      m.DrumFlag[k] = k == 2 ? 1 : 0;
      m.PlayStyle[k] = 1;
      m.Volume[k] = 70 + static_cast<int>(k);
    }
    return m;
  }
  std::vector<uint32_t> Sent() const {
    std::vector<uint32_t> out;
    for (const auto& e : rec->messages) out.push_back(e.message);
    return out;
  }
};

TEST_F(ChangeMarkTest, SilentModeCopiesEveryVoice) {
  Mark(7);
  Cells(20, 45, 3).Duration = 7;
  // Four voices are set, yet mode 1 copies all 21 entries of each per-voice field.
  Sz(451) = 4;
  EXPECT_EQ(ApplyChangeMark(20, 45, 3, 1), 1);
  EXPECT_EQ(Sz(412), 3);
  EXPECT_EQ(Sz(413), 8);
  EXPECT_EQ(Sz(299), 96);
  for (int k = 0; k <= 20; ++k) {
    EXPECT_EQ(Sz(360 + k), 10 + k);
    EXPECT_EQ(Sz(320 + k), 40 + k);
    EXPECT_EQ(Sz(700 + k), k == 2 ? 1 : 0);
    EXPECT_EQ(Sz(740 + k), 1);
    EXPECT_EQ(Sz(940 + k), 70 + k);
  }
  // Programs[20] shares its place with the octave offset and is copied last.
  EXPECT_EQ(Sz(380), 30);
  EXPECT_TRUE(rec->messages.empty());
}

TEST_F(ChangeMarkTest, AnEntryNotInUseChangesNothing) {
  // A Used value of 2 does not count as in use.
  Mark(5).Used = 2;
  Cells(20, 45, 0).Duration = 5;
  Sz(412) = 4;
  EXPECT_EQ(ApplyChangeMark(20, 45, 0, 1), 0);
  EXPECT_EQ(Sz(412), 4);
  Cells(20, 45, 0).Duration = 6;  // never used
  EXPECT_EQ(ApplyChangeMark(20, 45, 0, 0), 0);
  EXPECT_TRUE(rec->messages.empty());
}

TEST_F(ChangeMarkTest, TheFirstBarCellAlwaysNamesEntryZero) {
  Mark(0);
  Mark(9).Tempo = 50;
  // The cell asks for entry 9, but in the first column entry 0 is applied, giving tempo 96 and not
  // 50, and the cell is rewritten to 0.
  Cells(FirstColumn, 45, 0).Duration = 9;
  EXPECT_EQ(ApplyChangeMark(FirstColumn, 45, 0, 1), 1);
  EXPECT_EQ(Sz(299), 96);
  EXPECT_EQ(Cells(FirstColumn, 45, 0).Duration, 0);
}

TEST_F(ChangeMarkTest, BarNumbersOutsideTheTableNameNoEntry) {
  // Entry 0 is in use, so a bad number that fell back to it would return 1 and fail the test.
  Mark(0);
  for (float bad : {5001.0f, -1.0f, 1e9f}) {
    Cells(20, 45, 2).Duration = bad;
    EXPECT_EQ(ApplyChangeMark(20, 45, 2, 1), 0) << bad;
  }
  EXPECT_EQ(ApplyChangeMark(FirstColumn, 45, 999, 1), 0);  // outside the grid
}

TEST_F(ChangeMarkTest, LabelModeCopiesTheVoicesUpToTheLinesPart) {
  Mark(4);
  Cells(30, 45, 5).Duration = 4;
  Sz(451) = 4;
  for (int k = 0; k <= 20; ++k) Sz(360 + k) = 99;
  EXPECT_EQ(ApplyChangeMark(30, 45, 5, 3), 1);
  EXPECT_EQ(Sz(360), 10);
  EXPECT_EQ(Sz(361), 11);
  EXPECT_EQ(Sz(362), 99);
  EXPECT_EQ(Sz(379), 99);
  // The copy ends before slot 380, so the mark's BaseOctave survives here, unlike in mode 1.
  EXPECT_EQ(Sz(380), -2);  // the octave offset stays
  EXPECT_TRUE(rec->messages.empty());
}

TEST_F(ChangeMarkTest, PrintCompileKeepsTheDrumFlags) {
  Mark(3);
  Cells(30, 45, 0).Duration = 3;
  PrintCompileFlag = 1;
  // Both flags are preset to the opposite of the mark's, so copying either one would show.
  Sz(702) = 0;
  Sz(705) = 1;
  ApplyChangeMark(30, 45, 0, 1);
  EXPECT_EQ(Sz(702), 0);
  EXPECT_EQ(Sz(705), 1);
}

TEST_F(ChangeMarkTest, PlayModeSendsTheProgramsOfEveryVoice) {
  Mark(2);
  Cells(30, 45, 1).Duration = 2;
  Sz(451) = 2;
  EXPECT_EQ(ApplyChangeMark(30, 45, 1, 0), 1);
  std::vector<uint32_t> want;
  for (int v = 0; v <= 15; ++v) {
    // Voice 2 is the percussion voice; voice 9 leaves channel 9 to it and
    // takes channel 2, which voice 2 has left free.
    int channel = v == 2 ? 9 : v == 9 ? 2 : v;
    // A program change has 192 plus the channel in its low byte and the program in the next: voice
    // 2 gives 12 * 256 + 192 + 9 = 3273. All sixteen are sent although the score has two voices.
    want.push_back(static_cast<uint32_t>((10 + v) * 256 + 192 + channel));
  }
  EXPECT_EQ(Sent(), want);
}

struct ChannelCase {
  int parts;
  int drumVoice;  // -1: none
  std::vector<int> channels;
};

// With 16 voices the voices between the percussion voice and voice 9 move
// one channel; with fewer, a melodic voice 9 never shares channel 9 with the
// percussion: it takes the lowest channel no other voice of the score holds.
TEST_F(ChangeMarkTest, ChannelsMakeRoomForThePercussionVoice) {
  // With 12 voices and percussion on voice 3, voice 9 takes the freed channel 3. Without
  // percussion, voices 0 to 11 hold channels 0 to 8, 10 and 11, so voice 9 gets 12, even though
  // voice 12 beyond the score has it too.
  const ChannelCase cases[] = {
      {16, 3, {0, 1, 2, 9, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}},
      {16, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 9, 13, 14, 15}},
      {16, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {16, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {12, 3, {0, 1, 2, 9, 4, 5, 6, 7, 8, 3, 10, 11, 12, 13, 14, 15}},
      {12, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {12, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 10, 11, 12, 13, 14, 15}},
      {15, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 10, 11, 12, 13, 14, 15}},
  };
  for (const ChannelCase& k : cases) {
    // Sz outlives each case, so the previous percussion flag has to be cleared.
    for (int v = 0; v <= 20; ++v) Sz(700 + v) = 0;
    Sz(451) = static_cast<Single>(k.parts);
    if (k.drumVoice >= 0) Sz(700 + k.drumVoice) = 1;
    SetupChannels(0);
    for (int v = 0; v <= 15; ++v)
      EXPECT_EQ(PartChannel(v + 1), k.channels[static_cast<size_t>(v)])
          << k.parts << " voices, drum " << k.drumVoice << ", voice " << v;
  }
}

TEST_F(ChangeMarkTest, SixteenProgramsWithoutPercussion) {
  Sz(451) = 16;
  for (int v = 0; v <= 15; ++v) Sz(360 + v) = static_cast<Single>(v + 20);
  EXPECT_EQ(SetupChannels(5), 5);
  ASSERT_EQ(rec->messages.size(), 16u);
  EXPECT_EQ(rec->messages[5].message, static_cast<uint32_t>(25 * 256 + 192 + 5));
}

TEST_F(ChangeMarkTest, PlainAssignmentReplacesTheMoves) {
  Sz(451) = 16;
  Sz(703) = 1;
  // Percussion on voice 3 moves voice 4 down to channel 3; ChannelOfPart below puts it back on 4.
  EXPECT_EQ(SetupChannels(4), 3);
  // Emptying the recorder lets the last check see only what ChannelOfPart sends.
  rec->messages.clear();
  EXPECT_EQ(ChannelOfPart(4), 4);
  for (int v = 0; v <= 15; ++v) EXPECT_EQ(PartChannel(v + 1), v == 3 ? 9 : v);
  EXPECT_TRUE(rec->messages.empty());
}

TEST_F(ChangeMarkTest, InitialSettingsCopyDrumKeysAndMayKeepPrograms) {
  ChangeMark& m = Mark(0);
  // Drum keys are stored three places up and by key first, whereas DrumMap takes the voice first:
  // key 23 of voice 2 is read as DrumMap(2, 23).
  m.Drum[static_cast<size_t>(23 + 3)][2] = 38;
  for (int v = 0; v <= 20; ++v) Sz(360 + v) = 5;
  // Argument 1 leaves the programs at 5 and sends nothing, but slot 380 still receives the octave
  // offset.
  ApplyInitialMidiSettings(1);
  EXPECT_EQ(Sz(360), 5);
  EXPECT_EQ(Sz(379), 5);
  EXPECT_EQ(Sz(380), -2);
  EXPECT_EQ(Sz(412), 3);
  EXPECT_EQ(DrumMap(2, 23), 38);
  EXPECT_TRUE(rec->messages.empty());

  ApplyInitialMidiSettings(0);
  EXPECT_EQ(Sz(360), 10);
  EXPECT_EQ(rec->messages.size(), 16u);

  // With entry 0 out of use, even the metre already in Sz stays.
  m.Used = 0;
  Sz(412) = 4;
  ApplyInitialMidiSettings(0);
  EXPECT_EQ(Sz(412), 4);
}

}  // namespace
