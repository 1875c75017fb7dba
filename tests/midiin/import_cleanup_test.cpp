#include <gtest/gtest.h>

#include "import_test_state.h"
#include "midiin/import_cleanup.h"
#include "midiin/import_note_values.h"

namespace {

struct N {
  int kind;  // 1 note, 8 rest, 0 other
  int32_t time;
  int key = 60;
  int tie = 0;
};

class CleanupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForImport();
    MidiDivision = 480;
    ImportNumerator = 4;
  }

  // Track 1 holding the nodes.
  void Make(std::initializer_list<N> nodes, int32_t leadIn = 0) {
    CreateTrackLists(1);
    TrackList(1)->时间 = leadIn;
    CurrentNode = TrackList(1);
    for (const N& n : nodes) {
      AddEventNode(n.kind == 1 ? 9 : (n.kind == 8 ? 8 : 10), static_cast<uint8_t>(n.key), 64);
      CurrentNode->类别 = static_cast<uint8_t>(n.kind);
      CurrentNode->时间 = n.time;
      CurrentNode->延长 = static_cast<uint8_t>(n.tie);
    }
  }

  std::vector<int> Kinds() {
    std::vector<int> out;
    for (const MidiNode& x : Nodes(1)) out.push_back(x->类别);
    return out;
  }
  std::vector<int> Ties() {
    std::vector<int> out;
    for (const MidiNode& x : Nodes(1)) out.push_back(x->延长);
    return out;
  }
};

using V = std::vector<int32_t>;
using K = std::vector<int>;

TEST_F(CleanupTest, LongRestsBecomeRemainderAndQuarters) {
  Make({{1, 480}, {8, 1200}});
  SplitLongRests(1);
  EXPECT_EQ(Times(1), (V{480, 240, 480, 480}));
  EXPECT_EQ(Kinds(), (K{1, 8, 8, 8}));
}

// A rest of hundreds of millions of ticks (one bad delta time) ends the
// track once it alone fills more columns than a score holds: the notes
// before it stay, the ones after it, which no line could take, go.
TEST_F(CleanupTest, EndlessRestEndsTheTrackAtTheScoresCapacity) {
  const int64_t capacity = static_cast<int64_t>(kMaxLastLine + 1) * ColumnsPerRow;
  Make({{1, 480}, {8, 212000000}, {1, 480, 62}, {8, 480}});
  TrimTrackToScore(1, 1);
  EXPECT_EQ(Kinds(), (K{1, 8}));
  EXPECT_EQ(Times(1), (V{480, static_cast<int32_t>((capacity - 1) * 480)}));
  SplitAtBarLines(1);
  SplitLongRests(1);
  EXPECT_LE(static_cast<int64_t>(Nodes(1).size()), capacity + capacity / 4 + 2);
}

// A track that fits is left as it is, even a long one; the same track
// for one of sixteen parts is cut.
TEST_F(CleanupTest, TrackThatFitsIsNotTrimmed) {
  Make({{1, 480}, {8, 480 * 20000}, {1, 1920, 62}});
  TrimTrackToScore(1, 1);
  EXPECT_EQ(Times(1), (V{480, 480 * 20000, 1920}));
  // With sixteen parts a system holds sixteen lines, so far less fits.
  TrimTrackToScore(1, 16);
  const int64_t capacity = (kMaxLastLine + 16) / 16 * ColumnsPerRow;
  EXPECT_EQ(Times(1), (V{480, static_cast<int32_t>((capacity - 1) * 480)}));
}

TEST_F(CleanupTest, QuantisedBarGetsAFiller) {
  Make({{1, 500}, {1, 400, 62}, {8, 1020}});
  SplitAtBarLines(1);
  EXPECT_EQ(Times(1), (V{480, 360, 960, 120}));
  EXPECT_EQ(Kinds(), (K{1, 1, 8, 8}));
  SplitLongRests(1);
  EXPECT_EQ(Times(1), (V{480, 360, 480, 480, 120}));
}

// Every piece of a held note is tied to the next: 1 first, 3 middle, 2 last.
// A piece that quantising leaves without length goes, and the pieces around
// it are tied to each other or end where it ended.
TEST_F(CleanupTest, HeldNotesBecomeChainsOfTiedPieces) {
  struct Case {
    const char* what;
    std::vector<N> nodes;
    V times;
    K kinds, ties;
  } cases[] = {
      {"over two bar lines", {{1, 4800}}, {1920, 1920, 960}, {1, 1, 1}, {1, 3, 2}},
      {"over three bar lines from mid-bar", {{1, 960}, {1, 6720, 62}}, {960, 960, 1920, 1920, 1920}, {1, 1, 1, 1, 1},
       {0, 1, 3, 3, 2}},
      {"two bars and a hair", {{1, 3870}, {8, 1890}}, {1920, 1920, 1920}, {1, 1, 8}, {1, 2, 0}},
      // The last piece of the bar is tied on: what quantising takes from it
      // is a tied piece too.
      {"filler of a tied note", {{1, 500}, {1, 400, 62}, {1, 2940, 64}}, {480, 360, 960, 120, 1920}, {1, 1, 1, 1, 1},
       {0, 0, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CreateTrackLists(1);
    CurrentNode = TrackList(1);
    for (const N& n : c.nodes) {
      AddEventNode(n.kind == 1 ? 9 : 8, static_cast<uint8_t>(n.key), 64);
      CurrentNode->类别 = static_cast<uint8_t>(n.kind);
      CurrentNode->时间 = n.time;
    }
    SplitAtBarLines(1);
    EXPECT_EQ(Times(1), c.times);
    EXPECT_EQ(Kinds(), c.kinds);
    EXPECT_EQ(Ties(), c.ties);
  }
}

// A note that crosses the bar line by less than a thirty-second ends there:
// nothing of it is left in the next bar, which the rest fills.
TEST_F(CleanupTest, NoteCrossingABarLineByLittleEndsThere) {
  Make({{1, 1440}, {1, 500, 62}, {8, 1900}});
  SplitAtBarLines(1);
  EXPECT_EQ(Times(1), (V{1440, 480, 1920}));
  EXPECT_EQ(Kinds(), (K{1, 1, 8}));
  EXPECT_EQ(Ties(), (K{0, 0, 0}));
}

// Notes that quantising leaves without length are never lost. A note that
// starts within the quantising step of what follows sounds with it (a note
// of no length is a member of the next chord, or takes the length of the
// rest after it); where the next chord holds its key, or nothing follows,
// it takes the shortest value and what follows starts that much later.
TEST_F(CleanupTest, ShortNotesSoundWithWhatFollowsOrTakeASixteenth) {
  struct Case {
    const char* what;
    std::vector<N> nodes;
    V times;
    K kinds, keys;
  } cases[] = {
      // The chord in the last half beat of the bar: its rest gives it a
      // sixteenth.
      {"short chord late in the bar", {{1, 1440}, {1, 360, 67}, {1, 0, 62}, {1, 100, 64}, {8, 20}, {1, 480, 65}},
       {1440, 360, 0, 0, 120, 480}, {1, 1, 1, 1, 8, 1}, {60, 67, 62, 64, 60, 65}},
      {"rolled chord", {{1, 0, 60}, {1, 20, 64}, {1, 460, 67}, {8, 1440}}, {0, 0, 480, 1440}, {1, 1, 1, 8},
       {60, 64, 67, 60}},
      {"grace note on the beat", {{1, 480, 72}, {1, 30, 74}, {1, 450, 76}, {8, 960}}, {480, 0, 480, 960},
       {1, 1, 1, 8}, {72, 74, 76, 60}},
      {"grace note of the next key", {{1, 480, 72}, {1, 30, 76}, {1, 450, 76}, {8, 960}}, {480, 120, 360, 960},
       {1, 1, 1, 8}, {72, 76, 76, 60}},
      {"thirty-second trill",
       {{1, 60, 72}, {1, 60, 74}, {1, 60, 72}, {1, 60, 74}, {1, 60, 72}, {1, 60, 74}, {1, 60, 72}, {1, 60, 74},
        {1, 480, 76}, {8, 960}},
       {120, 0, 120, 0, 120, 0, 120, 0, 480, 960}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 8},
       {72, 74, 72, 74, 72, 74, 72, 74, 76, 60}},
      {"short note at the track's end", {{1, 1440, 72}, {1, 480, 74}, {1, 0, 76}}, {1440, 480, 120},
       {1, 1, 1}, {72, 74, 76}},
      // Quantising leaves the track's last note without length: nothing
      // follows for it to sound with, so it takes a sixteenth.
      {"short sounding note at the track's end", {{1, 1440, 72}, {1, 480, 74}, {1, 30, 76}}, {1440, 480, 120},
       {1, 1, 1}, {72, 74, 76}},
      {"short note before a silence too short to keep", {{1, 1440, 72}, {1, 480, 74}, {1, 30, 76}, {8, 20}},
       {1440, 480, 120}, {1, 1, 1}, {72, 74, 76}},
      {"short chord before a silence too short to keep",
       {{1, 1920, 72}, {1, 0, 74}, {1, 40, 77}, {8, 10}}, {1920, 0, 120}, {1, 1, 1}, {72, 74, 77}},
      // A silence that quantising keeps is the length of the note before it.
      {"short note before a silence kept", {{1, 1440, 72}, {1, 480, 74}, {1, 30, 76}, {8, 200}},
       {1440, 480, 0, 120}, {1, 1, 1, 8}, {72, 74, 76, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CreateTrackLists(1);
    CurrentNode = TrackList(1);
    for (const N& n : c.nodes) {
      AddEventNode(n.kind == 1 ? 9 : 8, static_cast<uint8_t>(n.key), 64);
      CurrentNode->类别 = static_cast<uint8_t>(n.kind);
      CurrentNode->时间 = n.time;
    }
    SplitAtBarLines(1);
    EXPECT_EQ(Times(1), c.times);
    EXPECT_EQ(Kinds(), c.kinds);
    K keys;
    for (const MidiNode& x : Nodes(1)) keys.push_back(x->音高);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(CleanupTest, LeadingEventsBecomeRestsAndNotesStay) {
  // A controller at tick 100 before a chord: the ticks before it and the
  // controller become rests; all three notes of the chord stay notes.
  Make({{0, 0}, {1, 0, 60}, {1, 0, 64}, {1, 480, 67}, {8, 0, 60}}, 100);
  KeepLeadIn(1);
  FoldLeadingEvents(1);
  DropOtherEvents(1);
  DropZeroRests(1);
  EXPECT_EQ(Kinds(), (K{8, 1, 1, 1}));
  EXPECT_EQ(Times(1), (V{100, 0, 0, 480}));
  EXPECT_EQ(TrackList(1)->标志, 0);
}

TEST_F(CleanupTest, OtherEventsGiveTheirTimeToTheNodeBefore) {
  Make({{1, 200}, {0, 100}, {0, 180}, {8, 0}});
  DropOtherEvents(1);
  EXPECT_EQ(Times(1), (V{480, 0}));
}

TEST_F(CleanupTest, NoteOffMergesWhenTheSumIsANoteLength) {
  Make({{1, 400}, {8, 80}});
  MergeRests(1);
  EXPECT_EQ(Times(1), (V{480}));
  EXPECT_EQ(Nodes(1)[0]->标志, 2);
  Make({{1, 400}, {8, 100}});
  MergeRests(1);
  EXPECT_EQ(Times(1), (V{400, 100}));
}

TEST_F(CleanupTest, NoteOffsOfAChordMergeIntoItsLastNote) {
  Make({{1, 0, 60}, {1, 400, 64}, {8, 0, 60}, {8, 80, 64}, {1, 480, 67}});
  MergeRests(1);
  EXPECT_EQ(Times(1), (V{0, 480, 480}));
  EXPECT_EQ(Kinds(), (K{1, 1, 1}));
}

TEST_F(CleanupTest, ChordOnsetsCollapse) {
  Make({{1, 5, 60}, {1, 5, 64}, {1, 470, 67}});
  CollapseChordOnsets(1);
  EXPECT_EQ(Times(1), (V{0, 10, 470}));
}

TEST_F(CleanupTest, NoteOffsAndShortRestsFoldIntoNotes) {
  Make({{1, 400, 60}, {8, 80, 62}, {1, 100, 64}, {8, 20, 64}, {1, 0, 65}, {8, 480, 65}});
  AbsorbNoteOffs(1);
  // Another key's note-off joins the short note before it; a note-off
  // straight after its own note of no length joins that note.
  EXPECT_EQ(Times(1), (V{480, 100, 20, 480}));
  Make({{1, 100}, {8, 200}});
  AbsorbShortRests(1);
  EXPECT_EQ(Times(1), (V{300}));
}

TEST_F(CleanupTest, BarLineMarks) {
  Make({{1, 960}, {1, 960}, {1, 0}, {1, 1920}});
  MarkBarLines(1);
  std::vector<int> marks;
  for (const MidiNode& x : Nodes(1)) marks.push_back(x->后小节线);
  EXPECT_EQ(marks, (K{0, 1, 1, 1}));
}

TEST_F(CleanupTest, BeatGroups) {
  struct Case { std::vector<N> nodes; K groups; } cases[] = {
      {{{1, 240}, {1, 240}}, {1, 2}},
      {{{1, 120}, {1, 120}, {1, 120}, {1, 120}}, {1, 3, 3, 2}},
      {{{8, 240}, {1, 240}}, {0, 0}},
      {{{1, 480}}, {0}},
      {{{1, 240}, {8, 240}}, {1, 2}},
      // A tied piece is never marked, so no group takes it in: the group it
      // would have closed is not opened and closes nothing in a later beat.
      {{{1, 240}, {1, 240, 60, 1}}, {0, 0}},
      {{{1, 240}, {1, 240, 60, 1}, {1, 240, 60, 2}, {1, 240}}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CreateTrackLists(1);
    CurrentNode = TrackList(1);
    for (const N& n : c.nodes) {
      AddEventNode(9, 60, 64);
      CurrentNode->类别 = static_cast<uint8_t>(n.kind);
      CurrentNode->时间 = n.time;
      CurrentNode->延长 = static_cast<uint8_t>(n.tie);
    }
    MarkBeatGroups(1);
    K groups;
    for (const MidiNode& x : Nodes(1)) groups.push_back(x->组合);
    EXPECT_EQ(groups, c.groups);
  }
}

TEST_F(CleanupTest, StartAndEndRestsAlignTracks) {
  CreateTrackLists(3);
  for (int t = 2; t <= 3; ++t) {
    CurrentNode = TrackList(t);
    AddNoteOnNode(9, 60, 64);
    CurrentNode->时间 = t == 2 ? 480 : 1440;
  }
  ChosenStartBeat = 2;
  InsertStartRest(2, 3);
  PadTracksToLongest(2, 3);
  EXPECT_EQ(Times(2), (V{960, 480, 960}));
  EXPECT_EQ(Times(3), (V{960, 1440, 0}));
  EXPECT_EQ(Nodes(2)[0]->类别, 8);
}

}  // namespace
