#include <gtest/gtest.h>

#include "import_test_state.h"
#include "model/score_grid.h"

namespace {

class MidiReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetForImport(); }
};

// A node the reader leaves in a track: its kind, key and time.
struct NodeWant {
  int kind, key, time;
};

// Track `track` holds exactly the nodes `want`, in their order.
void ExpectNodes(int track, const std::vector<NodeWant>& want) {
  const auto n = Nodes(track);
  ASSERT_EQ(n.size(), want.size());
  for (size_t i = 0; i < n.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(n[i]->类别, want[i].kind);
    EXPECT_EQ(n[i]->音高, want[i].key);
    EXPECT_EQ(n[i]->时间, want[i].time);
  }
}

TEST_F(MidiReaderTest, RunningStatusGivesTwoNoteOns) {
  ASSERT_EQ(ReadOnly(Cat({Header(0, 1, 480), Track({0x00, 0x90, 0x3C, 0x40, 0x00, 0x3E, 0x40})})), 1);
  const auto nodes = Nodes(1);
  ASSERT_EQ(nodes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(nodes[i]->类别, 1);
    EXPECT_EQ(nodes[i]->指令, 9);
    EXPECT_EQ(nodes[i]->力度, 164);
    EXPECT_EQ(nodes[i]->标志, 1);
  }
  EXPECT_EQ(nodes[0]->音高, 60);
  EXPECT_EQ(nodes[1]->音高, 62);
  EXPECT_EQ(nodes[0]->时间, 0);
}

TEST_F(MidiReaderTest, NoteOffsAndKindsOfEvents) {
  // note-on of velocity 0, note-off, controller, program, pressure, bend,
  // system exclusive, key pressure.
  ReadOnly(Cat({Header(1, 1, 480),
                Track({0x00, 0x90, 0x3C, 0x00, 0x10, 0x80, 0x3C, 0x40, 0x00, 0xB0, 0x07, 0x64, 0x00, 0xC0, 0x19,
                       0x00, 0xD0, 0x30, 0x00, 0xE0, 0x00, 0x40, 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xA0, 0x3C,
                       0x10, 0x00, 0xC0, 0x28})}));
  const auto n = Nodes(1);
  ASSERT_EQ(n.size(), 9u);
  struct Want { int kind, code, key, velocity, time; };
  const Want want[] = {{8, 9, 60, 100, 16},  {8, 8, 60, 164, 0},   {0, 10, 7, 200, 0},
                       {0, 11, 25, 200, 0},  {0, 12, 48, 200, 0},  {0, 13, 0, 164, 0},
                       {0, 14, 0, 164, 0},   {0, 15, 60, 116, 0},  {0, 11, 40, 116, 0}};
  for (size_t i = 0; i < n.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(n[i]->类别, want[i].kind);
    EXPECT_EQ(n[i]->指令, want[i].code);
    EXPECT_EQ(n[i]->音高, want[i].key);
    EXPECT_EQ(n[i]->力度, want[i].velocity);
    EXPECT_EQ(n[i]->时间, want[i].time);
  }
  // The last program change of the track is kept.
  EXPECT_EQ(MidiFileInfo.TrackPrograms(1), 40);
}

// A track's program is the one given to the channel that carries (most of)
// its notes: by the track itself, else by another track, else none; program
// changes on channels its notes do not use are not its own.
TEST_F(MidiReaderTest, ProgramOfTheChannelThatCarriesTheNotes) {
  const Bytes conductor = Track({0x00, 0xC1, 42});
  struct Case {
    const char* what;
    Bytes events;
    int program;
  } cases[] = {
      {"own channel, then an unused one", {0x00, 0xC0, 40, 0x00, 0xC5, 44, 0x00, 0x90, 60, 80}, 40},
      {"set by another track", {0x00, 0xC4, 44, 0x00, 0x91, 60, 80}, 42},
      {"never set", {0x00, 0xC0, 30, 0x00, 0x92, 60, 80}, 0},
      {"the channel of most notes", {0x00, 0xC3, 10, 0x00, 0xC4, 20, 0x00, 0x94, 60, 80, 0x00, 0x93, 62, 80,
                                     0x00, 0x64, 80, 0x00, 0x65, 80}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadOnly(Cat({Header(1, 2, 480), conductor, Track(c.events)})), 2);
    EXPECT_EQ(MidiFileInfo.TrackPrograms(2), c.program);
  }
}

// A data byte has its top bit clear. A status byte where a message's data
// belongs ends that message, which is dropped whole, and starts the next
// message at the same time; no value of a data byte above 127 reaches the
// score (a program change "C4 FF" once gave instrument 255).
TEST_F(MidiReaderTest, AStatusByteInsideAMessageEndsIt) {
  struct Node {
    int code, key;
  };
  struct Case {
    const char* what;
    Bytes events;
    std::vector<Node> nodes;
    std::vector<int32_t> times;
    int program;
  } cases[] = {
      {"program change cut by a meta event", {0x00, 0x90, 0x3C, 0x40, 0x00, 0xC4, 0xFF, 0x2F, 0x00},
       {{9, 60}, {14, 60}}, {0, 0}, 0},
      {"program change cut by a note", {0x00, 0xC0, 0x90, 0x3C, 0x40}, {{9, 60}}, {0}, 0},
      {"note-on cut after its key", {0x00, 0x90, 0x3C, 0x90, 0x3E, 0x40}, {{9, 62}}, {0}, 0},
      {"note-off cut: the next one keeps its time",
       {0x00, 0x90, 0x3C, 0x40, 0x30, 0x80, 0x3C, 0x80, 0x3C, 0x00}, {{9, 60}, {8, 60}}, {0x30, 0}, 0},
      {"pitch bend cut by a controller", {0x00, 0x90, 0x3C, 0x40, 0x00, 0xE0, 0x00, 0xB0, 0x07, 0x64},
       {{9, 60}, {10, 7}}, {0, 0}, 0},
      {"channel pressure cut, then a program", {0x00, 0x90, 0x3C, 0x40, 0x00, 0xD0, 0xC0, 0x05},
       {{9, 60}, {11, 5}}, {0, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadOnly(Cat({Header(0, 1, 480), Track(c.events)})), 1);
    const auto n = Nodes(1);
    ASSERT_EQ(n.size(), c.nodes.size());
    for (size_t i = 0; i < n.size(); ++i) {
      EXPECT_EQ(n[i]->指令, c.nodes[i].code) << i;
      EXPECT_EQ(n[i]->音高, c.nodes[i].key) << i;
      EXPECT_LE(n[i]->力度, 100 + 127) << i;
    }
    EXPECT_EQ(Times(1), c.times);
    EXPECT_EQ(MidiFileInfo.TrackPrograms(1), c.program);
  }
}

TEST_F(MidiReaderTest, DeltaStartingWithFFIsADelta) {
  // FF 00 is a delta of 16256 ticks, not a meta event.
  ReadOnly(Cat({Header(0, 1, 4064), Track({0x00, 0x90, 0x3C, 0x50, 0xFF, 0x00, 0x80, 0x3C, 0x40})}));
  EXPECT_EQ(Times(1), (std::vector<int32_t>{16256, 0}));
  EXPECT_EQ(Nodes(1)[1]->指令, 8);
}

TEST_F(MidiReaderTest, MetaEventsHaveADeltaAndANode) {
  ReadOnly(Cat({Header(0, 1, 480), Track({0x60, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 0x3C, 0x40})}));
  EXPECT_EQ(TrackList(1)->时间, 0x60);
  const auto n = Nodes(1);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0]->指令, 14);
  EXPECT_EQ(MidiFileInfo.Tempos(0), 120);
  EXPECT_EQ(Sz(299), 120);
}

Bytes Meta(uint8_t type, Bytes data) { return Cat({{0x00, 0xFF, type, static_cast<uint8_t>(data.size())}, data}); }

TEST_F(MidiReaderTest, Tempos) {
  struct Case { uint32_t micros; int want; } cases[] = {
      {500000, 120}, {960000, 62}, {1000000, 60}, {100000, 255}};
  for (const Case& c : cases) {
    ReadOnly(Cat({Header(0, 1, 480), Track(Meta(0x51, Be(c.micros, 3)))}));
    EXPECT_EQ(MidiFileInfo.Tempos(0), c.want) << c.micros;
    EXPECT_EQ(Sz(299), c.want);
    EXPECT_EQ(Sz(796), c.want);
  }
  // A tempo of 0 microseconds is no tempo: the file then plays at 120.
  ReadOnly(Cat({Header(0, 1, 480), Track(Meta(0x51, {0, 0, 0}))}));
  EXPECT_EQ(TempoCount, -1);
  EXPECT_EQ(MidiFileInfo.Tempos(0), 120);
}

TEST_F(MidiReaderTest, TemposAfterTheHundredthOverwriteTheLast) {
  Bytes events;
  for (int i = 0; i < 103; ++i) events = Cat({events, Meta(0x51, Be(static_cast<uint32_t>(600000 + i * 1000), 3))});
  ReadOnly(Cat({Header(0, 1, 480), Track(events)}));
  EXPECT_EQ(TempoCount, 100);
  EXPECT_EQ(MidiFileInfo.Tempos(0), 100);
  EXPECT_EQ(MidiFileInfo.Tempos(100), 85);  // 85.47 from the last
}

TEST_F(MidiReaderTest, TimeSignatures) {
  struct Case { Bytes meta; int numerator, denominator; } cases[] = {
      {Meta(0x58, {6, 3, 24, 8}), 4, 4}, {Meta(0x58, {3, 2, 24, 8}), 3, 4}, {Meta(0x58, {2, 1, 24, 8}), 2, 4},
      {{}, 4, 4}};  // none at all: 4/4
  for (const Case& c : cases) {
    ReadOnly(Cat({Header(0, 1, 480), Track(c.meta)}));
    EXPECT_EQ(MidiFileInfo.Numerators(0), c.numerator);
    EXPECT_EQ(MidiFileInfo.Denominators(0), c.denominator);
  }
}

// C major (no sharps or flats) is a key the file states like any other;
// a value no key has records nothing.
TEST_F(MidiReaderTest, KeySignatures) {
  struct Case { uint8_t sharps; int found, key, recorded; } cases[] = {
      {0xFF, 1, 7, -1}, {2, 1, 4, 2}, {0, 1, 2, 0}, {9, 0, 2, 0}, {0xF7, 0, 2, 0}};
  for (const Case& c : cases) {
    ReadOnly(Cat({Header(0, 1, 480), Track(Meta(0x59, {c.sharps, 0}))}));
    SCOPED_TRACE(c.sharps);
    EXPECT_EQ(MidiFileInfo.SignatureFound, c.found);
    EXPECT_EQ(MidiFileInfo.SignatureKey, c.key);
    EXPECT_EQ(MidiFileInfo.SignatureSharps, c.recorded);
  }
}

TEST_F(MidiReaderTest, TrackTagFoundOneByteEarly) {
  // The first chunk says one byte more than it holds.
  const Bytes first = Track({0x00, 0xC0, 0x05}, 4);
  const Bytes second = Track({0x00, 0x90, 0x40, 0x50});
  ASSERT_EQ(ReadOnly(Cat({Header(1, 2, 480), first, second})), 2);
  ASSERT_EQ(Nodes(2).size(), 1u);
  EXPECT_EQ(Nodes(2)[0]->音高, 0x40);
}

TEST_F(MidiReaderTest, DrumTracksAndConductor) {
  ReadOnly(Cat({Header(1, 3, 480), Track(Cat({Meta(0x51, Be(500000, 3)), Meta(0x58, {4, 2, 24, 8})})),
                Track({0x00, 0x99, 0x24, 0x00}), Track({0x00, 0x90, 0x3C, 0x40})}));
  EXPECT_EQ(MidiFileInfo.DrumTracks(1), 0);
  EXPECT_EQ(MidiFileInfo.DrumTracks(2), 1);  // also for a velocity of 0
  EXPECT_EQ(MidiFileInfo.DrumTracks(3), 0);
  for (const MidiNode& x : Nodes(1)) EXPECT_EQ(x->指令, 14);
  EXPECT_EQ(MidiFileInfo.TrackPrograms(1), 0);
}

// The clean-up reads a note's length from the events after it, so a
// note-off that ends an earlier note stands before the note-ons of its tick,
// whichever order the file gives them; a note-off of a note begun at its own
// tick stays after it.
TEST_F(MidiReaderTest, NoteOffGoesBeforeTheNoteOnsOfItsTick) {
  struct Case {
    const char* what;
    Bytes events;
    std::vector<NodeWant> nodes;
  } cases[] = {
      {"next key first", {0x00, 0x90, 60, 80, 0x83, 0x60, 0x90, 62, 80, 0x00, 0x80, 60, 64, 0x83, 0x60, 0x80, 62, 64},
       {{1, 60, 480}, {8, 60, 0}, {1, 62, 480}, {8, 62, 0}}},
      {"repeated key", {0x00, 0x90, 60, 80, 0x83, 0x60, 0x90, 60, 80, 0x00, 0x80, 60, 64, 0x87, 0x40, 0x80, 60, 64},
       {{1, 60, 480}, {8, 60, 0}, {1, 60, 960}, {8, 60, 0}}},
      {"already in order", {0x00, 0x90, 60, 80, 0x83, 0x60, 0x80, 60, 64, 0x00, 0x90, 60, 80, 0x83, 0x60, 0x80, 60, 64},
       {{1, 60, 480}, {8, 60, 0}, {1, 60, 480}, {8, 60, 0}}},
      {"released as velocity 0, running status",
       {0x00, 0x90, 60, 80, 0x83, 0x60, 62, 80, 0x00, 60, 0, 0x83, 0x60, 62, 0},
       {{1, 60, 480}, {8, 60, 0}, {1, 62, 480}, {8, 62, 0}}},
      {"chord after chord", {0x00, 0x90, 60, 80, 0x00, 64, 80, 0x83, 0x60, 62, 80, 0x00, 65, 80, 0x00, 0x80, 60, 64,
                             0x00, 64, 64, 0x83, 0x60, 62, 64, 0x00, 65, 64},
       {{1, 60, 0}, {1, 64, 480}, {8, 60, 0}, {8, 64, 0}, {1, 62, 0}, {1, 65, 480}, {8, 62, 0}, {8, 65, 0}}},
      {"a note of no length", {0x00, 0x90, 62, 80, 0x83, 0x60, 0x90, 60, 80, 0x00, 0x80, 60, 64, 0x83, 0x60, 0x80, 62, 64},
       {{1, 62, 480}, {1, 60, 0}, {8, 60, 480}, {8, 62, 0}}},
      {"same key on another channel", {0x00, 0x90, 60, 80, 0x83, 0x60, 0x91, 60, 80, 0x00, 0x81, 60, 64, 0x00, 0x80, 60,
                                        64},
       {{1, 60, 480}, {8, 60, 0}, {1, 60, 0}, {8, 60, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadOnly(Cat({Header(0, 1, 480), Track(c.events)})), 1);
    ExpectNodes(1, c.nodes);
  }
}

// Channel-10 notes in a track that also holds other notes (a format-0 file)
// are left out, their time staying with the events before them, and their
// channel gives the track no program; a track of channel-10 notes alone
// stays a drum track.
TEST_F(MidiReaderTest, PercussionBesideOtherNotesIsLeftOutNoteByNote) {
  struct Case {
    const char* what;
    Bytes events;
    int leadIn;
    std::vector<NodeWant> nodes;
    int program;
  } cases[] = {
      // A program for each channel, a drum with the melody note and one
      // between, released with it.
      {"drums beside a note",
       {0x00, 0xC9, 5, 0x00, 0xC0, 40, 0x00, 0x99, 36, 90, 0x00, 0x90, 72, 80, 0x81, 0x70, 0x99, 42, 90, 0x00, 0x89,
        36, 64, 0x81, 0x70, 0x89, 42, 64, 0x00, 0x80, 72, 64},
       0,
       {{0, 5, 0}, {0, 40, 0}, {1, 72, 480}, {8, 72, 0}},
       40},
      // A drum beat before the first note: its time goes before the track.
      {"drums before the first note",
       {0x00, 0x99, 36, 90, 0x81, 0x70, 0x89, 36, 64, 0x00, 0x90, 72, 80, 0x83, 0x60, 0x99, 38, 90, 0x00, 0x80, 72,
        64, 0x81, 0x70, 0x89, 38, 64, 0x00, 0x90, 74, 80, 0x83, 0x60, 0x80, 74, 64},
       240,
       {{1, 72, 480}, {8, 72, 240}, {1, 74, 480}, {8, 74, 0}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadOnly(Cat({Header(0, 1, 480), Track(c.events)})), 1);
    EXPECT_EQ(MidiFileInfo.DrumTracks(1), 0);
    EXPECT_EQ(MidiFileInfo.DrumNotesLeftOut, 2);
    EXPECT_EQ(TrackList(1)->时间, c.leadIn);
    // The melody's channel gives the program, though channel 10 has more notes.
    EXPECT_EQ(MidiFileInfo.TrackPrograms(1), c.program);
    ExpectNodes(1, c.nodes);
  }
  const Bytes drums = {0x00, 0x99, 36, 90, 0x83, 0x60, 0x89, 36, 64};
  ASSERT_EQ(ReadOnly(Cat({Header(1, 2, 480), Track(drums), Track(cases[0].events)})), 2);
  EXPECT_EQ(MidiFileInfo.DrumTracks(1), 1);
  EXPECT_EQ(MidiFileInfo.DrumTracks(2), 0);
  EXPECT_EQ(MidiFileInfo.DrumNotesLeftOut, 2);
  EXPECT_EQ(Nodes(1).size(), 2u);
  EXPECT_EQ(Nodes(1)[0]->类别, 1);
  EXPECT_EQ(MidiFileInfo.TrackPrograms(2), 40);
}

TEST_F(MidiReaderTest, RefusedFiles) {
  const Bytes body = Track({0x00, 0x90, 0x3C, 0x40});
  const Bytes cases[] = {
      Cat({{'M', 'T', 'h', 'x'}, Be(6, 4), Be(1, 2), Be(1, 2), Be(480, 2), body}),
      Cat({{'M', 'T', 'h', 'd'}, Be(7, 4), Be(1, 2), Be(1, 2), Be(480, 2), {0}, body}),
      Cat({Header(3, 1, 480), body}),
      Cat({Header(0, 2, 480), body, body}),
      Cat({Header(1, 1, 0), body}),
      Cat({Header(1, 1, 0xE728), body}),  // SMPTE time
      Cat({Header(1, 0, 480)}),
      Bytes{'M', 'T'},
      Bytes{},
  };
  for (const Bytes& file : cases) EXPECT_EQ(ReadOnly(file), 0);
}

TEST_F(MidiReaderTest, CutOffAndOversizedFiles) {
  // A chunk that says more than the file holds ends at the file's end.
  ASSERT_EQ(ReadOnly(Cat({Header(0, 1, 480), Track({0x00, 0x90, 0x3C, 0x40, 0x10, 0x80}, 5000)})), 1);
  EXPECT_EQ(Nodes(1).size(), 2u);
  // A missing chunk tag ends the reading; the track keeps only its head.
  ASSERT_EQ(ReadOnly(Cat({Header(1, 2, 480), Track({0x00, 0x90, 0x3C, 0x40}), Bytes{'x', 'x', 'x', 'x', 'x'}})), 2);
  EXPECT_TRUE(Nodes(2).empty());
  // More than 100 tracks: the first 100 are read.
  Bytes file = Header(1, 300, 480);
  for (int t = 0; t < 101; ++t) file = Cat({file, Track({0x00, 0x90, static_cast<uint8_t>(t % 100), 0x40})});
  EXPECT_EQ(ReadOnly(file), 100);
  EXPECT_EQ(Nodes(100)[0]->音高, 99);
}

// Bytes that end inside a track, or before the tracks the header counts,
// mark the file as ended early; a text event running past the bytes read is
// measured. A whole file marks nothing.
TEST_F(MidiReaderTest, FilesThatEndEarlyAreMarked) {
  const Bytes notes = {0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
  const Bytes text = {0x00, 0xFF, 0x01, 0x83, 0x00, 'a', 'b'};  // says 384 bytes, holds 2
  struct Case {
    const char* what;
    Bytes file;
    bool endedEarly;
    int64_t cutEvent;
  } cases[] = {
      {"whole", Cat({Header(1, 1, 480), Track(notes)}), false, 0},
      {"cut inside the track", Cat({Header(1, 1, 480), Track(notes, 40)}), true, 0},
      {"a track missing", Cat({Header(1, 2, 480), Track(notes)}), true, 0},
      {"cut inside a text event", Cat({Header(1, 1, 480), Track(text, 391)}), true, 384},
      {"cut inside the header", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadOnly(c.file);
    EXPECT_EQ(MidiFileInfo.EndedEarly, c.endedEarly);
    EXPECT_EQ(MidiFileInfo.CutEventLength, c.cutEvent);
  }
}

TEST_F(MidiReaderTest, EventBeforeAnyStatusIsSkippedAsADelta) {
  ReadOnly(Cat({Header(0, 1, 480), Track({0x00, 0x3C, 0x90, 0x3C, 0x40})}));
  const auto n = Nodes(1);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0]->指令, 15);
  EXPECT_EQ(n[0]->时间, 0x3C);
  EXPECT_EQ(n[1]->类别, 1);
}

// Every node an import's reading makes, the place it starts reading at
// included, is freed when the next import clears the reading.
TEST_F(MidiReaderTest, ClearingTheReadingFreesEveryNodeOfTheLastImport) {
  CreateTrackLists(2);
  std::vector<std::weak_ptr<循环链表节点>> made = {CurrentNode, TrackList(1), TrackList(2)};
  AddEventNode(9, 60, 64);
  made.push_back(CurrentNode);
  ASSERT_EQ(ReadOnly(Cat({Header(0, 1, 480), Track({0x00, 0x90, 0x3C, 0x40, 0x00, 0x3E, 0x40})})), 1);
  for (const auto& node : Nodes(1)) made.push_back(node);
  ClearMidiReading();
  for (size_t i = 0; i < made.size(); ++i) EXPECT_TRUE(made[i].expired()) << "node " << i;
}

TEST_F(MidiReaderTest, ReadVarLen) {
  struct Case { Bytes bytes; uint32_t value; int64_t end; } cases[] = {
      {{0x00}, 0, 1}, {{0x7F}, 127, 1}, {{0x81, 0x00}, 128, 2}, {{0xFF, 0x7F}, 16383, 2},
      {{0x81, 0x80, 0x80, 0x00}, 0x200000, 4}, {{0x81}, 1, 1}, {{}, 0, 0}};
  for (const Case& c : cases) {
    int64_t q = 0;
    EXPECT_EQ(ReadVarLen(Text(c.bytes), q), c.value);
    EXPECT_EQ(q, c.end);
  }
}

}  // namespace
