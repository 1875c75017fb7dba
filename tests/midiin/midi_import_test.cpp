// The import from the bytes of a file to the grid: parts, clefs, key,
// programs, note values, bar lines, ties, chords and octave signs, and the
// choices of the import dialog.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "column_counts.h"
#include "import_test_state.h"
#include "midiin/import_grid_writer.h"
#include "midiin/midi_file_reader.h"
#include "midiin/midi_import.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/line_map.h"
#include "model/part_clefs.h"
#include "model/pitch_tables.h"
#include "model/score_tables.h"
#include "model/arc_labels.h"
#include "platform/vb.h"
#include "playback/score_compiler.h"

namespace {

class MidiImportTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetForImport(); }
  void TearDown() override { InstallMidiImportFormHost(nullptr); }
};

int RowOf(int key, int clef = kClefTreble, int sharps = 0) {
  int accidental = 0;
  return PitchToRow(clef, sharps, key, accidental);
}

Bytes OneTrack(const std::vector<TimedEvent>& events, int division = 480) {
  return Cat({Header(0, 1, division), TrackOf(events)});
}

// A note of a one-track file: where it starts and how long it lasts, in
// ticks of 480 a quarter, and its key.
struct TrackNote {
  uint32_t tick, length;
  uint8_t key;
};

// Reads a file of one track that holds `notes`.
bool ReadOneTrack(const std::vector<TrackNote>& notes) {
  std::vector<TimedEvent> e;
  for (const TrackNote& n : notes) AddNote(e, n.tick, n.length, n.key);
  return ReadMidiData(Text(OneTrack(e)));
}

TEST_F(MidiImportTest, FourBarsOfQuarters) {
  std::vector<TimedEvent> e;
  for (uint32_t i = 0; i < 16; ++i) AddNote(e, i * 480, 480, 72);
  ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
  const int row = RowOf(72);
  for (int c : {5, 9, 13, 17, 22, 26, 30, 34, 39, 43, 47, 51}) {
    EXPECT_EQ(Cells(c, row, 0).符号类别, 5) << c;
    EXPECT_EQ(Cells(c, row, 0).增减时线, 12) << c;
  }
  for (int c : {21, 38, 55}) EXPECT_EQ(Cells(c, 45, 0).符号类别, 4) << c;
  EXPECT_EQ(Cells(5, row, 1).符号类别, 5);  // the fourth bar, one system down
  EXPECT_EQ(Cells(21, 45, 1).符号类别, 251);  // the piece's end: a final bar line
  EXPECT_EQ(Cells(6, row, 0).符号类别, 0);
  EXPECT_EQ(Sz(451), 1);
  EXPECT_EQ(Cells(FirstColumn, 5, 0).符号类别, 19);
  EXPECT_EQ(ColumnCountMismatch(), "");
}

// Every key signature of a file is read, but the line-start cell it marks
// is counted once in its column.
TEST_F(MidiImportTest, RepeatedKeySignaturesCountTheLineStartOnce) {
  std::vector<TimedEvent> e;
  e.push_back({0, {0xFF, 0x59, 0x02, 0x01, 0x00}});
  AddNote(e, 0, 480, 72);
  e.push_back({480, {0xFF, 0x59, 0x02, 0x01, 0x00}});
  AddNote(e, 480, 480, 74);
  ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
  EXPECT_EQ(Cells(FirstColumn, 5, 0).符号类别, 19);
  EXPECT_EQ(ColumnCountMismatch(), "");
}

TEST_F(MidiImportTest, TwoPartsTakeAlternateLines) {
  std::vector<TimedEvent> a, b;
  for (uint32_t i = 0; i < 16; ++i) {
    AddNote(a, i * 480, 480, 72);
    AddNote(b, i * 480, 480, 48);
  }
  ASSERT_TRUE(ReadMidiData(Text(Cat({Header(1, 2, 480), TrackOf(a), TrackOf(b)}))));
  EXPECT_EQ(Sz(451), 2);
  EXPECT_EQ(PartClefs(0), kClefTreble);
  EXPECT_EQ(PartClefs(1), kClefBass);
  for (int line : {0, 2}) EXPECT_EQ(Cells(5, RowOf(72), line).符号类别, 5) << line;
  for (int line : {1, 3}) EXPECT_EQ(Cells(5, RowOf(48, kClefBass), line).符号类别, 5) << line;
  EXPECT_EQ(Cells(FirstColumn, 5, 1).音符头, kClefBass);
  EXPECT_EQ(Cells(FirstColumn, 5, 2).音符头, kClefTreble);
}

// A part whose notes reach far below its staff, over a part whose notes
// reach far above its own, gets room between the two staves: on the page,
// the lowest head of the one and the highest of the other stand at least a
// stem, a head and a staff space apart (ten rows); parts that keep near
// their staves keep the plain spacing. Each case: every part's plain note
// and the one note that may reach out (a middle part reaching out both
// ways takes its lowest and highest in turn).
TEST_F(MidiImportTest, StavesCrowdedByAPartsRangeGetRoom) {
  struct Case {
    std::vector<std::vector<uint8_t>> parts;  // plain note, then notes reaching out
    bool spaced;
  };
  const Case cases[] = {{{{76, 67}, {43, 50}}, false},
                        {{{76, 67}, {43, 67}}, false},
                        {{{76, 45}, {43, 50}}, true},
                        {{{76, 43}, {43, 69}}, true},
                        {{{76, 45}, {74, 96, 45}, {43, 69}}, true}};
  for (const Case& k : cases) {
    std::string name;
    for (const auto& part : k.parts) name += std::to_string(part.back()) + " ";
    SCOPED_TRACE(name);
    ResetForImport();
    std::vector<std::vector<TimedEvent>> tracks(k.parts.size());
    for (size_t t = 0; t < k.parts.size(); ++t)
      for (uint32_t i = 0; i < 8; ++i) {
        const std::vector<uint8_t>& part = k.parts[t];
        const size_t reach = i == 5 ? 1 : i == 2 && part.size() > 2 ? 2 : 0;
        AddNote(tracks[t], i * 480, 480, part[reach]);
      }
    Bytes file = Header(1, static_cast<int>(tracks.size()), 480);
    for (const auto& track : tracks) file = Cat({file, TrackOf(track)});
    ASSERT_TRUE(ReadMidiData(Text(file)));
    const int lines = static_cast<int>(k.parts.size());
    std::vector<int> low(static_cast<size_t>(lines), -100), high(static_cast<size_t>(lines), 100);
    for (int line = 0; line < lines; ++line)
      for (int r = kFirstRow; r < kBarRow; ++r)
        for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
          if (Cells.Contains(c, r, line) && Cells.Read(c, r, line).符号类别 == 5) {
            low[static_cast<size_t>(line)] = std::max(low[static_cast<size_t>(line)], r);
            high[static_cast<size_t>(line)] = std::min(high[static_cast<size_t>(line)], r);
          }
    EXPECT_EQ(LineStyleTable(0).ExtraSpacing, 0);
    if (!k.spaced) {
      for (int line = 1; line < lines; ++line) EXPECT_EQ(LineStyleTable(line).ExtraSpacing, 0) << line;
      continue;
    }
    // Where the page puts the heads.
    BuildLineMap();
    ComputeLineHeights();
    for (int line = 1; line < lines; ++line) {
      SCOPED_TRACE(line);
      const double apart = YFromRowLine(high[static_cast<size_t>(line)], line) -
                           YFromRowLine(low[static_cast<size_t>(line - 1)], line - 1);
      EXPECT_GE(apart, 10.0 * RowSpacing);
      if (LineStyleTable(line).ExtraSpacing > 0) {
        EXPECT_EQ(LineStyleTable(line).HasSettings, 1);
        // No more room than it needs.
        EXPECT_LT(apart, 10.0 * RowSpacing + 7 * RowSpacing);
      }
    }
  }
}

TEST_F(MidiImportTest, NoteTiedOverTheBarLine) {
  ASSERT_TRUE(ReadOneTrack({{0, 1440, 72},
                            {1440, 960, 74},  // crosses the bar line by a quarter
                            {2400, 1440, 76}}));
  const int row = RowOf(74);
  EXPECT_EQ(Cells(17, row, 0).文本串, "~延音头~0001~U~-0.00~0.00~-0.00~0.00");
  EXPECT_EQ(Cells(22, row, 0).文本串, "~延音尾~0001~U~-0.00~0.00~-0.00~0.00");
  EXPECT_EQ(Cells(17, row, 0).增减时线, 12);
  EXPECT_EQ(Cells(22, row, 0).增减时线, 12);
  EXPECT_EQ(ArcIdCounter, 1);
}

TEST_F(MidiImportTest, ChordTiedOverTheBarLineGoesOnWhole) {
  ASSERT_TRUE(ReadOneTrack({{0, 1440, 60}, {1440, 960, 64}, {1440, 960, 67}}));
  for (int key : {64, 67}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Cells(17, RowOf(key), 0).文本串.substr(0, 10), "~延音头");
    EXPECT_EQ(Cells(22, RowOf(key), 0).文本串.substr(0, 10), "~延音尾");
    EXPECT_EQ(Cells(22, RowOf(key), 0).符号类别, 5);
  }
  // Each end label names the start of its own row.
  int32_t id = 0, endId = 0;
  std::string dir;
  double a = 0;
  for (int key : {64, 67}) {
    ParseArcLabel(Cells(17, RowOf(key), 0).文本串, kTieStartMark, id, dir, a, a, a, a);
    ParseArcLabel(Cells(22, RowOf(key), 0).文本串, kTieEndMark, endId, dir, a, a, a, a);
    EXPECT_EQ(id, endId) << key;
  }
  EXPECT_EQ(ColumnCountMismatch(), "");
}

// The staff notes of part 0 in the order they are played (column by column
// of each of its lines, top row first) with the key the player compiles
// and the sign written on each; the rest form is left out.
struct WrittenNote {
  int key;
  int sign;
  bool operator==(const WrittenNote&) const = default;
};
std::ostream& operator<<(std::ostream& out, const WrittenNote& n) {
  return out << "{" << n.key << ", " << n.sign << "}";
}

std::vector<WrittenNote> CompiledNotes() {
  CompileScore();
  std::vector<WrittenNote> out;
  const int parts = vb::CLng(Sz(451));
  for (int l = 0; l <= vb::CLng(Sz(62)); l += parts)
    for (int c = FirstColumn; c <= ColumnsPerRow; ++c)
      for (int r = -3; r <= 44; ++r) {
        const ScoreCell& x = std::as_const(Cells)(c, r, l);
        if (x.符号类别 == 5 && x.音符头 == 1) out.push_back({x.MidiKey, x.升降记号});
      }
  return out;
}

// Each note gets the sign that makes it sound at the file's key under the
// key signature and the signs carried in its bar (1 sharp, -1 flat, 3
// natural, -2 double flat); the player compiles that key.
TEST_F(MidiImportTest, NotesSoundAtTheFilesKeysUnderTheSignsOfTheirBar) {
  using W = std::vector<WrittenNote>;
  struct Case {
    const char* what;
    int sharps;
    std::vector<std::pair<uint8_t, uint32_t>> notes;  // key, length
    W written;
  } cases[] = {
      {"no sharps: D C# D E", 0, {{62, 480}, {61, 480}, {62, 480}, {64, 480}},
       {{62, 0}, {61, -1}, {62, 3}, {64, 0}}},
      {"D major: C C# D# C# C D", 2, {{60, 240}, {61, 240}, {63, 240}, {61, 240}, {60, 480}, {62, 480}},
       {{60, 3}, {61, 1}, {63, 1}, {61, 0}, {60, 3}, {62, 3}}},
      {"a sign holds to the bar line only", 0, {{61, 960}, {61, 960}, {61, 960}, {62, 960}},
       {{61, -1}, {61, 0}, {61, -1}, {62, 3}}},
      {"a sign holds in its own octave only", 0, {{61, 480}, {73, 480}, {73, 480}, {61, 480}},
       {{61, -1}, {73, -1}, {73, 0}, {61, 0}}},
      {"seven flats: C major", -7, {{60, 480}, {62, 480}, {64, 480}, {65, 480}, {67, 480}, {59, 480}},
       {{60, 3}, {62, 3}, {64, 0}, {65, 3}, {67, 3}, {59, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TimedEvent> e;
    e.push_back({0, {0xFF, 0x59, 0x02, static_cast<uint8_t>(c.sharps & 0xFF), 0x00}});
    uint32_t t = 0;
    for (const auto& [key, length] : c.notes) AddNote(e, t, length, key), t += length;
    ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
    ASSERT_EQ(ImportKeySharps, c.sharps);
    EXPECT_EQ(CompiledNotes(), c.written);
  }
}

// A key outside the key signature struck twice at one moment (two voices of
// one track on one key) is one note with its sign: the second copy leaves
// the sign of the first standing, so the note and the later notes of its
// row in the bar sound at the file's key, and the next bar writes the sign
// again. Over a sharp, a flat and a natural, in sharp and flat keys.
TEST_F(MidiImportTest, KeyStruckTwiceAtOneMomentKeepsItsSign) {
  using W = std::vector<WrittenNote>;
  struct Case {
    const char* what;
    int sharps;
    uint8_t key, other;  // the doubled key, and a key of the scale beside it
    int sign;
  } cases[] = {
      {"no sharps: E-flat", 0, 63, 67, -1},       {"D major: D-sharp", 2, 63, 66, 1},
      {"D major: C natural", 2, 60, 64, 3},       {"E-flat major: G-flat", -3, 66, 70, -1},
      {"E-flat major: A natural", -3, 69, 65, 3}, {"E major: A-sharp", 4, 70, 68, 1},
      {"A-flat major: D natural", -4, 62, 67, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TimedEvent> e;
    e.push_back({0, {0xFF, 0x59, 0x02, static_cast<uint8_t>(c.sharps & 0xFF), 0x00}});
    // Bar 1: the key twice at once, then alone, another key, the key again;
    // bar 2: the key twice at once, then alone.
    AddNote(e, 0, 480, c.key);
    AddNote(e, 0, 480, c.key);
    AddNote(e, 480, 480, c.key);
    AddNote(e, 960, 480, c.other);
    AddNote(e, 1440, 480, c.key);
    AddNote(e, 1920, 960, c.key);
    AddNote(e, 1920, 960, c.key);
    AddNote(e, 2880, 960, c.key);
    ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
    ASSERT_EQ(ImportKeySharps, c.sharps);
    EXPECT_EQ(CompiledNotes(), (W{{c.key, c.sign}, {c.key, 0}, {c.other, 0}, {c.key, 0}, {c.key, c.sign}, {c.key, 0}}));
    EXPECT_EQ(ColumnCountMismatch(), "");
  }
}

// Two keys of a chord that the key spells on one row (D and D-flat): the
// second is spelled from the row below (C-sharp), and both sound.
TEST_F(MidiImportTest, ChordOfKeysSpelledOnOneRowKeepsBoth) {
  ASSERT_TRUE(ReadOneTrack({{0, 960, 62}, {0, 960, 61}, {960, 960, 62}}));
  EXPECT_EQ(CompiledNotes(), (std::vector<WrittenNote>{{62, 0}, {61, 1}, {62, 0}}));
  EXPECT_EQ(ColumnCountMismatch(), "");
}

// A note as it stands on the page: the letter of its row and its sign
// ("n" natural, "#", "b", "x" double sharp, "bb").
std::string Spelled(int row, int sign) {
  static const char* const kLetters[12] = {"C", "?", "D", "?", "E", "F", "?", "G", "?", "A", "?", "B"};
  const int plain = RowToPitch(kClefTreble, 0, row);
  std::string out = kLetters[((plain % 12) + 12) % 12];
  switch (sign) {
    case 1: return out + "#";
    case -1: return out + "b";
    case 2: return out + "x";
    case -2: return out + "bb";
    case 3: return out + "n";
    default: return out;
  }
}

// Every note of a chord is written, however many share a letter: the second
// of a letter stands on the neighbouring row with the sign that makes it
// sound, on the side that needs the smaller signs; the player compiles
// every key of the file.
TEST_F(MidiImportTest, ChordWithTwoNotesOnOneLetterKeepsEveryNote) {
  struct Case {
    const char* what;
    int sharps;
    std::vector<uint8_t> keys;
    std::vector<std::string> spelled;  // top row first
  } cases[] = {
      {"A major: G G# B", 3, {67, 68, 71}, {"B", "Ab", "Gn"}},
      {"A major: G Ab", 3, {67, 68}, {"Ab", "Gn"}},
      {"A major: G# G, the file's order", 3, {68, 67}, {"Ab", "Gn"}},
      {"no sharps: D Db", 0, {62, 61}, {"D", "C#"}},
      {"four flats: F# G", -4, {66, 67}, {"G", "F#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TimedEvent> e;
    e.push_back({0, {0xFF, 0x59, 0x02, static_cast<uint8_t>(c.sharps & 0xFF), 0x00}});
    for (uint8_t key : c.keys) AddNote(e, 0, 1920, key);
    ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
    std::vector<std::string> spelled;
    std::vector<int> sounding;
    CompileScore();
    // The chord's column (a column after the line start, or two where a
    // sign needs room).
    int column = FirstNoteColumn;
    while (column < ColumnsPerRow && std::as_const(Cells)(column, 46, 0).符号类别 == 0) ++column;
    for (int r = -3; r <= 44; ++r) {
      const ScoreCell& x = std::as_const(Cells)(column, r, 0);
      if (x.符号类别 != 5 || x.音符头 != 1) continue;
      spelled.push_back(Spelled(r, x.升降记号));
      sounding.push_back(x.MidiKey);
    }
    EXPECT_EQ(spelled, c.spelled);
    std::vector<int> want(c.keys.begin(), c.keys.end());
    std::sort(want.begin(), want.end(), std::greater<>());
    EXPECT_EQ(sounding, want);
    EXPECT_EQ(ColumnCountMismatch(), "");
  }
}

// A note outside the key: a natural where the key alters its letter, else
// one sign on the neighbouring letter (flats under a flat key and under none,
// sharps under a sharp key). Each note stands in a bar of its own, so no
// sign is carried to it; it sounds at the file's key.
TEST_F(MidiImportTest, NotesOutsideTheKeyAreSpelledAsMusiciansWriteThem) {
  struct Case {
    int sharps;
    std::vector<uint8_t> keys;
    std::vector<std::string> spelled;
  } cases[] = {
      {-3, {69, 71, 64, 66, 61, 63, 68}, {"An", "Bn", "En", "Gb", "Db", "E", "A"}},
      {-4, {62, 64, 66, 69, 71, 73}, {"Dn", "En", "Gb", "An", "Bn", "D"}},
      {-1, {71, 66, 68, 63}, {"Bn", "Gb", "Ab", "Eb"}},
      {2, {63, 68, 70, 60, 65}, {"D#", "G#", "A#", "Cn", "Fn"}},
      {3, {67, 65, 70, 62}, {"Gn", "Fn", "A#", "D"}},
      {0, {61, 66, 70}, {"Db", "Gb", "Bb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key signature " + std::to_string(c.sharps));
    std::vector<TimedEvent> e;
    e.push_back({0, {0xFF, 0x59, 0x02, static_cast<uint8_t>(c.sharps & 0xFF), 0x00}});
    uint32_t t = 0;
    for (uint8_t key : c.keys) AddNote(e, t, 1920, key), t += 1920;
    ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
    std::vector<std::string> spelled;
    std::vector<int> sounding;
    CompileScore();
    for (int l = 0; l <= vb::CLng(Sz(62)); ++l)
      for (int col = FirstColumn; col <= ColumnsPerRow; ++col)
        for (int r = -3; r <= 44; ++r) {
          const ScoreCell& x = std::as_const(Cells)(col, r, l);
          if (x.符号类别 != 5 || x.音符头 != 1) continue;
          spelled.push_back(Spelled(r, x.升降记号));
          sounding.push_back(x.MidiKey);
        }
    EXPECT_EQ(spelled, c.spelled);
    EXPECT_EQ(sounding, std::vector<int>(c.keys.begin(), c.keys.end()));
  }
}

// Every beam group's last note has its first note in the same bar: an eighth
// tied over the bar line into the first bar of the next line left its group
// open, and the next bar's second eighth closed it, so the beam was drawn
// back to the line start over notes not in it. The bar check regroups the
// bars a bar line closes; the piece's last bar, which none closes, keeps the
// import's groups.
TEST_F(MidiImportTest, BeamGroupsCloseInTheirOwnBar) {
  std::vector<TimedEvent> e;
  uint32_t t = 0;
  for (int i = 0; i < 11; ++i) AddNote(e, t, 480, 72), t += 480;  // bars 1-3 but the last beat
  AddNote(e, t, 240, 74), t += 240;
  AddNote(e, t, 480, 76), t += 480;  // tied into bar 4, the next line's first bar
  AddNote(e, t, 240, 77), t += 240;
  AddNote(e, t, 480, 79);  // the piece ends inside bar 4
  ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
  for (int line : {0, 1}) {
    bool open = false;
    for (int c = FirstColumn; c <= ColumnsPerRow; ++c) {
      if (std::as_const(Cells)(c, 45, line).符号类别 != 0) {
        EXPECT_FALSE(open) << "a group runs over the bar line at column " << c;
        open = false;
      }
      for (int r = -3; r <= 44; ++r) {
        const ScoreCell& x = std::as_const(Cells)(c, r, line);
        if (x.符号类别 != 5) continue;
        if (x.共组合标 == 1) open = true;
        if (x.共组合标 == 3) {
          EXPECT_TRUE(open) << "group end without a start, line " << line << " column " << c;
          open = false;
        }
      }
    }
  }
}

// A note held over three bar lines is one chain of ties: each piece ends the
// tie from the piece before and starts its own, and the player sounds the
// chain once, as long as all its pieces. An altered note held over a bar
// line takes its sign into the next bar.
TEST_F(MidiImportTest, NoteHeldOverBarLinesIsAChainOfTies) {
  ASSERT_TRUE(ReadOneTrack({{0, 960, 67},
                            {960, 6720, 72},   // beat 3 of bar 1 to the end of bar 4
                            {7680, 2880, 66},  // F#: a bar and a half
                            {10560, 960, 67}}));
  const int row = RowOf(72);
  struct Piece { int column, line; std::string end, start; } pieces[] = {
      {13, 0, "", "0001"}, {22, 0, "0001", "0002"}, {39, 0, "0002", "0003"}, {5, 1, "0003", ""}};
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.column);
    const std::string& text = Cells(p.column, row, p.line).文本串;
    std::string expected;
    if (!p.end.empty()) expected += "~延音尾~" + p.end + "~U~-0.00~0.00~-0.00~0.00";
    if (!p.start.empty()) expected += "~延音头~" + p.start + "~U~-0.00~0.00~-0.00~0.00";
    EXPECT_EQ(text, expected);
  }
  CompileScore();
  EXPECT_NE(Cells(13, row, 0).Velocity, 0);
  const float half = Cells(5, RowOf(67), 0).Duration;
  EXPECT_FLOAT_EQ(Cells(13, row, 0).Duration, half * 7);
  for (const Piece& p : {pieces[1], pieces[2], pieces[3]}) {
    EXPECT_EQ(Cells(p.column, row, p.line).Duration, 0) << p.column;
    EXPECT_EQ(Cells(p.column, row, p.line).Velocity, 0) << p.column;
  }
  // F# (written G-flat) from bar 5 into bar 6: its flat is written in both
  // bars, and the G after it in bar 6 takes a natural. Each bar starting
  // with the flat stands a column clear of its bar line.
  const int gRow = RowOf(67);
  std::vector<int> notes;
  for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
    if (std::as_const(Cells)(c, gRow, 1).符号类别 == 5) notes.push_back(c);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(Cells(notes[0], gRow, 1).升降记号, -1);
  EXPECT_EQ(Cells(notes[1], gRow, 1).升降记号, -1);
  EXPECT_EQ(Cells(notes[1], gRow, 1).文本串.substr(0, 10), "~延音尾");
  EXPECT_EQ(Cells(notes[2], gRow, 1).升降记号, 3);
  EXPECT_EQ(Cells(notes[2], gRow, 1).MidiKey, 67);
  for (int c : {notes[0], notes[1]}) {
    EXPECT_EQ(Cells(c - 2, 45, 1).符号类别, 4) << c;
    EXPECT_EQ(Cells(c - 1, 46, 1).符号类别, 0) << c;
  }
  EXPECT_EQ(ColumnCountMismatch(), "");
}

TEST_F(MidiImportTest, ChordInOneColumn) {
  std::vector<TimedEvent> e;
  for (uint8_t key : {60, 64, 67}) AddNote(e, 0, 480, key);
  AddNote(e, 480, 1440, 72);
  ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
  for (int key : {60, 64, 67}) EXPECT_EQ(Cells(5, RowOf(key), 0).增减时线, 12) << key;
  EXPECT_EQ(Cells(5, 46, 0).符号类别, 3);
  EXPECT_EQ(Cells(9, RowOf(72), 0).附点音符, 1);
  EXPECT_EQ(ColumnCountMismatch(), "");
}

TEST_F(MidiImportTest, KeysBeyondTheStaffTakeOctaveSigns) {
  ASSERT_TRUE(ReadOneTrack({{0, 480, 120},    // above the treble staff's rows: an octave lower
                            {480, 480, 122},  // a chord member above them
                            {480, 480, 72},
                            {960, 480, 30},    // below them: an octave higher
                            {1440, 480, 20}}));  // no row even an octave away: a rest
  EXPECT_EQ(RowOf(120), PitchAboveRows);
  EXPECT_EQ(RowOf(30), PitchBelowRows);
  EXPECT_EQ(Cells(5, RowOf(108), 0).符号类别, 5);
  EXPECT_EQ(Cells(5, RowOf(108) - 2, 0).符号类别, 135);
  // Completing the chord leaves its octave sign as it is.
  const int row110 = RowOf(110);
  EXPECT_EQ(Cells(9, row110 - 2, 0).符号类别, 135);
  EXPECT_EQ(Cells(9, row110, 0).符号类别, 5);
  EXPECT_EQ(Cells(9, row110, 0).增减时线, 12);
  EXPECT_EQ(Cells(9, RowOf(72), 0).符号类别, 5);
  EXPECT_EQ(Cells(13, RowOf(42), 0).符号类别, 5);
  EXPECT_EQ(Cells(13, RowOf(42) - 2, 0).符号类别, 137);
  EXPECT_EQ(Cells(17, 23, 0).符号类别, 5);
  EXPECT_EQ(Cells(17, 23, 0).音符头, 2);
  EXPECT_EQ(ColumnCountMismatch(), "");
}

// Every note takes a column of its own, however short; a note with a flag
// of its own leaves the column after it free for the flag.
TEST_F(MidiImportTest, ShortNotesEachTakeAColumn) {
  // Thirty-second notes reach the grid only where quantising left them: set
  // the cleaned list directly and write it.
  MidiDivision = 480;
  ImportNumerator = 4;
  CreateTrackLists(1);
  CurrentNode = TrackList(1);
  for (int32_t length : {60, 60, 60, 60, 30, 480}) {
    AddNoteOnNode(9, 72, 64);
    CurrentNode->时间 = length;
  }
  KeepNoteTracks(1);
  SetupImportParts(MidiImportPartCount);
  WriteTracksToGrid(MidiImportPartCount);
  const int row = RowOf(72);
  for (int c : {5, 7, 9, 11, 13, 15}) EXPECT_EQ(Cells(c, row, 0).符号类别, 5) << c;
  for (int c : {6, 8, 10, 12, 14}) EXPECT_EQ(Cells(c, 46, 0).符号类别, 0) << c;
  EXPECT_EQ(Cells(5, row, 0).增减时线, 96);
  EXPECT_EQ(Cells(13, row, 0).增减时线, 192);
  EXPECT_EQ(ColumnCountMismatch(), "");
}

TEST_F(MidiImportTest, RestAfterNotesOfNoLengthKeepsThem) {
  MidiDivision = 480;
  ImportNumerator = 4;
  CreateTrackLists(1);
  CurrentNode = TrackList(1);
  for (uint8_t key : {71, 72}) {  // 71 stands on the middle line
    AddNoteOnNode(9, key, 64);
    CurrentNode->时间 = 0;
  }
  AddEventNode(8, 72, 64);
  CurrentNode->时间 = 480;
  AddNoteOnNode(9, 74, 64);
  CurrentNode->时间 = 480;
  KeepNoteTracks(1);
  SetupImportParts(MidiImportPartCount);
  WriteTracksToGrid(MidiImportPartCount);
  ASSERT_EQ(RowOf(71), 23);
  EXPECT_EQ(Cells(5, 23, 0).符号类别, 5);
  EXPECT_EQ(Cells(5, 23, 0).音符头, 1);
  EXPECT_EQ(Cells(5, RowOf(72), 0).符号类别, 5);
  EXPECT_EQ(Cells(5, RowOf(72), 0).增减时线, 12);
  EXPECT_EQ(Cells(5, 46, 0).符号类别, 2);
  EXPECT_EQ(Cells(9, RowOf(74), 0).符号类别, 5);
  EXPECT_EQ(ColumnCountMismatch(), "");
}

// Every occupied cell of the score's lines and the first part's program.
std::string GridText() {
  std::string out = "program " + std::to_string(vb::CLng(Sz(360))) + "\n";
  for (const GridPlace& at : Cells.Occupied(0, vb::CLng(Sz(62)), Cells.ColumnLo(), Cells.ColumnHi(), kFirstRow, 46)) {
    const ScoreCell& x = at.Cell;
    if (x.符号类别 == 0) continue;
    out += std::to_string(at.Line) + " " + std::to_string(at.Column) + " " + std::to_string(at.Row) + " code " +
           std::to_string(x.符号类别) + " head " + std::to_string(x.音符头) + " sign " + std::to_string(x.升降记号) +
           " value " + std::to_string(x.增减时线) + " dots " + std::to_string(x.附点音符) + " group " +
           std::to_string(x.共组合标) + " tie " + x.文本串 + "\n";
  }
  return out;
}

// The channel-10 notes of a track that holds a melody as well (the one track
// of a format-0 file) are left out, and the melody is written as it is
// without them: drums before its first note, with its notes, between them,
// released as they start, written before or after the melody's events of a
// tick.
TEST_F(MidiImportTest, DrumsBesideAMelodyInItsTrackLeaveTheMelodyAsItIs) {
  std::vector<TimedEvent> melody = {{0, {0xC0, 73}}, {0, {0xC9, 0}}};
  AddNote(melody, 480, 480, 72);
  AddNote(melody, 960, 240, 74);
  AddNote(melody, 1200, 240, 76);
  AddNote(melody, 1440, 1440, 77);
  AddNote(melody, 2880, 960, 76);
  ASSERT_TRUE(ReadMidiData(Text(OneTrack(melody))));
  const std::string alone = GridText();
  ASSERT_EQ(Sz(360), 73);

  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> strokes;  // onset, length
  } cases[] = {
      {"eighths throughout", {}},
      {"a beat before the melody", {{0, 480}}},
      {"between the notes", {{600, 60}, {1320, 60}, {2000, 200}}},
      {"released as the notes start", {{0, 480}, {480, 480}, {960, 480}, {1440, 1440}, {2880, 960}}},
  };
  for (uint32_t t = 0; t < 3840; t += 240) cases[0].strokes.push_back({t, 240});
  for (const Case& c : cases)
    for (bool drumsFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (drumsFirst ? ", drums written first" : ""));
      std::vector<TimedEvent> drums;
      for (const auto& [onset, length] : c.strokes) {
        AddNote(drums, onset, length, 42, 9);
        AddNote(drums, onset, length, 36, 9);
      }
      std::vector<TimedEvent> both = drumsFirst ? drums : melody;
      both.insert(both.end(), drumsFirst ? melody.begin() : drums.begin(), drumsFirst ? melody.end() : drums.end());
      ASSERT_TRUE(ReadMidiData(Text(OneTrack(both))));
      EXPECT_EQ(MidiFileInfo.DrumNotesLeftOut, static_cast<int32_t>(drums.size() / 2));
      EXPECT_EQ(GridText(), alone);
    }
}

TEST_F(MidiImportTest, KeptTracksPartsAndPrograms) {
  ASSERT_TRUE(ReadMidiData(MidiFixture("conductor_three_tracks.mid")));
  EXPECT_EQ(Sz(451), 2);
  EXPECT_EQ(MidiImportPartCount, 1);
  EXPECT_EQ(Sz(360), 40);
  EXPECT_EQ(Sz(361), 32);
  EXPECT_EQ(ChangeMarkTable(0).Instrument[0], 40);
  EXPECT_EQ(ChangeMarkTable(0).Instrument[1], 32);
  EXPECT_EQ(Sz(700), 0);
  EXPECT_EQ(PartClefs(0), kClefTreble);
  EXPECT_EQ(PartClefs(1), kClefBass);
  EXPECT_EQ(ImportKeySharps, -1);
  EXPECT_EQ(Cells(FirstColumn, 5, 3).升降记号, -1);
  EXPECT_EQ(Sz(299), 120);
  EXPECT_EQ(ChangeMarkTable(0).Tempo, 120);

  ASSERT_TRUE(ReadMidiData(MidiFixture("twenty_tracks.mid")));
  EXPECT_EQ(Sz(451), 16);
  EXPECT_EQ(MidiImportPartCount, 15);
  EXPECT_EQ(Sz(375), 15);
}

// A file with no part is refused; when it holds only percussion tracks the
// message says that these are not imported, when it ends early, that it is
// incomplete.
TEST_F(MidiImportTest, FileWithoutAPartIsRefused) {
  struct Case { std::string file; const char* message; } cases[] = {
      {MidiFixture("drums_only.mid"), "这个MIDI文件只有打击乐音轨（第10通道），打击乐音轨不能调入。"},
      {"not a MIDI file", "不支持的格式"},
      // Cut inside its first track, before any note.
      {MidiFixture("twenty_tracks.mid").substr(0, 22), "这个MIDI文件不完整：文件没有写完就结束了，读到的部分里没有可以调入的音符。"},
  };
  for (const Case& c : cases) {
    const std::string& file = c.file;
    Boxes().shown.clear();
    EXPECT_FALSE(ReadMidiData(file));
    ASSERT_EQ(Boxes().shown.size(), 1u);
    EXPECT_EQ(Boxes().shown[0].prompt, c.message);
    EXPECT_EQ(Boxes().shown[0].title, "出错");
    EXPECT_EQ(Sz(451), 1);
    EXPECT_EQ(Cells(5, 46, 0).符号类别, 0);
  }
}

// A file larger than the import reads (64 MB) is read up to that size: a
// text event that runs on past it, with no note before it, has the file
// refused with the reason said. The file is sparse: the long text reads as
// zeros. (Each such file costs a 64 MB read, so there is one.)
TEST_F(MidiImportTest, FileBeyondTheReadLimitIsRefusedWithItsReason) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const int64_t textLength = (65 << 20);
  Bytes longText = {0x00, 0xFF, 0x01};
  for (int shift = 21; shift > 0; shift -= 7) longText.push_back(static_cast<uint8_t>(0x80 | ((textLength >> shift) & 0x7F)));
  longText.push_back(static_cast<uint8_t>(textLength & 0x7F));
  ResetForImport();
  const int64_t trackLength = static_cast<int64_t>(longText.size()) + textLength + 4;
  const Bytes head = Cat({Header(0, 1, 480), Track(longText, trackLength)});
  const std::string path = folder.filePath("long_text.mid").toStdString();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << Text(head);
  }
  std::filesystem::resize_file(path, head.size() + static_cast<uintmax_t>(textLength) + 4);
  Boxes().shown.clear();
  EXPECT_FALSE(ReadMidiFile(path));
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "这个MIDI文件里有一个长达" + std::to_string(textLength) +
                                         "字节的文字事件，超过了调入能读的64MB，它前面没有可以调入的音符。");
  int heads = 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(0, static_cast<int>(Sz(62)), Cells.ColumnLo(),
                                                           Cells.ColumnHi(), -3, 44))
    if (at.Cell.符号类别 == 5) ++heads;
  EXPECT_EQ(heads, 0);
}

// A file longer than the grid's last line: the parts stop there, the grid
// ends at that line and the user is told. Sixteen parts each strike one
// sixteenth of every bar, its own: every bar then needs sixteen columns and
// its bar line even as close as the ink allows, three bars a system, and
// 123 systems hold 369 of the 600 bars. (Bars of rests alone stand so close
// that thousands of them fit.)
TEST_F(MidiImportTest, ImportPastTheLastLineStopsThereWithAMessage) {
  Bytes file = Header(1, 16, 480);
  for (uint32_t part = 0; part < 16; ++part) {
    std::vector<TimedEvent> e;
    for (uint32_t bar = 0; bar < 600; ++bar)
      AddNote(e, bar * 1920u + part * 120u, 120, static_cast<uint8_t>(part == 0 && bar == 599 ? 74 : 72));
    const Bytes track = TrackOf(e);
    file.insert(file.end(), track.begin(), track.end());
  }
  Boxes().shown.clear();
  ASSERT_TRUE(ReadMidiData(Text(file)));
  EXPECT_EQ(vb::CLng(Sz(62)), kMaxLastLine);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find("最后一行"), std::string::npos);
  EXPECT_EQ(Cells(5, RowOf(72), 0).符号类别, 5);
  for (int line = 0; line <= kMaxLastLine; line += 16)
    for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c)
      EXPECT_EQ(std::as_const(Cells)(c, RowOf(74), line).符号类别, 0) << c;
  EXPECT_EQ(ColumnCountMismatch(), "");
}

TEST_F(MidiImportTest, ClefFromTheMeanKey) {
  struct Case { std::vector<uint8_t> keys; int clef; } cases[] = {
      {{60, 60}, kClefTreble}, {{48, 48}, kClefBass}, {{50, 60}, kClefBass}, {{50, 62}, kClefTreble}};
  for (const Case& c : cases) {
    std::vector<TimedEvent> e;
    uint32_t t = 0;
    for (uint8_t key : c.keys) AddNote(e, t, 480, key), t += 480;
    ASSERT_TRUE(ReadMidiData(Text(OneTrack(e))));
    EXPECT_EQ(PartClefs(0), c.clef);
  }
}

// A form host that loads the form and makes the given choices as the
// dialog's lists would.
void Choose(std::function<void()> choices) {
  InstallMidiImportFormHost([choices] {
    选择midi特性_Load();
    choices();
  });
}

std::vector<TimedEvent> Scale() {
  std::vector<TimedEvent> e;
  for (uint32_t i = 0; i < 6; ++i) AddNote(e, i * 480, 480, static_cast<uint8_t>(60 + 2 * i));
  return e;
}

TEST_F(MidiImportTest, DialogShowsTheFileAndTakesChoices) {
  const Bytes file = Cat({Header(0, 1, 480), TrackOf([] {
                            auto e = Scale();
                            e.push_back({0, {0xFF, 0x59, 0x02, 0x01, 0x00}});
                            e.push_back({0, {0xFF, 0x58, 0x04, 0x02, 0x02, 0x18, 0x08}});
                            e.push_back({0, {0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0}});
                            return e;
                          }())});
  std::vector<std::string> startItems;
  Choose([&] {
    const MidiImportFormState& f = 选择midi特性;
    EXPECT_EQ(f.Caption, "选择MIDI特性");
    EXPECT_EQ(f.Label4, "100");
    EXPECT_EQ(f.Label6, " 2/ 4");
    EXPECT_EQ(f.Label5, "1=G");
    EXPECT_EQ(f.Combo4.Items, (std::vector<std::string>{" 1", " 2"}));
    选择midi特性_Combo2_Click("3/4");
    startItems = f.Combo4.Items;
    选择midi特性_Combo4_Click(" 2");
    选择midi特性_Combo3_Click("80");
    选择midi特性_Combo1_Click("bB");
  });
  ASSERT_TRUE(ReadMidiData(Text(file)));
  EXPECT_EQ(startItems, (std::vector<std::string>{" 1", " 2", " 3"}));
  EXPECT_EQ(Sz(412), 3);
  EXPECT_EQ(Sz(413), 4);
  EXPECT_EQ(Sz(299), 80);
  EXPECT_EQ(ImportKeySharps, -2);
  // Two beats of rest (as quarter rests) before the first note, in 3/4.
  for (int c : {4, 8}) {
    EXPECT_EQ(Cells(c, 23, 0).音符头, 2) << c;
    EXPECT_EQ(Cells(c, 23, 0).增减时线, 12) << c;
  }
  int accidental = 0;
  EXPECT_EQ(Cells(12, PitchToRow(kClefTreble, -2, 60, accidental), 0).符号类别, 5);
}

// The dialog shows the key the file states, wherever it states it: in the
// conductor track or a later one, at the first tick or later; C major (no
// sharps or flats) is a key stated like any other, and the last one stated
// is the file's. Only a file that states none shows "没定".
TEST_F(MidiImportTest, DialogShowsTheKeyTheFileStates) {
  struct KeyEvent {
    int track;  // 0 the conductor track, 1 the notes' track
    uint32_t tick;
    int sharps;
  };
  struct Case {
    const char* what;
    std::vector<KeyEvent> keys;
    const char* label;
    int sharps;
  } cases[] = {
      {"C major in the conductor track", {{0, 0, 0}}, "1=C", 0},
      {"C major in the notes' track after the first tick", {{1, 480, 0}}, "1=C", 0},
      {"A minor in the notes' track", {{1, 0, 0}}, "1=C", 0},
      {"D major, then C major", {{0, 0, 2}, {1, 960, 0}}, "1=C", 0},
      {"C major, then F major in the notes' track", {{0, 0, 0}, {1, 960, -1}}, "1=F", -1},
      {"no key stated", {}, "没定", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TimedEvent> tracks[2] = {{{0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}}, Scale()};
    for (const KeyEvent& k : c.keys)
      tracks[k.track].push_back({k.tick, {0xFF, 0x59, 0x02, static_cast<uint8_t>(k.sharps & 0xFF), 0x00}});
    std::string label;
    Choose([&] { label = 选择midi特性.Label5; });
    ASSERT_TRUE(ReadMidiData(Text(Cat({Header(1, 2, 480), TrackOf(tracks[0]), TrackOf(tracks[1])}))));
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(ImportKeySharps, c.sharps);
  }
}

TEST_F(MidiImportTest, DefaultKeyIsTheFileKey) {
  const Bytes file = Cat({Header(0, 1, 480), TrackOf([] {
                            auto e = Scale();
                            e.push_back({0, {0xFF, 0x59, 0x02, 0x03, 0x00}});
                            return e;
                          }())});
  struct Case { std::vector<std::string> keys; int sharps; } cases[] = {
      {{}, 3}, {{"G"}, 1}, {{"G", "缺省"}, 3}, {{"bB"}, -2}, {{"#F"}, -6}};
  for (const Case& c : cases) {
    Choose([&] {
      for (const std::string& k : c.keys) 选择midi特性_Combo1_Click(k);
    });
    ASSERT_TRUE(ReadMidiData(Text(file)));
    EXPECT_EQ(ImportKeySharps, c.sharps);
    EXPECT_EQ(Cells(FirstColumn, 5, 0).升降记号, c.sharps);
  }
  // Without a key signature and without a choice: C.
  Choose([] {});
  ASSERT_TRUE(ReadMidiData(Text(OneTrack(Scale()))));
  EXPECT_EQ(ImportKeySharps, 0);
}

TEST_F(MidiImportTest, StartBeatGoesBackWithTheMetre) {
  Choose([] {
    选择midi特性_Combo2_Click("3/4");
    选择midi特性_Combo4_Click(" 2");
    选择midi特性_Combo2_Click("缺省");
    EXPECT_EQ(选择midi特性.Combo4.Text, "缺省");
    EXPECT_TRUE(选择midi特性.Combo4.Items.empty());
  });
  ASSERT_TRUE(ReadMidiData(Text(OneTrack(Scale()))));
  EXPECT_EQ(ChosenStartBeat, 0);
  EXPECT_EQ(Cells(5, RowOf(60), 0).符号类别, 5);
}

TEST_F(MidiImportTest, LeadInKeepsPartsAligned) {
  std::vector<TimedEvent> a, b;
  for (uint32_t i = 0; i < 8; ++i) AddNote(a, i * 480, 480, 72);
  for (uint32_t i = 2; i < 8; ++i) AddNote(b, i * 480, 480, 67);  // enters on beat 3
  ASSERT_TRUE(ReadMidiData(Text(Cat({Header(1, 2, 480), TrackOf(a), TrackOf(b)}))));
  for (int c : {5, 9}) EXPECT_EQ(Cells(c, 23, 1).音符头, 2) << c;
  EXPECT_EQ(Cells(13, RowOf(67), 1).符号类别, 5);
  EXPECT_EQ(Cells(13, RowOf(72), 0).符号类别, 5);
  EXPECT_EQ(Cells(21, 45, 1).符号类别, 4);
}

}  // namespace
