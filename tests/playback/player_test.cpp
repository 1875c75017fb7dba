// The player on a fake clock: what it sends, and when.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "model/arc_labels.h"
#include "model/player_flags.h"
#include "playback/performance_walk.h"
#include "playback_fixture.h"

namespace {

class PlayerTest : public PlaybackTest {
 public:
  // Quarter notes of the given rows from column 3 on, one per column.
  void Quarters(int line, std::initializer_list<int> rows, int column = 3) {
    for (int row : rows) Note(column++, row, line);
  }
  // Pause as the pause command does, then let time pass.
  void PauseFor(int64_t ms) {
    Sz(kPauseState) = 1;
    WakePlayer();
    ASSERT_FALSE(PlayerRunning());
    ASSERT_EQ(Sz(kPauseState), 5);
    now_ += ms;
  }
  // Resume as the resume command does: compile the score again, keeping
  // the repeats and jumps already taken.
  void Resume() {
    Sz(kPauseState) = 2;
    const KeptWalkState walk = SaveWalkState();
    CompileScore();
    RestoreWalkState(walk);
    PlayScore();
  }
};

constexpr int kG = 67, kB = 71, kE = 64, kC5 = 72, kD = 62;  // rows 25, 23, 27, 22, 28

// Whole notes are 2000 ms at tempo 120 and sound 1750 ms.
TEST_F(PlayerTest, RepeatedSectionPlaysTwice) {
  Bar(3, 0, 241);
  Note(4, 25, 0, 3);
  Bar(5, 0, 242);
  Note(6, 23, 0, 3);
  Play();
  RunToEnd();
  using P = std::pair<int64_t, int>;
  EXPECT_EQ(Sounded(), (std::vector<P>{{1000, kG}, {3000, kG}, {5000, kB}}));
  // Each note ends once, 1750 ms after it started.
  std::vector<P> offs;
  for (const auto& e : NoteMessages())
    if ((e.message >> 16) == 0) offs.push_back({e.timeMs, static_cast<int>((e.message >> 8) & 0x7F)});
  EXPECT_EQ(offs, (std::vector<P>{{2750, kG}, {4750, kG}, {6750, kB}}));
  EXPECT_EQ(Sz(kPlayActive), 0);
  EXPECT_EQ(Sz(kPlayState), 1);
}

struct WalkCase {
  const char* name;
  std::function<void(PlayerTest&)> build;
  std::vector<int> keys;
};

TEST_F(PlayerTest, RepeatsVoltasAndJumps) {
  const WalkCase cases[] = {
      {"volta 1. is played the first time only",
       [](PlayerTest& t) {
         t.Bar(3, 0, 241);
         t.Note(4, 25, 0);
         t.Put(5, 16, 0, 34).文本串 = "1.";
         t.Note(5, 27, 0);
         t.Bar(6, 0, 242);
         t.Put(7, 16, 0, 35);
         t.Note(8, 23, 0);
       },
       {kG, kE, kG, kB}},
      {"volta 2. is played the second time",
       [](PlayerTest& t) {
         t.Bar(3, 0, 241);
         t.Note(4, 25, 0);
         t.Put(5, 16, 0, 34).文本串 = "1.";
         t.Note(5, 27, 0);
         t.Bar(6, 0, 242);
         t.Put(7, 16, 0, 35);
         t.Put(8, 16, 0, 34).文本串 = "2.";
         t.Note(8, 23, 0);
         t.Put(9, 16, 0, 35);
       },
       {kG, kE, kG, kB}},
      {"a volta without an end mark is played, not skipped",
       [](PlayerTest& t) {
         t.Bar(3, 0, 241);
         t.Note(4, 25, 0);
         t.Put(5, 16, 0, 34).文本串 = "1.";
         t.Note(5, 27, 0);
         t.Bar(6, 0, 242);
         t.Note(7, 23, 0);
       },
       {kG, kE, kG, kE, kB}},
      {"D.S. without a segno goes to the part's start",
       [](PlayerTest& t) {
         t.Quarters(0, {25, 23});
         t.Bar(5, 0, 245);
         t.Note(6, 27, 0);
       },
       {kG, kB, kG, kB, kE}},
      {"D.S. goes to the segno",
       [](PlayerTest& t) {
         t.Note(3, 25, 0);
         t.Bar(4, 0, 247);
         t.Note(5, 23, 0);
         t.Bar(6, 0, 245);
         t.Note(7, 27, 0);
       },
       {kG, kB, kB, kE}},
      {"Fine ends only after a D.C.",
       [](PlayerTest& t) {
         t.Note(3, 25, 0);
         t.Bar(4, 0, 244);
         t.Note(5, 23, 0);
         t.Bar(6, 0, 246);
         t.Note(7, 27, 0);
       },
       {kG, kB, kG}},
      {"Fine without a jump taken is passed",
       [](PlayerTest& t) {
         t.Note(3, 25, 0);
         t.Bar(4, 0, 244);
         t.Note(5, 23, 0);
       },
       {kG, kB}},
      {"the bar-repeat sign plays the previous bar again once",
       [](PlayerTest& t) {
         t.Note(3, 22, 0);
         t.Bar(4, 0);
         t.Note(5, 25, 0);
         t.Bar(6, 0);
         t.Put(7, 23, 0, 96);
         t.Bar(8, 0);
         t.Note(9, 27, 0);
       },
       {kC5, kG, kG, kE}},
      {"the return to the start is taken once",
       [](PlayerTest& t) {
         t.Quarters(0, {25, 23});
         t.Bar(5, 0, 243);
         t.Note(6, 27, 0);
       },
       {kG, kB, kG, kB, kE}},
  };
  for (const WalkCase& k : cases) {
    SetUp();
    k.build(*this);
    Play();
    RunToEnd();
    EXPECT_EQ(SoundedKeys(), k.keys) << k.name;
    EXPECT_FALSE(PlayerRunning()) << k.name;
  }
}

// A note tied from the chord before sounds as part of it: its own entry is
// a note-on of velocity 0 and it gets no note-off.
TEST_F(PlayerTest, TiedContinuationIsANoteOnOfVelocityZero) {
  Note(3, 25, 0).文本串 = WriteArcLabel(kTieStartMark, 1);
  Note(4, 25, 0).文本串 = WriteArcLabel(kTieEndMark, 1);
  Play();
  RunToEnd();
  EXPECT_EQ(NoteMessages(), (std::vector<RecordingMidiOut::Entry>{
                                {1000, NoteOn(0, kG, 100)}, {1876, NoteOn(0, kG, 0)}, {2000, NoteOn(0, kG, 0)}}));
}

TEST_F(PlayerTest, SpeedChangeChangesTheRateWithoutAJump) {
  Quarters(0, {25, 25, 25, 25, 25, 25});
  Play();
  RunFor(700);  // to 1700: the second chord started at 1500
  PlaySpeed = 8;
  WakePlayer();
  RunToEnd();
  std::vector<int64_t> starts;
  for (const auto& s : Sounded()) starts.push_back(s.first);
  EXPECT_EQ(starts, (std::vector<int64_t>{1000, 1500, 1850, 2100, 2350, 2600}));
}

TEST_F(PlayerTest, PauseAndResumeGoOnWithTheNextChord) {
  Quarters(0, {25, 23, 27, 22});
  Play();
  RunFor(700);  // to 1700
  PauseFor(60000);
  EXPECT_EQ(Sounded().size(), 2u);
  Resume();
  RunFor(299);
  EXPECT_EQ(Sounded().size(), 2u);  // nothing before the next chord's time
  RunToEnd();
  using P = std::pair<int64_t, int>;
  EXPECT_EQ(Sounded(), (std::vector<P>{{1000, kG}, {1500, kB}, {62000, kE}, {62500, kC5}}));
}

// Resuming compiles the score again; the repeats, jumps and voltas already
// taken stay taken, and a Fine after the D.C. still ends.
TEST_F(PlayerTest, ResumeKeepsWhatTheWalkHasTaken) {
  struct ResumeCase {
    const char* name;
    std::function<void(PlayerTest&)> build;
    int64_t pauseAt;  // ms after the start
    std::vector<int> keys;
  } cases[] = {
      {"repeat",
       [](PlayerTest& t) {
         t.Bar(3, 0, 241);
         t.Note(4, 25, 0);
         t.Note(5, 23, 0);
         t.Bar(6, 0, 242);
         t.Note(7, 27, 0);
       },
       1700, {kG, kB, kG, kB, kE}},
      {"D.C. and Fine",
       [](PlayerTest& t) {
         t.Note(3, 25, 0);
         t.Bar(4, 0, 244);
         t.Note(5, 23, 0);
         t.Bar(6, 0, 246);
         t.Note(7, 27, 0);
       },
       1200, {kG, kB, kG}},
      {"volta",
       [](PlayerTest& t) {
         t.Bar(3, 0, 241);
         t.Note(4, 25, 0);
         t.Put(5, 16, 0, 34).文本串 = "1.";
         t.Note(5, 27, 0);
         t.Bar(6, 0, 242);
         t.Put(7, 16, 0, 35);
         t.Note(8, 23, 0);
       },
       1200, {kG, kE, kG, kB}},
  };
  for (const ResumeCase& k : cases) {
    SetUp();
    k.build(*this);
    Play();
    RunFor(k.pauseAt);
    PauseFor(5000);
    Resume();
    RunToEnd();
    EXPECT_EQ(SoundedKeys(), k.keys) << k.name;
  }
}

TEST_F(PlayerTest, StartLineBoxChoosesTheSystem) {
  Sz(451) = 2;
  Sz(62) = 7;
  BuildInitialChangeMark();
  Note(3, 22, 0);  // system 1
  Note(3, 25, 4);  // system 3, part 1
  Note(3, 27, 5);  // system 3, part 2
  WindowHooks.PlayStartLine = [] { return std::string("5"); };
  ResetPlayer();
  EXPECT_EQ(PlayParts(1).Walk.SystemLine, 4);
  EXPECT_EQ(PlayParts(2).Walk.SystemLine, 4);
  Play();
  RunToEnd();
  auto keys = SoundedKeys();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{kE, kG}));

  for (const char* text : {"", "abc", "1"}) {
    SetUp();
    Sz(451) = 2;
    WindowHooks.PlayStartLine = [text] { return std::string(text); };
    ResetPlayer();
    EXPECT_EQ(PlayParts(1).Walk.SystemLine, 0) << text;
  }
  Sz(451) = 1;
  WindowHooks.PlayStartLine = [] { return std::string(); };
  ResetPlayer();
  EXPECT_EQ(PlayParts(1).Walk.SystemLine, -1);
}

// Parts start their chords together; a part with an empty stretch holds the
// others only until it has walked on.
TEST_F(PlayerTest, PartsKeepTogether) {
  Sz(451) = 2;
  Sz(62) = 3;
  BuildInitialChangeMark();
  Note(3, 25, 0, 6);  // a half note
  Note(5, 23, 0);
  Note(3, 22, 1);
  Note(4, 27, 1);
  Note(40, 28, 1);  // far along the line, after a long empty stretch
  Play();
  RunToEnd();
  using P = std::pair<int64_t, int>;
  std::vector<P> sounded = Sounded();
  std::sort(sounded.begin(), sounded.end());
  EXPECT_EQ(sounded, (std::vector<P>{{1000, kG}, {1000, kC5}, {1500, kE}, {2000, kD}, {2000, kB}}));
}

// With fewer than 16 voices a melodic voice 9 gets a channel of its own.
TEST_F(PlayerTest, MelodicVoiceNineKeepsOffThePercussionChannel) {
  Sz(451) = 10;
  Sz(62) = 9;
  BuildInitialChangeMark();
  Note(3, 25, 9);
  Play();
  RunToEnd();
  ASSERT_FALSE(NoteMessages().empty());
  EXPECT_EQ(NoteMessages().front().message, NoteOn(10, kG, 100));
}

// Nothing but notes goes out as note messages: no bar cell, no change-mark
// marker; a change mark sends its programs when its bar's chord starts.
TEST_F(PlayerTest, OnlyNotesAreSentAndChangeMarksSendPrograms) {
  ChangeMark& mark = ChangeMarkTable(2) = ChangeMarkTable(0);
  mark.Instrument[0] = 40;
  Quarters(0, {25, 25, 25, 25});
  Bar(7, 0);
  Note(8, 25, 0);
  Bar(9, 0);  // bar 2, a short one: its bar-check flag is 1
  Note(10, 23, 0);
  Note(10, 27, 0);
  Play();
  RunToEnd();
  EXPECT_EQ(Cells(9, 45, 0).Velocity, 1);
  std::map<uint32_t, int> count;
  bool programAfterBar = false;
  for (const auto& e : rec->messages) {
    EXPECT_NE(e.message, 1u);
    const uint32_t status = e.message & 0xF0;
    EXPECT_TRUE(status == 0x90 || status == 0xC0) << std::hex << e.message;
    if (status == 0x90) {
      EXPECT_NE((e.message >> 8) & 0x7F, 0u) << "a note-on for key 0";
      ++count[e.message];
    }
    if (e.message == static_cast<uint32_t>(40 * 256 + 0xC0) && e.timeMs == 3500) programAfterBar = true;
  }
  EXPECT_TRUE(programAfterBar);
  EXPECT_EQ(count[NoteOn(0, kG, 0)], 5);  // each note-off once
  EXPECT_EQ(count[NoteOn(0, kB, 0)], 1);
  EXPECT_EQ(count[NoteOn(0, kE, 0)], 1);
}

// When each sound ends: every note of a chord gets its note-off, at its
// start plus its sounding length (a quarter at 120 sounds 437.5 ms, the
// first clock tick after it), when the chord after it applies a change mark,
// under a slur (the sound lasts to the next start; at 90 a quarter is
// 666.67 ms and its sound, a whole number of them, 667: the note-off then
// comes when the next chord starts) and when one part ends before another.
struct NoteOffCase {
  const char* name;
  std::function<void(PlayerTest&)> build;
  std::vector<std::pair<int64_t, int>> ends;  // (time, key), in order of both
};

TEST_F(PlayerTest, EverySoundEndsAtItsTime) {
  const NoteOffCase cases[] = {
      {"a change mark at the bar before a chord",
       [](PlayerTest& t) {
         ChangeMark& mark = ChangeMarkTable(2) = ChangeMarkTable(0);
         mark.Instrument[0] = 40;
         t.Note(3, 25, 0);
         t.Bar(4, 0);
         t.Note(5, 23, 0);
         t.Bar(6, 0);  // bar 2: the change mark
         t.Note(7, 27, 0);
         t.Note(7, 22, 0);
         t.Note(8, 28, 0, 6);  // a half note
       },
       {{1438, kG}, {1938, kB}, {2438, kE}, {2438, kC5}, {3375, kD}}},
      {"a slur at 90",
       [](PlayerTest& t) {
         t.Settings(90);
         t.Note(3, 25, 0).文本串 = WriteArcLabel(kSlurStartMark, 1);
         t.Note(4, 23, 0);
         t.Note(4, 28, 0);
         t.Note(5, 27, 0).文本串 = WriteArcLabel(kSlurEndMark, 1);
         t.Note(6, 22, 0);
         t.Note(6, 25, 0);
       },
       {{1667, kG}, {2334, kD}, {2334, kB}, {3001, kE}, {3584, kG}, {3584, kC5}}},
      {"one part ends before the other",
       [](PlayerTest& t) {
         Sz(451) = 2;
         BuildInitialChangeMark();
         t.Note(3, 25, 0);
         t.Note(3, 23, 0);
         t.Quarters(1, {27, 22, 28});
       },
       {{1438, kE}, {1438, kG}, {1438, kB}, {1938, kC5}, {2438, kD}}},
  };
  for (const NoteOffCase& k : cases) {
    SetUp();
    k.build(*this);
    Play();
    RunToEnd();
    std::vector<std::pair<int64_t, int>> ends;
    for (const auto& e : NoteMessages())
      if ((e.message >> 16) == 0) ends.push_back({e.timeMs, static_cast<int>((e.message >> 8) & 0x7F)});
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, k.ends) << k.name;
    EXPECT_FALSE(PlayerRunning()) << k.name;
  }
}

// The player ends each sound itself when its time has come, not only
// through the messages it hands ahead to the note sender: with the sender's
// waiting messages dropped while a chord sounds, the chord's note-offs still
// go out at their time, not later with the next chord.
TEST_F(PlayerTest, ASoundEndsWithoutTheSendersWaitingMessages) {
  Note(3, 25, 0);
  Note(3, 23, 0);
  Note(4, 27, 0);
  Play();
  RunFor(100);
  NoteSenderStop();
  RunToEnd();
  EXPECT_EQ(NoteMessages(), (std::vector<RecordingMidiOut::Entry>{{1000, NoteOn(0, kB, 100)},
                                                                   {1000, NoteOn(0, kG, 100)},
                                                                   {1438, NoteOn(0, kB, 0)},
                                                                   {1438, NoteOn(0, kG, 0)},
                                                                   {1500, NoteOn(0, kE, 100)},
                                                                   {1938, NoteOn(0, kE, 0)}}));
}

// A tied chain sounds once, at the velocity of its loudest note, whichever
// place that note has in the chain. The beats are of different strengths
// (100, 60, 110, 40), so the notes of a chain differ.
TEST_F(PlayerTest, ATiedChainSoundsAtItsLoudestNote) {
  struct Case {
    const char* name;
    std::vector<int> columns;  // the chain's notes (G), quarters; C5 fills the beats before
    int64_t start;
    int velocity;
  } cases[] = {
      {"from a weak beat into a strong one", {4, 5}, 1500, 110},
      {"from a strong beat into a weak one", {3, 4}, 1000, 100},
      {"three notes, the loudest in the middle", {4, 5, 6}, 1500, 110},
  };
  for (const Case& c : cases) {
    SetUp();
    const int strengths[] = {100, 60, 110, 40};
    for (int k = 0; k < 4; ++k) Sz(320 + k) = static_cast<Single>(strengths[k]);
    BuildInitialChangeMark();
    for (int column = 3; column < c.columns.front(); ++column) Note(column, 22, 0);
    for (size_t i = 0; i < c.columns.size(); ++i) {
      std::string label;
      if (i > 0) label += WriteArcLabel(kTieEndMark, static_cast<int>(i));
      if (i + 1 < c.columns.size()) label += WriteArcLabel(kTieStartMark, static_cast<int>(i + 1));
      Note(c.columns[i], 25, 0).文本串 = label;
    }
    Play();
    RunToEnd();
    std::vector<std::pair<int64_t, uint32_t>> g;
    for (const auto& e : NoteMessages())
      if (static_cast<int>((e.message >> 8) & 0x7F) == kG && (e.message >> 16) != 0) g.push_back({e.timeMs, e.message});
    EXPECT_EQ(g, (std::vector<std::pair<int64_t, uint32_t>>{{c.start, NoteOn(0, kG, c.velocity)}})) << c.name;
  }
}

TEST_F(PlayerTest, ScoreWithoutNotesEndsAtOnce) {
  Sz(62) = 400;
  Cells.ResizeLines(420);
  Play();
  RunFor(5);
  EXPECT_FALSE(PlayerRunning());
  EXPECT_EQ(Sz(kPlayState), 1);
  EXPECT_TRUE(Sounded().empty());
}

// The note sender sends each message once, at its time, in order; a newer
// plan replaces the waiting messages, and a stop drops them.
TEST_F(PlayerTest, NoteSenderSendsEachMessageOnceAtItsTime) {
  NoteSenderSchedule({{1020, 1, NoteOn(0, 60, 90), 5}, {1010, 2, NoteOn(0, 62, 90), 5},
                      {1020, 3, NoteOn(0, 64, 0), 1}});
  now_ = 1015;
  NoteSenderPump(1015);
  NoteSenderSendNow({1010, 2, NoteOn(0, 62, 90), 5});  // already sent: nothing
  NoteSenderSchedule({{1020, 1, NoteOn(0, 60, 90), 5}, {1030, 4, NoteOn(0, 65, 90), 5},
                      {1010, 2, NoteOn(0, 62, 90), 5}});
  now_ = 1020;
  NoteSenderPump(1020);
  NoteSenderStop();
  now_ = 1040;
  NoteSenderPump(1040);
  EXPECT_EQ(rec->messages,
            (std::vector<RecordingMidiOut::Entry>{{1015, NoteOn(0, 62, 90)}, {1020, NoteOn(0, 60, 90)}}));
}

}  // namespace
