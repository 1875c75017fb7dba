// The Standard MIDI File export: the bytes of the header, the conductor track
// and the part tracks, the events of chords in performance order, the export
// compiler's own rules, and files other MIDI programs read.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/arc_labels.h"
#include "model/message_texts.h"
#include "platform/gbk.h"
#include "playback/midi_file_writer.h"
#include "playback_fixture.h"
#include "scripted_prompter.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, out.empty() ? "%02X" : " %02X", c);
    out += b;
  }
  return out;
}

uint32_t BigEndian(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The chunks of a file: the header's body, the conductor's and each part's.
struct Chunks {
  std::string header, conductor;
  std::vector<std::string> parts;
};

Chunks Split(const std::string& file) {
  Chunks c;
  size_t at = 0;
  int n = 0;
  while (at + 8 <= file.size()) {
    const uint32_t length = BigEndian(file, at + 4);
    const std::string body = file.substr(at + 8, length);
    if (n == 0) c.header = body;
    else if (n == 1) c.conductor = body;
    else c.parts.push_back(body);
    at += 8 + length;
    ++n;
  }
  EXPECT_EQ(at, file.size()) << "the file ends with the last chunk";
  return c;
}

// One channel event of a track with its start tick.
struct Event {
  uint32_t tick;
  int status, a, b;
};

// The channel events of a part track (meta events are skipped).
std::vector<Event> Events(const std::string& track) {
  std::vector<Event> out;
  size_t at = 0;
  uint32_t tick = 0;
  auto vlq = [&] {
    uint32_t v = 0;
    while (at < track.size()) {
      const unsigned char c = static_cast<unsigned char>(track[at++]);
      v = (v << 7) | (c & 0x7F);
      if (!(c & 0x80)) break;
    }
    return v;
  };
  auto byte = [&] { return at < track.size() ? static_cast<unsigned char>(track[at++]) : 0; };
  while (at < track.size()) {
    tick += vlq();
    // The events of a track cut before its end of track end with a delta.
    if (at >= track.size()) break;
    const int status = byte();
    if (status == 0xFF) {
      ++at;
      at += vlq();
      continue;
    }
    const int a = byte();
    const int b = (status & 0xF0) != 0xC0 ? byte() : 0;
    out.push_back({tick, status, a, b});
  }
  return out;
}

std::vector<int> NoteOnKeys(const std::string& track) {
  std::vector<int> keys;
  for (const Event& e : Events(track))
    if ((e.status & 0xF0) == 0x90 && e.b > 0) keys.push_back(e.a);
  return keys;
}

class MidiExportTest : public PlaybackTest {
 public:
  void SetUp() override {
    PlaybackTest::SetUp();
    MidiTitle.clear();
    MidiNotice.clear();
    MidiExtraText.clear();
    for (int k = 0; k <= 15; ++k) Sz(1070 + k) = 64;
    for (int k = 0; k <= 20; ++k) Sz(740 + k) = 0, Sz(700 + k) = 0;
    BuildInitialChangeMark();
    path = dir.path().toStdString() + "/score.mid";
  }

  std::string Export() {
    EXPECT_TRUE(MakeMidiFile(path));
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  }
  // The events of part 1 between its prefix and its end of track.
  std::string PartEvents(int part = 1) {
    const Chunks c = Split(Export());
    EXPECT_GE(c.parts.size(), static_cast<size_t>(part));
    if (c.parts.size() < static_cast<size_t>(part)) return {};
    const std::string& t = c.parts[static_cast<size_t>(part - 1)];
    EXPECT_EQ(Hex(t.substr(t.size() - 3)), "FF 2F 00");
    return t.substr(8, t.size() - 11);
  }
  // Entry 1 of the change marks: entry 0 with another tempo.
  void TempoMark(int tempo, int entry = 1) {
    ChangeMarkTable(entry) = ChangeMarkTable(0);
    ChangeMarkTable(entry).Tempo = tempo;
  }

  QTemporaryDir dir;
  std::string path;
};

// ------------------------------------------------------------ header and conductor

TEST_F(MidiExportTest, OnePartHeader) {
  const std::string file = Export();
  EXPECT_EQ(Hex(file.substr(0, 14)), "4D 54 68 64 00 00 00 06 00 01 00 02 00 60");
  EXPECT_EQ(Hex(file.substr(14, 4)), "4D 54 72 6B");
}

TEST_F(MidiExportTest, ConductorValues) {
  struct Case {
    const char* name;
    int tempo, beats, unit, key;
    const char* expected;  // found in the conductor track
  } cases[] = {
      {"tempo 120", 120, 4, 4, 0, "00 FF 51 03 07 A1 20 83 00 FF 2F 00"},
      {"tempo 100", 100, 4, 4, 0, "FF 51 03 09 27 C0"},
      {"tempo 72", 72, 4, 4, 0, "FF 51 03 0C B7 35"},
      {"3/4", 120, 3, 4, 0, "00 FF 58 04 03 02 18 08"},
      {"6/8", 120, 6, 8, 0, "FF 58 04 06 03 0C 08"},
      {"4/4", 120, 4, 4, 0, "FF 58 04 04 02 18 08"},
      {"5/5: clocks rounded alone", 120, 5, 5, 0, "FF 58 04 05 02 13 08"},
      {"7/14", 120, 7, 14, 0, "FF 58 04 07 03 07 08"},
      {"three flats", 120, 4, 4, -3, "00 FF 59 02 FD 00"},
      {"two sharps", 120, 4, 4, 2, "00 FF 59 02 02 00"},
      {"no key", 120, 4, 4, 0, "00 FF 59 02 00 00"},
  };
  for (const Case& k : cases) {
    SetUp();
    Settings(k.tempo, k.beats, k.unit);
    LineStart(0, 0, k.key);
    const Chunks c = Split(Export());
    EXPECT_NE(Hex(c.conductor).find(k.expected), std::string::npos) << k.name << ": " << Hex(c.conductor);
  }
}

TEST_F(MidiExportTest, ConductorTexts) {
  const std::string credit = Utf8ToGbk(MidiCreditText);
  ASSERT_NE(std::string(MidiCreditText).find("Tonvale"), std::string::npos);
  Chunks c = Split(Export());
  EXPECT_EQ(Hex(c.conductor.substr(0, 8)), "00 FF 03 00 00 FF 02 " + Hex(std::string(1, static_cast<char>(credit.size()))));
  EXPECT_EQ(c.conductor.substr(8, credit.size()), credit);
  EXPECT_EQ(Hex(c.conductor.substr(8 + credit.size(), 4)), "00 FF 01 00");
  EXPECT_EQ(c.conductor.size(), 38 + credit.size());
  EXPECT_EQ(Hex(c.conductor.substr(c.conductor.size() - 5)), "83 00 FF 2F 00");

  // A title of 130 bytes takes two length bytes; the notice runs straight
  // into the credit; the texts are GBK.
  MidiTitle = std::string(130, 't');
  MidiNotice = "版权";
  MidiExtraText = "附加";
  c = Split(Export());
  EXPECT_EQ(Hex(c.conductor.substr(0, 5)), "00 FF 03 81 02");
  EXPECT_EQ(c.conductor.size(), 38 + 1 + 130 + 4 + credit.size() + 4);
  EXPECT_NE(c.conductor.find(Utf8ToGbk("版权") + credit), std::string::npos);
  EXPECT_NE(c.conductor.find("\xFF\x01\x04" + Utf8ToGbk("附加")), std::string::npos);

  // A text past 16,383 bytes takes a three-byte length.
  MidiTitle.clear();
  MidiExtraText = std::string(20000, 'e');
  c = Split(Export());
  EXPECT_NE(Hex(c.conductor).find("00 FF 01 81 9C 20 65"), std::string::npos);
  EXPECT_EQ(c.conductor.size(), 38 + 4 + credit.size() + 2 + 20000);
}

TEST_F(MidiExportTest, PartWithoutNotes) {
  Sz(360) = 40;
  BuildInitialChangeMark();
  Sz(1070) = 30;
  const Chunks c = Split(Export());
  ASSERT_EQ(c.parts.size(), 1u);
  EXPECT_EQ(Hex(c.parts[0]), "00 C0 28 00 B0 0A 1E 00 FF 2F 00");
}

// ------------------------------------------------------------ chord events

TEST_F(MidiExportTest, ChordEvents) {
  struct Case {
    const char* name;
    std::function<void(MidiExportTest&)> build;
    const char* events;  // "kk" stands for the key compiled at (3, 23, 0)
  } cases[] = {
      {"quarter", [](MidiExportTest& t) { t.Note(3, 29, 0); }, "90 3C 64 54 80 3C 00 0C"},
      {"C major triad, G first",
       [](MidiExportTest& t) {
         for (int r : {29, 27, 25}) t.Note(3, r, 0);
       },
       "90 43 64 00 90 40 64 00 90 3C 64 54 80 43 00 00 80 40 00 00 80 3C 00 0C"},
      {"half", [](MidiExportTest& t) { t.Note(3, 29, 0, 6); }, "90 3C 64 81 28 80 3C 00 18"},
      {"whole", [](MidiExportTest& t) { t.Note(3, 29, 0, 3); }, "90 3C 64 82 50 80 3C 00 30"},
      {"two tied wholes",
       [](MidiExportTest& t) {
         t.Note(3, 29, 0, 3).文本串 = WriteArcLabel(kTieStartMark, 1);
         t.Note(4, 29, 0, 3).文本串 = WriteArcLabel(kTieEndMark, 1);
       },
       "90 3C 64 85 20 80 3C 00 60"},
      {"a chain of three tied wholes is one note",
       [](MidiExportTest& t) {
         t.Note(3, 29, 0, 3).文本串 = WriteArcLabel(kTieStartMark, 1);
         t.Note(4, 29, 0, 3).文本串 = WriteArcLabel(kTieEndMark, 1) + WriteArcLabel(kTieStartMark, 2);
         t.Note(5, 29, 0, 3).文本串 = WriteArcLabel(kTieEndMark, 2);
       },
       "90 3C 64 87 70 80 3C 00 81 10"},
      {"a tie from a weak beat (60) into a strong one (110) sounds at 110",
       [](MidiExportTest& t) {
         const int strengths[] = {100, 60, 110, 40};
         for (int k = 0; k < 4; ++k) Sz(320 + k) = static_cast<Single>(strengths[k]);
         BuildInitialChangeMark();
         t.Note(3, 29, 0);
         t.Note(4, 29, 0).文本串 = WriteArcLabel(kTieStartMark, 1);
         t.Note(5, 29, 0).文本串 = WriteArcLabel(kTieEndMark, 1);
       },
       "90 3C 64 54 80 3C 00 0C 90 3C 6E 81 28 80 3C 00 18"},
      {"staccato quarter",
       [](MidiExportTest& t) {
         t.Put(3, 20, 0, 103);
         t.Note(4, 29, 0);
       },
       "90 3C 64 24 80 3C 00 3C"},
      {"whole rest in 3/4",
       [](MidiExportTest& t) {
         t.Settings(120, 3);
         t.Note(3, 23, 0, 3, 0, true);
       },
       "90 kk 00 81 7C 80 kk 00 24"},
      {"no sounding length",
       [](MidiExportTest& t) {
         Sz(923) = 0;
         t.Note(3, 29, 0);
       },
       "90 3C 64 00 80 3C 00 60"},
      {"playing style 1 holds the notes to the part's end",
       [](MidiExportTest& t) {
         Sz(740) = 1;
         BuildInitialChangeMark();
         t.Note(3, 29, 0);
       },
       "90 3C 64 60 80 00 00 00"},
      {"percussion voice on channel 9",
       [](MidiExportTest& t) {
         Sz(700) = 1;
         DrumMap(0, 29) = 38;
         BuildInitialChangeMark();
         t.Note(3, 29, 0);
       },
       "99 26 64 54 89 26 00 0C"},
      {"change mark at tempo 90",
       [](MidiExportTest& t) {
         t.TempoMark(90);
         t.Bar(3, 0, 4, 1);
       },
       "C0 00 00 FF 51 03 0A 2C 2B 00"},
      {"change mark on an end-and-start repeat, by its bar number",
       [](MidiExportTest& t) {
         t.TempoMark(90);
         t.Bar(3, 0, 249, 1);
       },
       "C0 00 00 FF 51 03 0A 2C 2B 00"},
  };
  for (const Case& k : cases) {
    SetUp();
    k.build(*this);
    std::string expected = k.events;
    const std::string events = Hex(PartEvents());
    char key[3];
    std::snprintf(key, sizeof key, "%02X", Cells(3, 23, 0).MidiKey);
    for (size_t at; (at = expected.find("kk")) != std::string::npos;) expected.replace(at, 2, key);
    EXPECT_EQ(events, expected) << k.name;
  }
}

// The change marks' programs go to the output on the way; the walk's own
// channel assignment sends nothing.
TEST_F(MidiExportTest, ChangeMarkSendsItsProgramsToTheOutput) {
  TempoMark(90);
  ChangeMarkTable(1).Instrument[0] = 41;
  Bar(3, 0, 4, 1);
  Note(4, 29, 0);
  const std::string events = Hex(PartEvents());
  EXPECT_EQ(events.substr(0, 8), "C0 29 00");
  bool sent = false;
  for (const auto& e : rec->messages) {
    EXPECT_NE(e.message, 0u) << "an empty message went out";
    if (e.message == 0xC0u + 41u * 256u) sent = true;
  }
  EXPECT_TRUE(sent);
}

// ------------------------------------------------------------ channels

TEST_F(MidiExportTest, Channels) {
  struct Case {
    const char* name;
    int voices;
    int drumVoice;            // -1: none
    std::vector<int> expected;  // the channels of parts 1..voices
  } cases[] = {
      {"ten voices: voice 9 takes a free channel", 10, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
      {"two voices, the first percussion", 2, 0, {9, 1}},
      {"sixteen voices, percussion at 3: 4..9 move down", 16, 3,
       {0, 1, 2, 9, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& k : cases) {
    SetUp();
    Sz(451) = static_cast<Single>(k.voices);
    Sz(62) = static_cast<Single>(k.voices - 1);
    for (int v = 0; v < 16; ++v) Sz(360 + v) = static_cast<Single>(v + 20);
    if (k.drumVoice >= 0) Sz(700 + k.drumVoice) = 1;
    BuildInitialChangeMark();
    const Chunks c = Split(Export());
    ASSERT_EQ(c.parts.size(), static_cast<size_t>(k.voices)) << k.name;
    for (int p = 0; p < k.voices; ++p) {
      const std::string& t = c.parts[static_cast<size_t>(p)];
      // Each prefix pairs the part's own channel with its own program.
      EXPECT_EQ(static_cast<unsigned char>(t[1]), 0xC0 + k.expected[static_cast<size_t>(p)]) << k.name << " part " << p + 1;
      EXPECT_EQ(static_cast<unsigned char>(t[2]), 20 + p) << k.name << " part " << p + 1;
      EXPECT_EQ(static_cast<unsigned char>(t[4]), 0xB0 + k.expected[static_cast<size_t>(p)]) << k.name;
    }
  }
}

// ------------------------------------------------------------ performance order

TEST_F(MidiExportTest, RepeatsAndVoltasInPerformanceOrder) {
  // A passage between repeat signs, then B.
  Bar(3, 0, 241);
  Note(4, 29, 0);
  Bar(5, 0, 242);
  Note(6, 28, 0);
  EXPECT_EQ(NoteOnKeys(PartEvents()), (std::vector<int>{60, 60, 62}));

  // Volta "1." the first time only.
  SetUp();
  Bar(3, 0, 241);
  Note(4, 29, 0);
  Put(5, 16, 0, 34).文本串 = "1.";
  Note(5, 27, 0);
  Bar(6, 0, 242);
  Put(7, 16, 0, 35);
  Note(8, 28, 0);
  EXPECT_EQ(NoteOnKeys(PartEvents()), (std::vector<int>{60, 64, 60, 62}));
}

// Two parts keep their own time lines; a D.C. sends each back to its start.
TEST_F(MidiExportTest, TwoPartsWithDaCapo) {
  Sz(451) = 2;
  Sz(62) = 1;
  BuildInitialChangeMark();
  Note(3, 29, 0, 6);
  Bar(4, 0, 246);
  Note(5, 28, 0, 6);
  Note(3, 27, 1);
  Note(4, 27, 1);
  const Chunks c = Split(Export());
  ASSERT_EQ(c.parts.size(), 2u);
  std::vector<std::pair<uint32_t, int>> ons;
  for (const Event& e : Events(c.parts[0]))
    if ((e.status & 0xF0) == 0x90) ons.push_back({e.tick, e.a});
  EXPECT_EQ(ons, (std::vector<std::pair<uint32_t, int>>{{0, 60}, {192, 60}, {384, 62}}));
  std::vector<std::pair<uint32_t, int>> second;
  for (const Event& e : Events(c.parts[1]))
    if ((e.status & 0xF0) == 0x90) second.push_back({e.tick, e.a});
  EXPECT_EQ(second, (std::vector<std::pair<uint32_t, int>>{{0, 64}, {96, 64}}));
  EXPECT_EQ(c.parts[1][1], static_cast<char>(0xC1));
}

// ------------------------------------------------------------ the export compiler

TEST_F(MidiExportTest, ExportCompilerRules) {
  // Part 2 starts under the score's initial metre although part 1 passed a
  // change to 3/4: its fourth quarter falls on the fourth beat.
  Sz(451) = 2;
  Sz(62) = 1;
  Sz(323) = 50;
  BuildInitialChangeMark();
  ChangeMarkTable(1) = ChangeMarkTable(0);
  ChangeMarkTable(1).MetreNum = 3;
  Note(3, 29, 0, 3);
  Bar(4, 0, 4, 1);
  for (int c = 3; c <= 6; ++c) Note(c, 29, 1);
  Export();
  EXPECT_EQ(Cells(6, 29, 1).Velocity, 50);
  EXPECT_EQ(Cells(5, 29, 1).Velocity, 100);

  // An accent is 1.1 in the export whatever the accent strength says; the
  // bar-check flags stay as they were.
  SetUp();
  Sz(782) = 1.5f;
  Sz(320) = 100;
  Put(3, 20, 0, 100);
  Note(4, 29, 0);
  Bar(5, 0, 4, 0).Velocity = 1;
  Export();
  EXPECT_EQ(Cells(4, 29, 0).Velocity, 110);
  EXPECT_EQ(Cells(5, 45, 0).Velocity, 1);

  // A dot after a note in a tuplet sets 1500.
  SetUp();
  ScoreCell& first = Digit(3, 0, 1, 24);
  first.文本串 = "357头";
  first.yingl = 3;
  Put(4, 23, 0, 7);
  Export();
  EXPECT_FLOAT_EQ(Cells(3, 23, 0).Duration, 1500);

  // A dot after a note the export never timed advances nothing, and no
  // division by a zero note unit happens.
  SetUp();
  ExportCompiler.State.NoteUnit = 0;
  Note(3, 29, 0, 12, 3);  // a voice the selection never compiles
  Put(4, 29, 0, 7);
  Cells(3, 29, 0).Duration = 300;
  Export();
  EXPECT_FLOAT_EQ(Cells(3, 29, 0).Duration, 300);
  EXPECT_FLOAT_EQ(ExportCompiler.State.BeatPosition, 0);
}

// Accidentals in the export: a bar natural cancels the key for the bar, and
// a numbered pitch remembered in one export is gone in the next.
TEST_F(MidiExportTest, ExportAccidentals) {
  LineStart(0, 0, 1);
  Note(3, 26, 0).升降记号 = 3;
  Note(4, 26, 0);
  Bar(5, 0, 4, 1);
  Note(6, 26, 0);
  Put(7, 23, 0, 8);
  Digit(8, 0, 8);
  Digit(9, 0, 8).升降记号 = 1;
  Bar(10, 0, 4, 2);
  Digit(11, 0, 8).升降记号 = 1;
  for (int run = 0; run < 2; ++run) {
    Export();
    EXPECT_EQ(Cells(3, 26, 0).MidiKey, 65) << run;
    EXPECT_EQ(Cells(4, 26, 0).MidiKey, 65) << run;
    EXPECT_EQ(Cells(6, 26, 0).MidiKey, 66) << run;
    EXPECT_EQ(Cells(9, 23, 0).MidiKey, Cells(8, 23, 0).MidiKey) << run;
    EXPECT_EQ(Cells(11, 23, 0).MidiKey, Cells(8, 23, 0).MidiKey - 1) << run;
  }
}

TEST_F(MidiExportTest, OctaveLinesLimitTheBaseOnly) {
  for (int c = 3; c <= 7; ++c) Put(c, 10, 0, 127);
  Digit(8, 0, 1);
  Put(9, 10, 0, 129);
  Digit(10, 0, 1);
  Export();
  // Five marks down: the base stops at -3 while the shift reaches -5; one
  // mark up then gives the shift -4 and the base -4.
  EXPECT_EQ(Cells(8, 23, 0).MidiKey, 1 - 36 + 59);
  EXPECT_EQ(Cells(10, 23, 0).MidiKey, 1 - 48 + 59);
}

// ------------------------------------------------------------ limits and bad input

TEST_F(MidiExportTest, LongTracksAndWideChords) {
  // 48 notes in one column and a track far past 60,001 items.
  for (int r = -3; r <= 44; ++r) Note(3, r, 0, 3);
  Sz(62) = 799;
  GrowScoreLines(Sz(62));
  for (int line = 1; line <= 799; ++line)
    for (int col = 3; col <= 50; ++col) Note(col, 29, line, 48);
  const Chunks c = Split(Export());
  ASSERT_EQ(c.parts.size(), 1u);
  const std::vector<Event> events = Events(c.parts[0]);
  int ons = 0;
  for (const Event& e : events) ons += (e.status & 0xF0) == 0x90 ? 1 : 0;
  EXPECT_EQ(ons, 48 + 799 * 48);
  EXPECT_GT(MidiTrackTop[1], 60001);
  // A whole note of 48 notes, then 38,352 sixteenths of 24 ticks; the last
  // note-off comes 3 ticks before the end.
  EXPECT_EQ(events.back().tick, 384u + 799u * 48u * 24u - 3u);
}

TEST_F(MidiExportTest, OutOfRangeValuesExportWithoutHarm) {
  Note(3, 29, 0).增减时线 = 7;  // no such note value
  Bar(4, 0, 4, 70000);         // a bar number past the table
  Bar(5, 0, 249, -4);
  ChangeMarkTable(1) = ChangeMarkTable(0);
  ChangeMarkTable(1).Tempo = 0;
  ChangeMarkTable(1).MetreDen = 0;
  ChangeMarkTable(1).Instrument[0] = 900;
  Bar(6, 0, 4, 1);
  Note(7, 29, 0).升降记号 = 99;
  Cells(FirstColumn, 5, 0).升降记号 = 300;
  Sz(1070) = 9999;
  Sz(451) = 40;
  const std::string file = Export();
  const Chunks c = Split(file);
  EXPECT_EQ(c.parts.size(), 16u);
  EXPECT_EQ(Hex(c.header), "00 01 00 11 00 60");
  for (const auto& e : rec->messages) {
    EXPECT_EQ(e.message & 0x80808000u, 0u) << "a data byte out of range went out: " << e.message;
    EXPECT_NE(e.message, 0u);
  }
}

// ------------------------------------------------------------ the file

TEST_F(MidiExportTest, FailedWriteKeepsTheOldFileAndNamesIt) {
  auto boxes = InstallScriptedPrompter();
  std::string target = dir.path().toStdString() + "/locked/old.mid";
  QDir().mkpath(dir.path() + "/locked");
  {
    QFile old(QString::fromStdString(target));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old bytes");
  }
  // A folder nothing may be created in (for the superuser: /proc).
  if (geteuid() == 0) target = "/proc/version";
  else QFile::setPermissions(dir.path() + "/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QFile before(QString::fromStdString(target));
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray oldBytes = before.readAll();
  before.close();
  Note(3, 29, 0);
  EXPECT_FALSE(MakeMidiFile(target));
  QFile after(QString::fromStdString(target));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), oldBytes);
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_NE(boxes->shown[0].prompt.find(target), std::string::npos);
  EXPECT_NE(boxes->shown[0].prompt.find("失败"), std::string::npos);
  QFile::setPermissions(dir.path() + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // A folder that does not exist.
  boxes->shown.clear();
  const std::string missing = dir.path().toStdString() + "/no such folder/a.mid";
  EXPECT_FALSE(MakeMidiFile(missing));
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_NE(boxes->shown[0].prompt.find(missing), std::string::npos);
}

TEST_F(MidiExportTest, ReplacesAnExistingFileWhole) {
  {
    QFile old(QString::fromStdString(path));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
  }
  const std::string file = Export();
  EXPECT_EQ(file.substr(0, 4), "MThd");
  EXPECT_LT(file.size(), 5000u);
  Split(file);
}

TEST_F(MidiExportTest, DeleteFileQuietIgnoresErrors) {
  DeleteFileQuiet(path);  // missing: nothing happens
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  DeleteFileQuiet(path);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

// After an export, play compiles again and sounds the playback values.
TEST_F(MidiExportTest, PlayAfterExportSoundsThePlaybackValues) {
  Note(3, 29, 0);
  Note(4, 28, 0);
  Export();
  EXPECT_FLOAT_EQ(Cells(3, 29, 0).Duration, 1000);
  rec->messages.clear();
  Play();
  RunToEnd();
  using P = std::pair<int64_t, int>;
  EXPECT_EQ(Sounded(), (std::vector<P>{{1000, 60}, {1500, 62}}));
}

// ------------------------------------------------------------ other programs read it

// Runs a program; its standard output, or nothing when it failed.
std::optional<std::string> RunProgram(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return std::nullopt;
  if (exitCode) *exitCode = p.exitCode();
  return p.readAllStandardOutput().toStdString();
}

TEST_F(MidiExportTest, ReadBackByAnIndependentReaderAndRendered) {
  // Two parts, a repeat, a change mark to tempo 90, a Chinese title.
  Sz(451) = 2;
  Sz(62) = 1;
  Settings(120);
  MidiTitle = "春天";
  MidiNotice = "版权所有";
  MidiExtraText = "test";
  TempoMark(90, 3);
  Bar(3, 0, 241, 1);
  Note(4, 29, 0);
  Bar(5, 0, 242, 2);
  Bar(6, 0, 4, 3);
  Note(7, 28, 0, 6);
  Note(4, 25, 1);
  Note(5, 27, 1);
  Export();

  const std::optional<std::string> csv = RunProgram("midicsv", {QString::fromStdString(path)});
  ASSERT_TRUE(csv) << "midicsv could not read the file";
  std::istringstream in(*csv);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("Note_on_c") != std::string::npos || line.find("Note_off_c") != std::string::npos ||
        line.find("Tempo") != std::string::npos || line.find("Header") != std::string::npos ||
        line.find("Program_c") != std::string::npos || line.find("Time_signature") != std::string::npos ||
        line.find("Start_track") != std::string::npos)
      lines.push_back(line);
  }
  const std::vector<std::string> expected = {
      "0, 0, Header, 1, 3, 96",
      "1, 0, Start_track",
      "1, 0, Time_signature, 4, 2, 24, 8",
      "1, 0, Tempo, 500000",
      "2, 0, Start_track",
      "2, 0, Program_c, 0, 0",
      "2, 0, Note_on_c, 0, 60, 100",
      "2, 84, Note_off_c, 0, 60, 0",
      "2, 96, Note_on_c, 0, 60, 100",
      "2, 180, Note_off_c, 0, 60, 0",
      "2, 192, Program_c, 0, 0",
      "2, 192, Tempo, 666667",
      "2, 192, Note_on_c, 0, 62, 100",
      "2, 360, Note_off_c, 0, 62, 0",
      "3, 0, Start_track",
      "3, 0, Program_c, 1, 0",
      "3, 0, Note_on_c, 1, 67, 100",
      "3, 84, Note_off_c, 1, 67, 0",
      "3, 96, Note_on_c, 1, 64, 100",
      "3, 180, Note_off_c, 1, 64, 0",
  };
  EXPECT_EQ(lines, expected) << *csv;
  // The texts as the reader gives them (GBK bytes, shown as such).
  EXPECT_NE(csv->find("Title_t, \"" + Utf8ToGbk("春天") + "\""), std::string::npos) << *csv;
  EXPECT_NE(csv->find("Copyright_t, \"" + Utf8ToGbk("版权所有")), std::string::npos);
  EXPECT_NE(csv->find("Text_t, \"test\""), std::string::npos);

  const QString wav = dir.path() + "/out.wav";
  int code = -1;
  const std::optional<std::string> rendered =
      RunProgram("fluidsynth", {"-ni", "-F", wav, "/usr/share/sounds/sf2/FluidR3_GM.sf2", QString::fromStdString(path)}, &code);
  ASSERT_TRUE(rendered) << "fluidsynth did not finish";
  EXPECT_EQ(code, 0);
  EXPECT_GT(QFileInfo(wav).size(), 44);
}

}  // namespace
