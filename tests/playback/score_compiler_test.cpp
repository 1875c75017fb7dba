// The compiler: sounding values of note cells, the bar check, the repeat map.
#include <functional>
#include <string>
#include <vector>

#include "model/pitch_tables.h"
#include "model/arc_labels.h"
#include "model/line_map.h"
#include "model/line_settings_state.h"
#include "notation/grid_upkeep.h"
#include "playback/bar_fields.h"
#include "playback_fixture.h"

namespace {

class CompilerTest : public PlaybackTest {};

struct TimingCase {
  const char* name;
  std::function<void(CompilerTest&)> build;
  int column;  // the note checked, on line 0, in the row given
  int row;
  float duration;
  int soundLength;
  int velocity;  // -1: not checked
};

// Timing and velocity of single notes; every score has one part on line 0.
TEST_F(CompilerTest, NoteTiming) {
  const TimingCase cases[] = {
      {"quarter digit at 120", [](CompilerTest& t) { t.Digit(3, 0, 1); }, 3, 23, 500, 438, 100},
      {"triplet eighth at 120",
       [](CompilerTest& t) {
         ScoreCell& c = t.Digit(3, 0, 1, 24);
         c.文本串 = "357头";
         c.yingl = 3;
       },
       3, 23, 500.0f / 3, 146, 100},
      {"dotted quarter staff note at 60",
       [](CompilerTest& t) {
         t.Settings(60);
         t.Note(3, 25, 0).附点音符 = 1;
       },
       3, 25, 1500, 1312, 100},
      {"whole rest in 3/4 at 60",
       [](CompilerTest& t) {
         t.Settings(60, 3);
         t.Note(3, 23, 0, 3, 0, true);
       },
       3, 23, 3000, 2625, 0},
      {"whole note in 3/4 at 60",
       [](CompilerTest& t) {
         t.Settings(60, 3);
         t.Note(3, 25, 0, 3);
       },
       3, 25, 4000, 3500, 100},
      {"staccato quarter at 120",
       [](CompilerTest& t) {
         t.Put(3, 20, 0, 103);
         t.Note(4, 25, 0);
       },
       4, 25, 500, 188, 100},
      {"accent with full strength and volume",
       [](CompilerTest& t) {
         Sz(320) = 120;
         t.Settings(120);
         t.Put(3, 20, 0, 100);
         t.Note(4, 25, 0);
       },
       4, 25, 500, 438, 127},
      {"tuplet count outside 2..7 plays untupleted",
       [](CompilerTest& t) {
         ScoreCell& c = t.Digit(3, 0, 1, 24);
         c.文本串 = "357头";
         c.yingl = 9;
       },
       3, 23, 250, 219, 100},
      {"fermata on a triplet note",
       [](CompilerTest& t) {
         t.Put(3, 20, 0, 141);
         ScoreCell& c = t.Note(3, 25, 0, 24);
         c.文本串 = WriteArcLabel(kTupletStartMark, 1);
         c.yingl = 3;
       },
       3, 25, 250, 219, 100},
  };
  for (const TimingCase& k : cases) {
    SetUp();
    k.build(*this);
    CompileScore();
    const ScoreCell& cell = Cells(k.column, k.row, 0);
    EXPECT_FLOAT_EQ(cell.Duration, k.duration) << k.name;
    EXPECT_EQ(cell.SoundLength, k.soundLength) << k.name;
    if (k.velocity >= 0) EXPECT_EQ(cell.Velocity, k.velocity) << k.name;
  }
}

TEST_F(CompilerTest, TripletEighthsAdvanceOneBeatAndAnAccentLastsOneNote) {
  Sz(62) = 0;  // one line: the state after the compile is that after its notes
  for (int c = 3; c <= 5; ++c) {
    ScoreCell& d = Digit(c, 0, 1, 24);
    d.yingl = 3;
    if (c == 3) d.文本串 = "357头";
    if (c == 5) d.文本串 = "357尾";
  }
  CompileScore();
  EXPECT_FLOAT_EQ(PlaybackCompiler.State.NoteUnit, 12);
  EXPECT_NEAR(PlaybackCompiler.State.BeatPosition, 1.0, 1e-5);

  SetUp();
  Sz(320) = Sz(321) = 120;
  Settings(120);
  Put(3, 20, 0, 100);
  Note(4, 25, 0);
  Note(5, 25, 0);
  CompileScore();
  EXPECT_EQ(Cells(4, 25, 0).Velocity, 127);  // 120 x 120 x 1.1 / 120 = 132
  EXPECT_EQ(Cells(5, 25, 0).Velocity, 120);
  EXPECT_EQ(Sz(400), 1);
}

TEST_F(CompilerTest, TiesSumIntoTheFirstNote) {
  Settings(60);
  Note(3, 25, 0).文本串 = WriteArcLabel(kTieStartMark, 1);
  Note(4, 25, 0, 6).文本串 = WriteArcLabel(kTieEndMark, 1);
  CompileScore();
  EXPECT_FLOAT_EQ(Cells(3, 25, 0).Duration, 3000);
  EXPECT_EQ(Cells(3, 25, 0).SoundLength, 2625);
  EXPECT_EQ(Cells(3, 25, 0).Velocity, 100);
  EXPECT_FLOAT_EQ(Cells(4, 25, 0).Duration, 0);
  EXPECT_EQ(Cells(4, 25, 0).SoundLength, 0);
  EXPECT_EQ(Cells(4, 25, 0).Velocity, 0);
}

// A chain A-B-C: B carries a tie end and a tie start; the chain sounds as
// one note of the three lengths.
TEST_F(CompilerTest, ChainOfTiesSoundsAsOneNote) {
  Settings(60);
  Note(3, 25, 0).文本串 = WriteArcLabel(kTieStartMark, 1);
  Note(4, 25, 0).文本串 = WriteArcLabel(kTieEndMark, 1) + WriteArcLabel(kTieStartMark, 2);
  Note(5, 25, 0).文本串 = WriteArcLabel(kTieEndMark, 2);
  CompileScore();
  EXPECT_FLOAT_EQ(Cells(3, 25, 0).Duration, 3000);
  EXPECT_EQ(Cells(3, 25, 0).SoundLength, 2625);
  for (int c : {4, 5}) {
    EXPECT_FLOAT_EQ(Cells(c, 25, 0).Duration, 0) << c;
    EXPECT_EQ(Cells(c, 25, 0).SoundLength, 0) << c;
    EXPECT_EQ(Cells(c, 25, 0).Velocity, 0) << c;
  }
}

// Five tied whole notes at tempo 30 sound 35 seconds: far beyond 16 bits.
TEST_F(CompilerTest, LongTiesKeepTheirWholeLength) {
  Settings(30);
  for (int c = 3; c <= 7; ++c) {
    std::string text;
    if (c > 3) text += WriteArcLabel(kTieEndMark, c - 3);
    if (c < 7) text += WriteArcLabel(kTieStartMark, c - 2);
    Note(c, 25, 0, 3).文本串 = text;
  }
  CompileScore();
  EXPECT_FLOAT_EQ(Cells(3, 25, 0).Duration, 40000);
  EXPECT_EQ(Cells(3, 25, 0).SoundLength, 35000);
}

TEST_F(CompilerTest, DigitPitches) {
  struct PitchCase {
    const char* name;
    int degree;
    int markAbove;  // code in the cell above, 0 none
    int octaveBase;
    int key;
  } cases[] = {
      {"do", 1, 0, 0, 60},       {"ti", 64, 0, 0, 71},     {"do, octave up", 1, 60, 0, 72},
      {"do, three down", 1, 63, 0, 24}, {"la, high", 32, 58, 3, 127},
  };
  for (const PitchCase& k : cases) {
    SetUp();
    Sz(380) = static_cast<Single>(k.octaveBase);
    BuildInitialChangeMark();
    Digit(3, 0, k.degree);
    if (k.markAbove) Put(3, 22, 0, k.markAbove);
    CompileScore();
    EXPECT_EQ(Cells(3, 23, 0).MidiKey, k.key) << k.name;
  }
}

// The digits 1..7 of line 0 from column 3 on, as each compiler keys them.
std::vector<int> ScaleKeys(void (*compile)()) {
  compile();
  std::vector<int> keys;
  for (int c = 3; c <= 9; ++c) keys.push_back(Cells(c, 23, 0).MidiKey);
  return keys;
}

std::vector<int> MajorScaleFrom(int tonic) {
  std::vector<int> keys;
  for (int step : {0, 2, 4, 5, 7, 9, 11}) keys.push_back(tonic + step);
  return keys;
}

// A digit's do is the tonic of the key its line shows, whatever the clef: a
// key signature beyond seven counts as seven, as it is drawn; a percussion
// voice and a digit without a degree (which takes its step from its row and
// the clef code) sound as they always did.
TEST_F(CompilerTest, DigitsCountFromTheTonicOfTheLinesKey) {
  struct TonicCase {
    const char* name;
    int clef, key;
    bool percussion;
    int doKey;
  } const cases[] = {
      {"treble, no key", 0, 0, false, 60},   {"treble, two sharps", 0, 2, false, 62},
      {"treble, three flats", 0, -3, false, 63}, {"bass, no key", 2, 0, false, 60},
      {"alto, one flat", 1, -1, false, 65},  {"tenor, five sharps", 4, 5, false, 59},
      {"nine sharps", 0, 9, false, 61},      {"percussion, two sharps", 0, 2, true, 60},
  };
  for (const TonicCase& k : cases) {
    SetUp();
    if (k.percussion) {
      Sz(700) = 1;
      BuildInitialChangeMark();
    }
    LineStart(0, k.clef, k.key);
    for (int d = 0; d < 7; ++d) Digit(3 + d, 0, 1 << d);
    Digit(10, 0, 0);  // no degree: the row fallback
    EXPECT_EQ(ScaleKeys(CompileScore), MajorScaleFrom(k.doKey)) << k.name;
    EXPECT_EQ(ScaleKeys(CompileScoreForMidi), MajorScaleFrom(k.doKey)) << k.name;
    // Row 23 under the clef code: step (clef - 2 + 23) mod 7 above 59 + clef - 2.
    const int a = (k.clef + 21) % 7;
    EXPECT_EQ(Cells(10, 23, 0).MidiKey, 59 + 2 * a - (a >= 3 ? 1 : 0) + (k.percussion ? 0 : k.clef - 2)) << k.name;
  }
}

// Lines whose start cell holds a key code beside its key signature (as the
// MIDI reader's key and the older-score converter write it) sound in every
// one of the fifteen keys exactly as they always did: "1" is the key code's
// tonic.
TEST_F(CompilerTest, DigitsOfLinesWrittenWithAKeyCodeKeepTheirKeys) {
  struct KeyCase {
    int key;
    int doKey;
  } const cases[] = {
      {-7, 59}, {-6, 66}, {-5, 61}, {-4, 68}, {-3, 63}, {-2, 58}, {-1, 65}, {0, 60},
      {1, 67},  {2, 62},  {3, 69},  {4, 64},  {5, 59},  {6, 66},  {7, 61},
  };
  for (const KeyCase& k : cases) {
    SetUp();
    const int code = MidiKeyToText(k.key, 0);
    Cells(FirstColumn, 5, 0).升降记号 = static_cast<int16_t>(k.key);
    ASSERT_EQ(code - 2, k.doKey - 60) << k.key;
    for (int d = 0; d < 7; ++d) Digit(3 + d, 0, 1 << d);
    EXPECT_EQ(ScaleKeys(CompileScore), MajorScaleFrom(k.doKey)) << k.key;
    EXPECT_EQ(ScaleKeys(CompileScoreForMidi), MajorScaleFrom(k.doKey)) << k.key;
  }
}

// A plain staff note sounds the row's pitch under the line's clef and key; a
// bar accidental replaces the key's alteration of its row.
TEST_F(CompilerTest, StaffPitches) {
  struct StaffCase {
    const char* name;
    int clef, key, row, accidental, expected;  // expected -1: RowToPitch
  } cases[] = {
      {"B in treble", 0, 0, 23, 0, -1},           {"C in bass", 2, 0, 22, 0, -1},
      {"F in G major", 0, 1, 26, 0, 66},          {"F natural in G major", 0, 1, 26, 3, 65},
      {"F sharp in G major", 0, 1, 26, 1, 66},    {"B flat in F major", 0, -1, 23, -1, 70},
      {"B natural in F major", 0, -1, 23, 3, 71}, {"E in D major, sharp", 0, 2, 27, 1, 65},
      {"alto, A", 1, 0, 25, 0, -1},               {"tenor, two flats", 4, -2, 20, 0, -1},
      // The last flat of every flat key, on its row of the treble staff.
      {"B in F major", 0, -1, 23, 0, 70},         {"E in B flat major", 0, -2, 27, 0, 63},
      {"A in E flat major", 0, -3, 24, 0, 68},    {"D in A flat major", 0, -4, 21, 0, 73},
      {"G in D flat major", 0, -5, 25, 0, 66},    {"C in G flat major", 0, -6, 22, 0, 71},
      {"F in C flat major", 0, -7, 26, 0, 64},    {"A in B flat major", 0, -2, 24, 0, 69},
  };
  for (const StaffCase& k : cases) {
    SetUp();
    LineStart(0, k.clef, k.key);
    Note(4, k.row, 0).升降记号 = static_cast<int16_t>(k.accidental);
    CompileScore();
    const int expected = k.expected >= 0 ? k.expected : RowToPitch(k.clef, k.key, k.row, 0);
    EXPECT_EQ(Cells(4, k.row, 0).MidiKey, expected) << k.name;
  }
}

// The bar check in 4/4 counts a bar's whole beats: the position wraps at
// the bar length for the beat strengths, but a bar of 5 beats is not one of
// 1, and a bar of 8 (or 12) is not one of 4.
TEST_F(CompilerTest, BarCheckFlags) {
  const int beats[] = {4, 4, 3, 5, 8, 4, 12, 4};
  const int flags[] = {0, 0, 1, 1, 1, 0, 1, 0};
  int column = 3;
  for (int b = 0; b < 8; ++b) {
    for (int i = 0; i < beats[b]; ++i) Note(column++, 25, 0);
    Bar(column++, 0);
  }
  ASSERT_LT(column, ColumnsPerRow);
  CompileScore();
  int bar = 0;
  for (int c = 3; c < column; ++c)
    if (Cells(c, 45, 0).符号类别 == 4) {
      EXPECT_EQ(Cells(c, 45, 0).Velocity, flags[bar]) << "bar " << bar;
      ++bar;
    }
  EXPECT_EQ(bar, 8);
}

// The first bar of a part: a short one that holds notes is an upbeat; a full
// one passes; a long one, one of twice the metre and an empty one are wrong.
// A chord counts once, a dot and a digit's own value count. The bar after it
// is checked from its own bar line.
TEST_F(CompilerTest, TheFirstBarIsAnUpbeatOnlyWhenItIsShort) {
  struct Case {
    const char* name;
    int beats, unit;
    std::vector<int> values;  // note-value codes of the first bar, one column each
    int flag;
  } const cases[] = {
      {"one-beat upbeat", 4, 4, {12}, 0},
      {"three-beat upbeat", 4, 4, {12, 12, 12}, 0},
      {"full bar", 4, 4, {12, 12, 12, 12}, 0},
      {"a beat too long", 4, 4, {12, 12, 12, 12, 12}, 1},
      {"twice the metre", 4, 4, {12, 12, 12, 12, 12, 12, 12, 12}, 1},
      {"empty", 4, 4, {}, 1},
      {"3/4, an eighth too long", 3, 4, {12, 12, 12, 24}, 1},
      {"3/4, an eighth short", 3, 4, {12, 12, 24}, 0},
      {"3/4, a whole note", 3, 4, {3}, 1},
      {"6/8, six eighths", 6, 8, {24, 24, 24, 24, 24, 24}, 0},
      {"6/8, seven eighths", 6, 8, {24, 24, 24, 24, 24, 24, 24}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    Settings(100, k.beats, k.unit);
    int column = 3;
    for (int v : k.values) {
      Note(column, 25, 0, v);
      Note(column, 27, 0, v);  // a chord counts once
      ++column;
    }
    const int first = column++;
    Bar(first, 0);
    for (int i = 0; i < k.beats; ++i) Note(column++, 25, 0, k.unit == 8 ? 24 : 12);
    const int second = column;
    Bar(second, 0);
    CompileScore();
    EXPECT_EQ(Cells(first, 45, 0).Velocity, k.flag);
    EXPECT_EQ(Cells(second, 45, 0).Velocity, 0);
  }
}

// A dotted note, a dot sign after a digit and notes of a chord count in the
// bar as they sound; a bar of 3/4 that holds them to 3.5 beats is wrong
// wherever the extra half beat stands.
TEST_F(CompilerTest, DotsAndChordsCountInTheBarAsTheySound) {
  struct Case {
    const char* name;
    std::function<void(CompilerTest&, int&)> bar;
    int flag;
  } const cases[] = {
      {"dotted half", [](CompilerTest& t, int& c) { t.Note(c++, 25, 0, 6).附点音符 = 1; }, 0},
      {"quarter, dotted half",
       [](CompilerTest& t, int& c) {
         t.Note(c++, 25, 0);
         t.Note(c++, 25, 0, 6).附点音符 = 1;
       },
       1},
      {"dotted quarter, eighth, quarter",
       [](CompilerTest& t, int& c) {
         t.Note(c++, 25, 0).附点音符 = 1;
         t.Note(c++, 25, 0, 24);
         t.Note(c++, 25, 0);
       },
       0},
      {"two quarters and a dotted quarter",
       [](CompilerTest& t, int& c) {
         t.Note(c++, 25, 0);
         t.Note(c++, 25, 0);
         t.Note(c++, 25, 0).附点音符 = 1;
       },
       1},
      {"digit, dot sign, digit eighth, digit",
       [](CompilerTest& t, int& c) {
         t.Digit(c++, 0, 1);
         t.Put(c++, 23, 0, 7);
         t.Digit(c++, 0, 2, 24);
         t.Digit(c++, 0, 4);
       },
       0},
      {"digits of 3.5 beats",
       [](CompilerTest& t, int& c) {
         t.Digit(c++, 0, 1);
         t.Digit(c++, 0, 2, 24);
         t.Digit(c++, 0, 4);
         t.Digit(c++, 0, 8);
       },
       1},
      {"staff note and digit in one column, then two quarters",
       [](CompilerTest& t, int& c) {
         t.Note(c, 25, 0);
         t.Digit(c++, 0, 1);
         t.Note(c++, 25, 0);
         t.Note(c++, 25, 0);
       },
       0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    Settings(100, 3, 4);
    // A full bar first, so that the bar under test is not the part's first.
    int column = 3;
    for (int i = 0; i < 3; ++i) Note(column++, 25, 0);
    Bar(column++, 0);
    k.bar(*this, column);
    Bar(column, 0);
    CompileScore();
    EXPECT_EQ(Cells(column, 45, 0).Velocity, k.flag);
  }
}

TEST_F(CompilerTest, AnUpbeatPassesTheBarCheck) {
  Note(3, 25, 0);  // one beat
  Bar(4, 0);
  for (int c = 5; c <= 8; ++c) Note(c, 25, 0);
  Bar(9, 0);
  CompileScore();
  EXPECT_EQ(Cells(4, 45, 0).Velocity, 0);
  EXPECT_EQ(Cells(9, 45, 0).Velocity, 0);
  // The upbeat is weighted as the bar's last beat.
  EXPECT_EQ(Sz(454), 3);
}

// Starts A, B, ends X, Y: X pairs with B, Y with A.
TEST_F(CompilerTest, NestedRepeatsPairInsideOut) {
  Note(3, 25, 0, 3);
  Bar(4, 0);  // ends the pickup pass
  Bar(6, 0, 241);
  Note(7, 25, 0, 3);
  Bar(8, 0, 241);
  Note(9, 25, 0, 3);
  Bar(10, 0, 242);
  Note(11, 25, 0, 3);
  Bar(12, 0, 242);
  CompileScore();
  const ScoreCell &a = Cells(6, 45, 0), &b = Cells(8, 45, 0), &x = Cells(10, 45, 0), &y = Cells(12, 45, 0);
  EXPECT_EQ(a.yingl, 1);
  EXPECT_EQ(b.yingl, 2);
  EXPECT_EQ(x.yingl, 1);
  EXPECT_EQ(y.yingl, 2);
  EXPECT_EQ(x.音符头, 2);
  EXPECT_EQ(y.音符头, 1);
  EXPECT_EQ(a.音符头, 1);
  EXPECT_EQ(b.音符头, 1);
  EXPECT_EQ(PartStateTable(1, 2, 1, 1).Column, 8);
  EXPECT_EQ(PartStateTable(2, 2, 1, 1).Column, 12);
}

// An end-and-start repeat keeps its pairing numbers apart from its bar
// number and its bar-check flag: its bar's change mark applies and a right
// bar is not marked wrong.
TEST_F(CompilerTest, EndAndStartRepeatKeepsItsBarNumberAndCheck) {
  ChangeMark& mark = ChangeMarkTable(3) = ChangeMarkTable(0);
  mark.Tempo = 60;
  Note(3, 25, 0, 3);
  Bar(4, 0, 4, 1);
  Bar(5, 0, 241, 2);
  Note(6, 25, 0, 3);
  Bar(7, 0, 249, 3);
  Note(8, 25, 0, 3);
  Bar(9, 0, 242, 4);
  CompileScore();
  const ScoreCell& both = Cells(7, 45, 0);
  EXPECT_FLOAT_EQ(both.Duration, 3);
  EXPECT_EQ(both.Velocity, 0);
  EXPECT_EQ(PairedRepeatStart(both), 1);
  EXPECT_EQ(RepeatEndNumber(both), 1);
  EXPECT_EQ(both.yingl, 2);  // the repeat start it opens
  EXPECT_EQ(Cells(9, 45, 0).音符头, 2);
  // The whole note after it was timed at the new tempo.
  EXPECT_FLOAT_EQ(Cells(8, 25, 0).Duration, 4000);
}

TEST_F(CompilerTest, FillModeWritesARestOnlyIntoAnEmptyCellOfTheBar) {
  FillRestsFlag = 1;
  for (int c = 3; c <= 6; ++c) Note(c, 25, 0);
  Bar(7, 0);
  Bar(10, 0);  // empty bar: the rest goes to its middle column, 8, row 23
  Bar(14, 0);  // empty bar whose middle cell of row 23 is taken
  Put(12, 23, 0, 8);
  Bar(15, 0);  // no column between the bar lines
  Bar(27, 0);  // a wide empty bar: the rest in its middle, column 21
  Bar(12, 1);  // the first bar of a line: between the clef and key and the bar line
  CompileScore();
  EXPECT_EQ(Cells(8, 23, 0).符号类别, 5);
  EXPECT_EQ(Cells(8, 23, 0).音符头, 2);
  EXPECT_EQ(Cells(8, 23, 0).增减时线, 3);
  EXPECT_EQ(Cells(8, 46, 0).符号类别, 1);
  EXPECT_EQ(Cells(12, 23, 0).符号类别, 8);
  EXPECT_EQ(Cells(12, 46, 0).符号类别, 1);
  for (int c : {11, 13}) EXPECT_EQ(Cells(c, 23, 0).符号类别, 0) << c;
  EXPECT_EQ(Cells(10, 45, 0).Velocity, 1);
  EXPECT_EQ(Cells(21, 23, 0).音符头, 2);
  EXPECT_EQ(Cells(25, 23, 0).符号类别, 0);
  EXPECT_EQ(Cells(7, 23, 1).音符头, 2);
  FillRestsFlag = 0;
}

// A dot after a note that this compile did not time (a voice the selection
// skipped) changes nothing, even on a line where no note was timed yet.
TEST_F(CompilerTest, DotAfterANoteNotCompiledChangesNothing) {
  ScoreCell& other = Note(3, 25, 0, 12, 1);  // voice 1, skipped below
  other.Duration = 700;
  Put(4, 25, 0, 7);
  Note(3, 22, 0, 12, 0);  // the first staff note of the bar: voice 0
  Note(5, 27, 0, 12, 0);
  CompileScore();
  EXPECT_FLOAT_EQ(Cells(3, 25, 0).Duration, 700);
  EXPECT_EQ(PlaybackCompiler.State.BeatPosition, 2);
}

TEST_F(CompilerTest, DotAfterACompiledNoteLengthensIt) {
  Note(3, 25, 0);
  Put(4, 25, 0, 7);
  Put(5, 25, 0, 7);
  CompileScore();
  EXPECT_FLOAT_EQ(Cells(3, 25, 0).Duration, 875);  // x 1.75 once
  EXPECT_NEAR(PlaybackCompiler.State.BeatPosition, 1.75, 1e-6);
}

// A sharp sign before a digit raises it and digits of the same pitch after
// it in the bar; the next bar and the next compile start afresh.
TEST_F(CompilerTest, RememberedNumberedPitchesLastOneBarAndOneCompile) {
  Put(3, 23, 0, 8);
  Digit(4, 0, 8);
  Digit(5, 0, 8).升降记号 = 1;
  Bar(6, 0);
  Bar(7, 0);
  Digit(8, 0, 8).升降记号 = 1;
  for (int run = 0; run < 2; ++run) {
    CompileScore();
    EXPECT_EQ(Cells(4, 23, 0).MidiKey, 66) << run;
    EXPECT_EQ(Cells(5, 23, 0).MidiKey, 66) << run;
    EXPECT_EQ(Cells(8, 23, 0).MidiKey, 65) << run;
  }
}

TEST_F(CompilerTest, PartsCompileTheirOwnLines) {
  Sz(451) = 4;
  Sz(62) = 11;
  BuildInitialChangeMark();
  for (int line : {2, 6, 10}) Note(3, 25, line);
  Note(3, 25, 3);
  CompileScore();
  for (int line : {2, 6, 10}) EXPECT_FLOAT_EQ(Cells(3, 25, line).Duration, 500) << line;
  for (int part = 1; part <= 4; ++part) {
    EXPECT_EQ(PartStateTable(1, 0, 1, part).Column, FirstColumn);
    EXPECT_EQ(PartStateTable(1, 0, 1, part).Line, part - 1);
    EXPECT_EQ(PartStateTable(10, 1, 1, part).Column, 0);
  }
}

// The beat strengths belong to the beats of the bar, not to the parts:
// deleting a part moves the group kinds, instruments and volumes of the later
// parts up, and leaves the strengths where they are, so the parts that remain
// keep the accents of their beats. Moved with the parts, the strong first
// beat would take the strength of the second.
TEST_F(CompilerTest, BeatStrengthsStayWithTheirBeatsWhenAPartIsDeleted) {
  Sz(451) = 2;
  Sz(62) = 3;
  const Single strengths[] = {120, 60, 90, 30};  // strong, weak, half strong, weak
  for (int k = 0; k < 4; ++k) Sz(320 + k) = strengths[k];
  BuildInitialChangeMark();
  for (int line = 0; line <= 3; ++line)
    for (int beat = 0; beat < 4; ++beat) Note(3 + beat, 25, line);
  CompileScore();
  std::vector<int> before;
  for (int beat = 0; beat < 4; ++beat) before.push_back(Cells(3 + beat, 25, 1).Velocity);
  ASSERT_GT(before[0], before[2]);
  ASSERT_GT(before[2], before[1]);

  BuildLineMap();
  LineSettingsLineInPage = 0;  // the first part goes; part 1 becomes part 0
  DeletePartFromSystems();
  ASSERT_EQ(Sz(451), 1);
  CompileScore();
  for (int beat = 0; beat < 4; ++beat) EXPECT_EQ(Cells(3 + beat, 25, 0).Velocity, before[static_cast<size_t>(beat)]) << beat;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ChangeMarkTable(0).BeatStrength[static_cast<size_t>(k)], strengths[k]) << k;
}

// Cells that a file may hold but the tables cannot take: more repeat signs
// than the map keeps, a bar number beyond the change marks, a column full of
// notes, a line far down, odd codes.
TEST_F(CompilerTest, OddCellsCompileWithoutHarm) {
  Sz(62) = 300;
  Cells.ResizeLines(320);
  Note(3, 25, 0);
  Bar(4, 0);
  int column = 5;
  for (int line = 0; line <= 2; ++line)
    for (int i = 0; i < 26; ++i) {
      const int c = line == 0 ? column + 2 * i : FirstNoteColumn + 2 * i;
      Bar(c, line, 241, 6000 + i);
      Bar(c + 1, line, 242, 70000);
    }
  for (int row = -3; row <= 44; ++row) Note(30, row, 150);
  Put(31, 20, 150, 16).yingl = 200;
  Note(32, 25, 150).文本串 = "357头";
  Put(3, 16, 290, 34).文本串 = "1.";
  Bar(5, 290, 249, 99999);
  ScoreCell& odd = Put(6, 23, 290, 1);
  odd.音符头 = 77;
  EXPECT_NO_THROW(CompileScore());
  EXPECT_FLOAT_EQ(Cells(30, -3, 150).Duration, 500);
}

TEST_F(CompilerTest, NumberedAndStaffNotesOfAColumnAreOneChord) {
  Digit(3, 0, 1);
  Note(3, 25, 0, 24);
  Note(4, 25, 0);
  CompileScore();
  // The column's position after it is that after its last note.
  EXPECT_FLOAT_EQ(PlaybackCompiler.State.BeatPosition, 1.5);
  EXPECT_EQ(Cells(3, 25, 0).Velocity, Cells(3, 23, 0).Velocity);
}

// The export units of the same timing rules.
TEST_F(CompilerTest, ExportTiming) {
  CompilerState& s = ExportCompiler.State;
  // A quarter tied to an eighth: 1000 + 1000 / 2.
  Note(3, 25, 0).文本串 = WriteArcLabel(kTieStartMark, 1);
  Note(4, 25, 0, 24).文本串 = WriteArcLabel(kTieEndMark, 1);
  ComputeStaffTimingMidi(1, 3, 25, 0);
  ComputeStaffTimingMidi(1, 4, 25, 0);
  EXPECT_FLOAT_EQ(Cells(3, 25, 0).Duration, 1500);
  EXPECT_EQ(Cells(3, 25, 0).SoundLength, 7);
  EXPECT_FLOAT_EQ(Cells(4, 25, 0).Duration, 0);

  // A staccato dotted quarter: 1500 and 3 eighths.
  s = CompilerState{};
  s.StaccatoPending = 1;
  Note(6, 25, 0).附点音符 = 1;
  ComputeStaffTimingMidi(1, 6, 25, 0);
  EXPECT_FLOAT_EQ(Cells(6, 25, 0).Duration, 1500);
  EXPECT_EQ(Cells(6, 25, 0).SoundLength, 3);

  // A whole rest in 3/4 keeps 1000 of its whole note and fills the bar.
  s = CompilerState{};
  Sz(412) = 3;
  Note(8, 23, 0, 3, 0, true);
  ComputeStaffTimingMidi(1, 8, 23, 0);
  EXPECT_FLOAT_EQ(Cells(8, 23, 0).Duration, 1000);
  EXPECT_FLOAT_EQ(s.BeatPosition, 0);

  // A sixteenth tied to three whole notes stops at 32000.
  s = CompilerState{};
  Sz(412) = 4;
  Note(10, 27, 0, 48).文本串 = WriteArcLabel(kTieStartMark, 2);
  Note(11, 27, 0, 3).文本串 = WriteArcLabel(kTieEndMark, 2) + WriteArcLabel(kTieStartMark, 3);
  Note(12, 27, 0, 3).文本串 = WriteArcLabel(kTieEndMark, 3) + WriteArcLabel(kTieStartMark, 4);
  Note(13, 27, 0, 3).文本串 = WriteArcLabel(kTieEndMark, 4);
  for (int c = 10; c <= 13; ++c) ComputeStaffTimingMidi(1, c, 27, 0);
  EXPECT_FLOAT_EQ(Cells(10, 27, 0).Duration, 32000);

  // Numbered digits and the length ratio.
  s = CompilerState{};
  Digit(15, 0, 1).附点音符 = 1;
  ComputeDegreeTimingMidi(1, 15, 23, 0);
  EXPECT_FLOAT_EQ(Cells(15, 23, 0).Duration, 1500);
  Note(16, 25, 0, 6);
  Note(17, 25, 0, 12);
  EXPECT_DOUBLE_EQ(NoteLengthRatio(16, 25, 0, 17, 25, 0), 0.5);
}

TEST_F(CompilerTest, EightVaShiftsOnlyTheNextPitchedNote) {
  Put(3, 10, 0, 135);
  Note(3, 22, 0);
  Note(3, 25, 0);
  Note(4, 25, 0);
  CompileScore();
  EXPECT_EQ(Cells(3, 22, 0).MidiKey, 84);
  EXPECT_EQ(Cells(3, 25, 0).MidiKey, 67);
  EXPECT_EQ(Cells(4, 25, 0).MidiKey, 67);
}

TEST_F(CompilerTest, PercussionVoiceTakesItsDrumKey) {
  Sz(700) = 1;
  DrumMap(0, 25) = 38;
  BuildInitialChangeMark();
  Note(3, 25, 0);
  Note(4, 25, 0).升降记号 = 1;
  CompileScore();
  EXPECT_EQ(Cells(3, 25, 0).MidiKey, 38);
  EXPECT_EQ(Cells(4, 25, 0).MidiKey, 39);
}

}  // namespace
