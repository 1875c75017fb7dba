// "调入MIDI" in the editor that main starts: the menu item, the save
// question, the open dialog (scripted), the real import dialog driven with
// keys and clicks, the written grid of each fixture file against its kept
// dump, imported pages against their kept pictures, and what the imported
// score's name, title and modified flag are. Files imported and exported
// again with "转换MIDI" keep every note, as midicsv reads both.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "column_counts.h"
#include "drawn_ink.h"
#include "engraving/redraw_score.h"
#include "dialog_controls.h"
#include "editor_fixture.h"
#include "golden_picture.h"
#include "import_dialog_answer.h"
#include "ink_collisions.h"
#include "mainwindow/file_commands.h"
#include "midicsv_file.h"
#include "midiin/midi_import_state.h"
#include "model/part_clefs.h"
#include "model/score_file.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"
#include "platform/vb.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

std::string MidiPath(const std::string& name) { return std::string(TONVALE_FIXTURES) + "/midi/" + name; }

// Chooses the item with the text in a list by the arrow keys, as a user would.
void ChooseByKeys(QDialog& dialog, const char* combo, const QString& text) {
  auto* box = dialog.findChild<QComboBox*>(combo);
  ASSERT_NE(box, nullptr) << combo;
  const int target = box->findText(text);
  ASSERT_GE(target, 0) << text.toStdString();
  box->setFocus();
  for (int guard = 0; box->currentIndex() != target && guard < 40; ++guard)
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_EQ(box->currentIndex(), target);
}

std::string LabelText(QDialog& dialog, const char* name) {
  auto* label = dialog.findChild<QLabel*>(name);
  return label ? label->text().toStdString() : std::string("<none>");
}

// Every occupied cell of the score's lines, with the part settings.
std::string GridDump() {
  const ScoreGrid& grid = Cells;
  std::ostringstream out;
  out << "parts " << Sz(451) << " metre " << Sz(412) << "/" << Sz(413) << " tempo " << Sz(299) << " lastline "
      << Sz(62) << "\n";
  for (int p = 0; p < vb::CLng(Sz(451)); ++p)
    out << "part " << p << " clef " << PartClefs(p) << " program " << Sz(360 + p) << "\n";
  for (int l = 0; l <= vb::CLng(Sz(62)); ++l)
    for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c)
      for (int r = kFirstRow; r <= 46; ++r) {
        const ScoreCell& x = grid(c, r, l);
        if (x.符号类别 == 0) continue;
        out << l << ' ' << c << ' ' << r << " code " << x.符号类别 << " head " << int(x.音符头) << " sign "
            << x.升降记号 << " value " << int(x.增减时线) << " dots " << int(x.附点音符) << " group "
            << int(x.共组合标) << " flip " << int(x.共颠倒标);
        if (!x.文本串.empty()) out << " text " << x.文本串;
        out << "\n";
      }
  return out.str();
}

void ExpectLikeKeptDump(const std::string& dump, const std::string& name) {
  const std::string path = MidiPath(name);
  if (qEnvironmentVariableIsSet("TONVALE_REGENERATE_GOLDENS")) std::ofstream(path, std::ios::binary) << dump;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream kept;
  kept << in.rdbuf();
  std::istringstream a(dump), b(kept.str());
  std::string lineA, lineB;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) break;
    ASSERT_EQ(moreA ? lineA : "<end>", moreB ? lineB : "<end>") << name << " line " << n;
  }
}

// Every note but percussion of each track of the input comes back in the
// export with its key and onset, sounding seven eighths of its length (the
// player's normal articulation) to the tick, and no note more.
void ExpectSameNotes(const CsvFile& in, const CsvFile& out) {
  const std::vector<CsvTrack>& parts = in.tracks;
  ASSERT_EQ(out.tracks.size(), parts.size());
  for (size_t t = 0; t < parts.size(); ++t) {
    SCOPED_TRACE("part " + std::to_string(t));
    const std::vector<CsvNote>& want = parts[t].notes;
    const std::vector<CsvNote>& got = out.tracks[t].notes;
    EXPECT_EQ(got.size(), want.size());
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
      SCOPED_TRACE("note " + std::to_string(i));
      EXPECT_EQ(got[i].key, want[i].key);
      EXPECT_EQ(got[i].onset * in.division, want[i].onset * out.division);
      const double written = static_cast<double>(want[i].length * out.division) / static_cast<double>(in.division);
      EXPECT_LE(std::abs(static_cast<double>(got[i].length) - written * 7 / 8), 1.0)
          << "written " << written << " ticks, sounding " << got[i].length;
    }
  }
}

// Every note of each track of the input is found in the export with its
// key, starting within the quantising step (a sixteenth) of its onset, each
// export note standing for one input note, and no note more.
void ExpectEveryNoteWithinTheStep(const CsvFile& in, const CsvFile& out) {
  ASSERT_EQ(out.tracks.size(), in.tracks.size());
  for (size_t t = 0; t < in.tracks.size(); ++t) {
    SCOPED_TRACE("part " + std::to_string(t));
    const std::vector<CsvNote>& want = in.tracks[t].notes;
    std::vector<CsvNote> left = out.tracks[t].notes;
    EXPECT_EQ(left.size(), want.size());
    for (const CsvNote& n : want) {
      // Onsets compared in ticks of both divisions multiplied; the step is a
      // quarter of a quarter note.
      const int64_t step = in.division * out.division / 4;
      auto found = std::find_if(left.begin(), left.end(), [&](const CsvNote& g) {
        return g.key == n.key && std::abs(g.onset * in.division - n.onset * out.division) <= step;
      });
      if (found == left.end()) {
        ADD_FAILURE() << "key " << n.key << " at tick " << n.onset << " is missing";
        continue;
      }
      left.erase(found);
    }
    for (const CsvNote& g : left) ADD_FAILURE() << "key " << g.key << " at tick " << g.onset << " was added";
  }
}

class MidiImportWindowTest : public EditorTest {
 protected:
  // Chooses 调入MIDI in the menu with the path given to the open dialog.
  void Import(MainWindow& w, const std::string& path, std::function<void(QDialog&)> choose = {}) {
    Dialogs().answers.push_back(path);
    auto done = std::make_shared<bool>(false);
    AnswerImportDialog(std::move(choose), &dialogSeen, done);
    w.MenuAction("调入MIDI")->trigger();
    *done = true;
    QApplication::processEvents();
  }
  bool dialogSeen = false;
};

TEST_F(MidiImportWindowTest, EachFixtureImportsThroughTheMenu) {
  MainWindow& w = Start();
  struct Case { const char* file; int parts; } cases[] = {
      {"format0.mid", 1},          {"conductor_three_tracks.mid", 2}, {"tempo_metre_changes.mid", 1},
      {"running_status.mid", 1},   {"no_metre_no_tempo.mid", 1},      {"chord_at_start.mid", 1},
      {"delta_ff.mid", 1},         {"twenty_tracks.mid", 16},         {"bench_five_tracks.mid", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Dialogs().shown.clear();
    Boxes().shown.clear();
    dialogSeen = false;
    Import(w, MidiPath(c.file));
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(Dialogs().shown.size(), 1u);
    EXPECT_EQ(Dialogs().shown[0].Title, "调入旧曲");
    EXPECT_EQ(Dialogs().shown[0].FileName, "*.mid");
    EXPECT_EQ(Dialogs().shown[0].Filter, "music Files (*.mid)|*.mid");
    EXPECT_FALSE(Dialogs().shown[0].Save);
    // Only the save question of the score imported before.
    for (const ShownBox& box : Boxes().shown) EXPECT_EQ(box.prompt, "文件已经修改，是否需要存盘?");
    EXPECT_EQ(Sz(451), c.parts);
    const std::string stem = std::string(c.file).substr(0, std::string(c.file).size() - 4);
    EXPECT_EQ(CurrentPath, MidiPath(stem + ".mus"));
    EXPECT_EQ(ScoreTitle, stem);
    EXPECT_EQ(ImportedFromMidi, 1);
    EXPECT_EQ(Sz(793), 1);
    EXPECT_EQ(ColumnCountMismatch(), "");
    ExpectLikeKeptDump(GridDump(), stem + ".cells");
    // Answering No to the save question of the next import goes on.
    Boxes().answers.push_back(kNo);
  }
}

TEST_F(MidiImportWindowTest, ImportedPageAsAPersonSeesIt) {
  MainWindow& w = Start();
  Import(w, MidiPath("conductor_three_tracks.mid"));
  QApplication::processEvents();
  ExpectLikeKeptPicture(MainWindowPicture(), "midi/conductor_three_tracks.png");
}

// Chromatic runs in D major: sharps, flats and naturals stand where the key
// signature and the signs carried in the bar need them, and only there.
TEST_F(MidiImportWindowTest, ChromaticPageShowsTheSignsItNeeds) {
  MainWindow& w = Start();
  Import(w, MidiPath("chromatic_d.mid"));
  QApplication::processEvents();
  ExpectLikeKeptPicture(MainWindowPicture(), "midi/chromatic_d.png");
}

// Chromatic runs in E-flat and A-flat major: a note outside the key is the
// natural of a letter the key alters (A, B, E, D), else one flat (G-flat),
// never a double flat or the flat of the letter above.
TEST_F(MidiImportWindowTest, FlatKeyPagesSpellNotesOutsideTheKey) {
  MainWindow& w = Start();
  for (const char* stem : {"chromatic_e_flat", "chromatic_a_flat"}) {
    SCOPED_TRACE(stem);
    Boxes().answers.push_back(kNo);  // the save question of the score before
    Import(w, MidiPath(std::string(stem) + ".mid"));
    QApplication::processEvents();
    ExpectLikeKeptPicture(MainWindowPicture(), (std::string("midi/") + stem + ".png").c_str());
  }
}

// The first note of a piece stands a column clear of the time signature in
// every metre (in 2/4 it stood on the digits, the more so the more signs the
// key has); the 2/4 page in four flats is kept as a picture.
TEST_F(MidiImportWindowTest, FirstNoteClearsTheMetreInEveryMetre) {
  MainWindow& w = Start();
  struct Case { const char* file; int metre; } cases[] = {
      {"two_four_four_flats.mid", 2}, {"format0.mid", 3}, {"chromatic_a_flat.mid", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Boxes().answers.push_back(kNo);  // the save question of the score before
    Import(w, MidiPath(c.file));
    ASSERT_EQ(Sz(412), c.metre);
    int first = FirstNoteColumn;
    while (first < ColumnsPerRow && std::as_const(Cells)(first, 46, 0).符号类别 == 0) ++first;
    EXPECT_GE(first, FirstNoteColumn + 1);
    EXPECT_EQ(ColumnCountMismatch(), "");
  }
  Boxes().answers.push_back(kNo);
  Import(w, MidiPath("two_four_four_flats.mid"));
  QApplication::processEvents();
  ExpectLikeKeptPicture(MainWindowPicture(), "midi/two_four_four_flats.png");
}

// A note written with a sign at the start of a bar stands clear of the bar
// line by the columns its signs take, so that the sign, drawn left of its
// note, leaves the bar line to be seen (in A major, with chords of seconds
// and signs, the bar lines of the right hand were hidden under the signs);
// the other hand's notes of the bar move with it. The page is kept as a
// picture.
TEST_F(MidiImportWindowTest, SignsAfterBarLinesLeaveTheBarLinesClear) {
  MainWindow& w = Start();
  Import(w, MidiPath("same_letter_chords.mid"));
  ASSERT_EQ(Sz(451), 2);
  const ScoreGrid& grid = Cells;
  auto signs = [&](int c, int line) {
    int n = 0;
    for (int r = -3; r <= 44; ++r) n += grid(c, r, line).符号类别 == 5 && grid(c, r, line).升降记号 != 0;
    return n;
  };
  int signedBars = 0;
  for (int line = 0; line <= 1; ++line)
    for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
      if (grid(c, 45, line).符号类别 != 4) continue;
      // The bar's first column, a column or more clear of the bar line where
      // it carries signs.
      int first = c + 1;
      while (first < ColumnsPerRow && grid(first, 46, line).符号类别 == 0) ++first;
      const bool signed_ = signs(first, line) > 0;
      signedBars += signed_;
      EXPECT_GE(first - c - 1, signed_ ? 1 : 0) << "line " << line << " bar line " << c;
      // Both hands start the bar in the same column.
      EXPECT_EQ(grid(first, 46, 0).符号类别 == 0, grid(first, 46, 1).符号类别 == 0) << c;
    }
  EXPECT_GE(signedBars, 1);
  EXPECT_EQ(ColumnCountMismatch(), "");
  QApplication::processEvents();
  ExpectLikeKeptPicture(MainWindowPicture(), "midi/same_letter_chords.png");
}

// The ink of the window's page that must stand clear: heads, rests, signs,
// flags and dots, and the bar lines across the staves (right of the clef,
// key and metre).
struct PageInk {
  std::vector<Drawn> symbols, barLines;
};
PageInk WindowPageInk() {
  RecordingSurface page{15.0};
  Surface* const saved = MainSurface;
  MainSurface = &page;
  RedrawWholePage();
  MainSurface = saved;
  PageInk ink;
  const double staff = 8.0 * RowSpacing, pixel = 15;
  for (const Drawn& d : WhatWasDrawn(page)) {
    const bool symbol = (d.code >= 51 && d.code <= 55) || d.code == 96 || (d.code >= 128 && d.code <= 142) ||
                        (d.code >= 154 && d.code <= 161);
    if (d.font == 1 && symbol) ink.symbols.push_back(d);
    else if (IsVertical(d) && d.ink.height() >= staff - pixel && d.ink.left() > XFromColumn(FirstNoteColumn, 0))
      ink.barLines.push_back(d);
  }
  return ink;
}

// Where two inks overlap by more than a pixel each way.
bool Overlap(const QRectF& a, const QRectF& b) {
  const QRectF both = a.intersected(b);
  return both.width() > 15 && both.height() > 15;
}

// Two pieces in flat keys, 2/4 in A-flat and 3/4 in D-flat, whose bars end
// and begin with sixteenths carrying naturals and flats (under beams and
// alone with their flags) and with seconds of a flat and a natural in the
// bass: no head, rest, sign, flag or dot touches a bar line, no sign
// touches a head, flag, rest or sign of another note, and the piece ends
// with its final bar line after its last note.
TEST_F(MidiImportWindowTest, SixteenthsAtBarLinesInFlatKeysStandClear) {
  MainWindow& w = Start();
  for (const char* name : {"two_four_sixteenths_a_flat.mid", "three_four_sixteenths_d_flat.mid"}) {
    SCOPED_TRACE(name);
    Boxes().answers.push_back(kNo);  // the save question of the score before
    Import(w, MidiPath(name));
    ASSERT_EQ(Sz(451), 2);
    QApplication::processEvents();
    const PageInk ink = WindowPageInk();
    ASSERT_GE(ink.barLines.size(), 8u);
    int signs = 0;
    for (const Drawn& d : ink.symbols) {
      for (const Drawn& bar : ink.barLines)
        EXPECT_FALSE(Overlap(d.ink, bar.ink)) << "glyph " << d.code << " at x " << d.ink.left() << " on the bar line at x "
                                              << bar.ink.left();
      if (d.code < 51 || d.code > 55) continue;
      ++signs;
      for (const Drawn& other : ink.symbols)
        if (&other != &d)
          EXPECT_FALSE(Overlap(d.ink, other.ink)) << "sign " << d.code << " at x " << d.ink.left() << ", y "
                                                  << d.ink.top() << " on glyph " << other.code << " at x "
                                                  << other.ink.left();
    }
    EXPECT_GE(signs, 8);
    // The piece ends with a final bar line: in each part the last column
    // written, after every note, and the only one.
    const ScoreGrid& grid = Cells;
    for (int part = 0; part < 2; ++part) {
      int finals = 0, lastLine = part, lastColumn = 0;
      for (int l = part; l <= vb::CLng(Sz(62)); l += 2)
        for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c) {
          finals += grid(c, 45, l).符号类别 == 251;
          if (grid(c, 46, l).符号类别 != 0) lastLine = l, lastColumn = c;
        }
      EXPECT_EQ(finals, 1) << "part " << part;
      EXPECT_EQ(grid(lastColumn, 45, lastLine).符号类别, 251) << "part " << part;
    }
    EXPECT_EQ(ColumnCountMismatch(), "");
  }
}

// Files of the kinds that lost notes before (altered notes under a key
// signature and under the signs of their bar, notes ending on bar lines and
// held over them, programs on unused channels, a drum track beside a part,
// drums in the one track of a format-0 file or beside a melody in its track,
// the next note written before the release of the last) go in through
// "调入MIDI" and out through "转换MIDI" with all their notes but percussion.
TEST_F(MidiImportWindowTest, ImportAndExportKeepEveryNote) {
  MainWindow& w = Start();
  const std::string folder = TestFolder();
  const char* files[] = {"chromatic_c.mid",      "chromatic_d.mid",    "chromatic_e_flat.mid",
                         "seven_flats_last.mid", "bar_line_ends.mid",  "held_over_bars.mid",
                         "programs_other_channels.mid", "drums_and_melody.mid", "format0_with_drums.mid",
                         "drums_beside_mixed_track.mid", "next_note_first.mid", "same_letter_chords.mid",
                         "chromatic_a_flat.mid", "two_four_four_flats.mid"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    Boxes().answers.push_back(kNo);  // the save question of the score imported before
    Import(w, MidiPath(name));
    const std::string target = folder + "/back_" + name;
    Dialogs().answers = {target};
    QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
    w.MenuAction("zhmidi")->trigger();
    const std::optional<CsvFile> in = ReadWithMidicsv(MidiPath(name));
    const std::optional<CsvFile> out = ReadWithMidicsv(target);
    ASSERT_TRUE(in && out) << "midicsv could not read the files";
    ExpectSameNotes(*in, *out);
    // Each part has the program of the channel its notes are on.
    const std::map<std::string, std::vector<int>> programsOf = {{"programs_other_channels.mid", {40, 40, 41, 42}},
                                                                {"format0_with_drums.mid", {73}}};
    if (programsOf.count(name) != 0) {
      std::vector<int> programs;
      for (const CsvTrack& t : out->tracks) programs.push_back(t.programs.empty() ? -1 : t.programs.front());
      EXPECT_EQ(programs, programsOf.at(name));
    }
  }
}

// Notes far shorter than a sixteenth (grace notes before and on the beat,
// the notes of rolled chords, a thirty-second trill) go in through
// "调入MIDI" and out through "转换MIDI" all of them: each comes back with its
// key within a sixteenth of its onset, and none is added.
TEST_F(MidiImportWindowTest, ShortNotesAreAllKept) {
  MainWindow& w = Start();
  const std::string folder = TestFolder();
  for (const char* name : {"grace_notes.mid", "rolled_chords.mid", "trill_32nd.mid"}) {
    SCOPED_TRACE(name);
    Boxes().answers.push_back(kNo);  // the save question of the score before
    Boxes().shown.clear();
    Import(w, MidiPath(name));
    for (const ShownBox& box : Boxes().shown) EXPECT_EQ(box.prompt, "文件已经修改，是否需要存盘?");
    EXPECT_EQ(ColumnCountMismatch(), "");
    const std::string target = folder + "/back_" + name;
    Dialogs().answers = {target};
    QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
    w.MenuAction("zhmidi")->trigger();
    const std::optional<CsvFile> in = ReadWithMidicsv(MidiPath(name));
    const std::optional<CsvFile> out = ReadWithMidicsv(target);
    ASSERT_TRUE(in && out) << "midicsv could not read the files";
    ExpectEveryNoteWithinTheStep(*in, *out);
  }
}

// Imports the fixture through "调入MIDI" and exports it through "转换MIDI";
// answers both files as midicsv reads them.
std::pair<CsvFile, CsvFile> ImportAndExport(MainWindow& w, const std::function<void(const std::string&)>& import,
                                            const std::string& name) {
  Boxes().answers.push_back(kNo);  // the save question of the score before
  import(MidiPath(name));
  const std::string target = TestFolder() + "/back_" + name;
  Dialogs().answers = {target};
  QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
  w.MenuAction("zhmidi")->trigger();
  const std::optional<CsvFile> in = ReadWithMidicsv(MidiPath(name));
  const std::optional<CsvFile> out = ReadWithMidicsv(target);
  EXPECT_TRUE(in && out) << "midicsv could not read the files";
  return {in.value_or(CsvFile{}), out.value_or(CsvFile{})};
}

// A long piece in seven parts that the grid's lines hold when its bars
// stand as close as their ink allows comes in whole through "调入MIDI" and
// back whole through "转换MIDI": 1,000 bars of whole notes (laid one
// sixteenth a column, three bars a line, they took 334 of the grid's 283
// systems and stopped at the last line with the message of a file too long).
TEST_F(MidiImportWindowTest, ALongPieceThatFitsTheGridComesInWhole) {
  MainWindow& w = Start();
  constexpr int kParts = 7, kBars = 300;
  auto number = [](std::string& out, uint32_t n) {
    std::string bytes(1, static_cast<char>(n & 0x7F));
    for (n >>= 7; n != 0; n >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (n & 0x7F)));
    out += bytes;
  };
  auto big = [](std::string& out, uint32_t n, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
  };
  std::string file = "MThd";
  big(file, 6, 4);
  big(file, 1, 2);
  big(file, kParts, 2);
  big(file, 480, 2);
  for (int part = 0; part < kParts; ++part) {
    // 12/4: a note holds each bar.
    std::string events = part == 0 ? std::string("\x00\xFF\x58\x04\x0C\x02\x18\x08", 8) : std::string();
    for (int bar = 0; bar < kBars; ++bar) {
      const char key = static_cast<char>(48 + 5 * part + (bar * 3 + part) % 12);
      number(events, 0);
      events += {static_cast<char>(0x90 | part), key, 80};
      number(events, 12 * 480);
      events += {static_cast<char>(0x80 | part), key, 0};
    }
    events += std::string("\x00\xFF\x2F\x00", 4);
    file += "MTrk";
    big(file, static_cast<uint32_t>(events.size()), 4);
    file += events;
  }
  const std::string path = TestFolder() + "/seven_long_parts.mid";
  std::ofstream(path, std::ios::binary) << file;
  Boxes().shown.clear();
  Import(w, path);
  for (const ShownBox& box : Boxes().shown) EXPECT_EQ(box.prompt.find("太长"), std::string::npos) << box.prompt;
  EXPECT_EQ(Sz(451), kParts);
  EXPECT_LT(Sz(62), kMaxLastLine);
  const std::string target = TestFolder() + "/back_seven_long_parts.mid";
  Dialogs().answers = {target};
  QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
  w.MenuAction("zhmidi")->trigger();
  const std::optional<CsvFile> in = ReadWithMidicsv(path);
  const std::optional<CsvFile> out = ReadWithMidicsv(target);
  ASSERT_TRUE(in && out) << "midicsv could not read the files";
  ASSERT_EQ(in->tracks.size(), static_cast<size_t>(kParts));
  ExpectSameNotes(*in, *out);
}

// Rests that the file writes, of a note value after notes of a note value
// ("c2 r4" came back as a dotted half, "c2 r2" as a whole note), come back
// as the file wrote them, in 4/4 and in a waltz; notes played a little
// short of their values close their release gaps (a 400-tick note and 80
// ticks of silence are a quarter; halves, eighths and a whole likewise) and
// come back at their values with no rest between them.
TEST_F(MidiImportWindowTest, WrittenRestsStayAndReleaseGapsClose) {
  MainWindow& w = Start();
  auto import = [&](const std::string& path) { Import(w, path); };
  for (const char* name : {"written_rests.mid", "waltz_rests.mid"}) {
    SCOPED_TRACE(name);
    const auto [in, out] = ImportAndExport(w, import, name);
    ExpectSameNotes(in, out);
  }
  // The played notes at their values: each lasts to the next onset (the
  // last, a quarter, is written so).
  auto [in, out] = ImportAndExport(w, import, "release_gaps.mid");
  ASSERT_EQ(in.tracks.size(), 1u);
  std::vector<CsvNote>& played = in.tracks[0].notes;
  for (size_t i = 0; i + 1 < played.size(); ++i) played[i].length = played[i + 1].onset - played[i].onset;
  ExpectSameNotes(in, out);
}

// Equal values in one bar stand equally spaced where a line is spread over
// its width: a line holding a bar of sixteenths and a bar of sixteenths and
// a half note gave the first bar's first ten sixteenths two columns and its
// last six one. (Sixteenths with signs take the room their signs need: the
// bar of them is left out.)
TEST_F(MidiImportWindowTest, EqualValuesOfABarStandEquallySpaced) {
  MainWindow& w = Start();
  Import(w, MidiPath("spread_sixteenths.mid"));
  ASSERT_EQ(Sz(451), 1);
  const ScoreGrid& grid = Cells;
  int bars = 0;
  for (int line = 0; line <= vb::CLng(Sz(62)); ++line) {
    std::vector<int> sixteenths;
    bool signs = false;
    auto check = [&] {
      if (signs) sixteenths.clear();
      signs = false;
      if (sixteenths.size() >= 3) ++bars;
      for (size_t i = 2; i < sixteenths.size(); ++i)
        EXPECT_EQ(sixteenths[i] - sixteenths[i - 1], sixteenths[1] - sixteenths[0])
            << "line " << line << ", the sixteenths of a bar at columns " << sixteenths.front() << ".."
            << sixteenths.back();
      sixteenths.clear();
    };
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c) {
      if (grid(c, 45, line).符号类别 != 0) check();
      for (int r = -3; r <= 44; ++r)
        if (grid(c, r, line).符号类别 == 5 && grid(c, r, line).音符头 == 1 && grid(c, r, line).增减时线 == 48) {
          sixteenths.push_back(c);
          signs = signs || grid(c, r, line).升降记号 != 0;
          break;
        }
    }
    check();
  }
  EXPECT_EQ(bars, 2);
}

// In D-flat major the key signature holds for the notes on ledger lines far
// above and below the staves as for those on them: A-flat 1 in the bass
// (written with a flat of its own) and the treble's notes up to D-flat 7
// and down to D-flat 3 stand without signs and sound as the file's.
TEST_F(MidiImportWindowTest, KeySignatureHoldsOnLedgerLines) {
  MainWindow& w = Start();
  const auto [in, out] = ImportAndExport(w, [&](const std::string& path) { Import(w, path); }, "d_flat_ledger_lines.mid");
  ExpectSameNotes(in, out);
  const ScoreGrid& grid = Cells;
  int notes = 0;
  for (int line = 0; line <= vb::CLng(Sz(62)); ++line)
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
      for (int r = -3; r <= 44; ++r) {
        const ScoreCell& x = grid(c, r, line);
        if (x.符号类别 != 5 || x.音符头 != 1) continue;
        ++notes;
        EXPECT_EQ(x.升降记号, 0) << "line " << line << ", column " << c << ", row " << r;
      }
  EXPECT_EQ(notes, 24);
}

// The piece's end closes its staff: the last line of an imported piece,
// of one part and of two, ends its staff lines at the final bar line on the
// window and on paper (they ran on to the line's end, some 20 mm past it).
TEST_F(MidiImportWindowTest, ThePiecesEndClosesItsStaff) {
  MainWindow& w = Start();
  for (const char* name : {"release_gaps.mid", "d_flat_ledger_lines.mid"}) {
    SCOPED_TRACE(name);
    Boxes().answers.push_back(kNo);  // the save question of the score before
    Import(w, MidiPath(name));
    const ScoreGrid& grid = Cells;
    int last = -1, column = 0;
    for (int line = 0; line <= vb::CLng(Sz(62)); ++line)
      for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
        if (grid(c, 45, line).符号类别 == 251) last = line, column = c;
    ASSERT_GE(last, 0);
    ASSERT_LT(column, ColumnsPerRow - 6) << "the piece should end inside its line";
    ExpectStaffClosedByItsBar(name, last);
  }
}

// A file that ends inside its second track imports the notes it holds and
// says that it is incomplete; a valid file whose one text event is longer
// than the import reads says so, and the open score stays.
TEST_F(MidiImportWindowTest, DamagedFilesSayWhatIsWrong) {
  MainWindow& w = Start();
  const std::string folder = TestFolder();
  Boxes().shown.clear();
  Import(w, MidiPath("truncated.mid"));
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "这个MIDI文件不完整：文件没有写完就结束了，只调入了读到的部分。");
  EXPECT_EQ(ScoreTitle, "truncated");
  const std::string target = folder + "/back_truncated.mid";
  Dialogs().answers = {target};
  QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
  w.MenuAction("zhmidi")->trigger();
  const std::optional<CsvFile> out = ReadWithMidicsv(target);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->tracks.size(), 1u);
  std::vector<std::pair<int, int64_t>> keys;
  for (const CsvNote& n : out->tracks[0].notes) keys.push_back({n.key, n.onset * 480 / out->division});
  EXPECT_EQ(keys, (std::vector<std::pair<int, int64_t>>{{60, 0}, {62, 480}, {64, 960}, {65, 1440}, {67, 1920}}));

  // A text event of 65 MB before the notes.
  const int64_t textLength = (65 << 20);
  const std::string big = folder + "/big_text.mid";
  {
    std::string text(static_cast<size_t>(textLength), 'x');
    std::string events = std::string("\x00\xFF\x01", 3);
    for (int shift = 21; shift > 0; shift -= 7) events += static_cast<char>(0x80 | ((textLength >> shift) & 0x7F));
    events += static_cast<char>(textLength & 0x7F);
    events += text;
    events += std::string("\x00\x90\x3C\x40\x83\x60\x80\x3C\x40\x00\xFF\x2F\x00", 13);
    std::string file = std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk", 18);
    for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>((events.size() >> shift) & 0xFF);
    std::ofstream(big, std::ios::binary) << file << events;
  }
  const std::string title = ScoreTitle;
  Boxes().shown.clear();
  Boxes().answers.push_back(kNo);  // the save question
  Import(w, big);
  ASSERT_EQ(Boxes().shown.size(), 2u);
  EXPECT_EQ(Boxes().shown[1].prompt, "这个MIDI文件里有一个长达" + std::to_string(textLength) +
                                         "字节的文字事件，超过了调入能读的64MB，它前面没有可以调入的音符。");
  EXPECT_EQ(Boxes().shown[1].title, "出错");
  EXPECT_EQ(ScoreTitle, title);
  QFile::remove(QString::fromStdString(big));
}

// Percussion is not imported, and the user is told so: in the status bar
// when other notes came in (whole drum tracks, channel-10 notes of a track
// that also holds a melody, or both), in the message box when nothing else is
// there (the open score then stays).
TEST_F(MidiImportWindowTest, LeftOutPercussionIsReported) {
  MainWindow& w = Start();
  struct Case { const char* file; int parts; const char* status; } cases[] = {
      {"drums_and_melody.mid", 1, "系统信息：已略去1个打击乐音轨（第10通道），打击乐音轨不能调入。"},
      {"conductor_three_tracks.mid", 2, "系统信息：已略去1个打击乐音轨（第10通道），打击乐音轨不能调入。"},
      {"format0_with_drums.mid", 1, "系统信息：已略去48个打击乐音符（第10通道），打击乐不能调入。"},
      {"drums_beside_mixed_track.mid", 1,
       "系统信息：已略去1个打击乐音轨和另外2个打击乐音符（第10通道），打击乐不能调入。"},
      {"chromatic_c.mid", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (&c != cases) Boxes().answers.push_back(kNo);  // the save question of the score imported before
    Import(w, MidiPath(c.file));
    EXPECT_EQ(Sz(451), c.parts);
    const std::string status = w.StatusPanel(1)->text().toStdString();
    if (c.status) EXPECT_EQ(status, c.status);
    else EXPECT_EQ(status.find("打击乐"), std::string::npos);
  }
  Boxes().shown.clear();
  Boxes().answers.push_back(kNo);
  Import(w, MidiPath("drums_only.mid"));
  ASSERT_EQ(Boxes().shown.size(), 2u);
  EXPECT_EQ(Boxes().shown[1].prompt, "这个MIDI文件只有打击乐音轨（第10通道），打击乐音轨不能调入。");
  EXPECT_EQ(ScoreTitle, "chromatic_c");
}

TEST_F(MidiImportWindowTest, DialogShowsTheFileAndTakesChoicesFromKeys) {
  MainWindow& w = Start();
  std::string tempo, metre, key, title, start;
  std::vector<std::string> startItems;
  Import(w, MidiPath("format0.mid"), [&](QDialog& d) {
    title = d.windowTitle().toStdString();
    tempo = LabelText(d, "Label4");
    metre = LabelText(d, "Label6");
    key = LabelText(d, "Label5");
    start = LabelText(d, "Label8");
    ChooseByKeys(d, "Combo2", "2/4");
    auto* starts = d.findChild<QComboBox*>("Combo4");
    for (int i = 0; i < starts->count(); ++i) startItems.push_back(starts->itemText(i).toStdString());
    ChooseByKeys(d, "Combo4", " 1");
    ChooseByKeys(d, "Combo1", "D");
    ChooseByKeys(d, "Combo1", "缺省");
    ChooseByKeys(d, "Combo3", "60");
  });
  EXPECT_EQ(title, "选择MIDI特性");
  EXPECT_EQ(tempo, "90");
  EXPECT_EQ(metre, " 3/ 4");
  EXPECT_EQ(key, "1=G");
  EXPECT_EQ(start, "其实拍");
  EXPECT_EQ(startItems, (std::vector<std::string>{" 1", " 2"}));
  EXPECT_EQ(Sz(412), 2);
  EXPECT_EQ(Sz(299), 60);
  EXPECT_EQ(ImportKeySharps, 1);  // "缺省": the file's G major
  EXPECT_EQ(ChosenStartBeat, 1);
  // One beat of rest, then the first note (G4) in the second beat of 2/4;
  // the first line of 2/4 starts a column clear of the time signature.
  EXPECT_EQ(Cells(4, 23, 0).音符头, 2);
  EXPECT_EQ(Cells(8, 25, 0).符号类别, 5);
}

TEST_F(MidiImportWindowTest, FileWithoutAScoreKeepsTheOpenScore) {
  MainWindow& w = Start();
  Import(w, MidiPath("format0.mid"));
  const std::string before = GridDump();
  const std::string path = CurrentPath, title = ScoreTitle;
  for (const std::string& file : {MidiPath("drums_only.mid"), MidiPath("no_such_file.mid"),
                                  std::string(TONVALE_FIXTURES) + "/valid_small.mus"}) {
    SCOPED_TRACE(file);
    Boxes().shown.clear();
    Boxes().answers.push_back(kNo);  // the save question
    dialogSeen = false;
    Import(w, file);
    ASSERT_EQ(Boxes().shown.size(), 2u);
    EXPECT_EQ(Boxes().shown[0].prompt, "文件已经修改，是否需要存盘?");
    if (file.find("drums_only") != std::string::npos) {
      EXPECT_TRUE(dialogSeen);
      EXPECT_EQ(Boxes().shown[1].prompt, "这个MIDI文件只有打击乐音轨（第10通道），打击乐音轨不能调入。");
      EXPECT_EQ(Boxes().shown[1].title, "出错");
    } else if (file.find("no_such") == std::string::npos) {
      EXPECT_TRUE(dialogSeen);
      EXPECT_EQ(Boxes().shown[1].prompt, "不支持的格式");
      EXPECT_EQ(Boxes().shown[1].title, "出错");
    } else {
      EXPECT_FALSE(dialogSeen);
      EXPECT_EQ(Boxes().shown[1].prompt, "无法打开这个MIDI文件，当前乐谱没有改动。");
    }
    EXPECT_EQ(GridDump(), before);
    EXPECT_EQ(CurrentPath, path);
    EXPECT_EQ(ScoreTitle, title);
    EXPECT_EQ(Sz(793), 1);
  }
}

TEST_F(MidiImportWindowTest, CancelInTheSaveQuestionImportsNothing) {
  MainWindow& w = Start();
  Import(w, MidiPath("format0.mid"));
  Dialogs().shown.clear();
  Boxes().answers.push_back(kCancel);
  dialogSeen = false;
  Import(w, MidiPath("running_status.mid"));
  EXPECT_TRUE(Dialogs().shown.empty());
  EXPECT_FALSE(dialogSeen);
  EXPECT_EQ(ScoreTitle, "format0");
  Dialogs().answers.clear();
}

TEST_F(MidiImportWindowTest, FirstSaveAsksBeforeReplacingTheScoreOfTheSameName) {
  MainWindow& w = Start();
  const QString folder = QString::fromStdString(TestFolder()) + "midi-import-save";
  QDir(folder).removeRecursively();
  QDir().mkpath(folder + "/songs.MIDI");
  const QString midi = folder + "/songs.MIDI/a.MID";
  const QString score = folder + "/songs.MIDI/a.mus";
  ASSERT_TRUE(QFile::copy(QString::fromStdString(MidiPath("format0.mid")), midi));
  {
    QFile existing(score);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("an older score");
  }
  Import(w, midi.toStdString());
  EXPECT_EQ(CurrentPath, score.toStdString());
  EXPECT_EQ(ScoreTitle, "a");

  Boxes().shown.clear();
  Boxes().answers.push_back(kNo);
  w.MenuAction("m14")->trigger();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "同名文件已经存在，是否需要覆盖之");
  EXPECT_EQ(Sz(793), 1);
  {
    QFile existing(score);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("an older score"));
  }

  Boxes().shown.clear();
  Boxes().answers.push_back(kYes);
  w.MenuAction("m14")->trigger();
  EXPECT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Sz(793), 0);
  {
    QFile written(score);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("\"raroriZod#5.1\""));
  }
  // Once written, the name is the score's own: later saves do not ask.
  Boxes().shown.clear();
  Sz(793) = 1;
  w.MenuAction("m14")->trigger();
  EXPECT_TRUE(Boxes().shown.empty());
  QDir(folder).removeRecursively();
}

TEST(MidiScorePath, ReplacesTheLastExtensionOfTheFileName) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"songs.MIDI/a.MID", "songs.MIDI/a.mus"}, {"/x/song.mid", "/x/song.mus"}, {"/x/song.Mid", "/x/song.mus"},
      {"/x.y/song", "/x.y/song.mus"},           {"a.b.mid", "a.b.mus"},         {"c:\\d.e\\f.MIDI", "c:\\d.e\\f.mus"}};
  for (const Case& c : cases) EXPECT_EQ(MidiScorePath(c.in), c.out) << c.in;
}

// An imported score, saved with the save button and opened again with the
// open button, is taken and saves the same bytes: no import makes a score
// the editor refuses. The last file gives a program change the data byte
// 0xFF, which once became instrument 255 and a saved file the reader
// refused as damaged.
TEST_F(MidiImportWindowTest, ImportedScoresSaveAndOpenAsTheyWere) {
  MainWindow& w = Start();
  const std::string folder = TestFolder();
  const std::string files[] = {MidiPath("format0.mid"), MidiPath("conductor_three_tracks.mid"),
                               MidiPath("chord_at_start.mid"),
                               std::string(TONVALE_FIXTURES) + "/fuzz/midi_import/program-change-data-byte-ff.mid"};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // The score is saved beside the MIDI file: a copy in the test's folder.
    const std::string midi = folder + QFileInfo(QString::fromStdString(file)).fileName().toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(file), QString::fromStdString(midi)));
    Import(w, midi);
    const std::string score = MidiScorePath(midi);
    ASSERT_EQ(CurrentPath, score);
    for (int p = 0; p < vb::CLng(Sz(451)); ++p) EXPECT_LE(Sz(360 + p), 127) << "part " << p;
    QTest::mouseClick(w.Toolbar(0)->widgetForAction(w.ButtonAction("a1")), Qt::LeftButton);
    ASSERT_EQ(Sz(793), 0);
    QFile saved(QString::fromStdString(score));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::string bytes = saved.readAll().toStdString();

    Boxes().shown.clear();
    Dialogs().answers = {score};
    QTest::mouseClick(w.Toolbar(0)->widgetForAction(w.ButtonAction("a2")), Qt::LeftButton);
    EXPECT_TRUE(Boxes().shown.empty());
    ASSERT_EQ(CurrentPath, score);
    EXPECT_TRUE(ScoreFileBytes() == bytes);
  }
}

}  // namespace

// An export that was cut short (the program killed before its temporary
// file took the file's name) leaves that temporary file beside the MIDI
// file: exporting to the file again removes it, and so does importing it,
// as saving or opening a score removes a score's. Files that only look
// alike stay.
TEST_F(MidiImportWindowTest, LeftoversOfACutShortExportGoWhenTheFileIsExportedOrImported) {
  MainWindow& w = Start();
  const std::string path = TestFolder() + "曲.mid";
  const std::string leftover = path + ".tonvale-save-Ab12Cd";
  const std::vector<std::string> alike = {path + ".tonvale-save-Ab12C", path + ".backup",
                                          path + "x.tonvale-save-Ab12Cd"};
  auto plant = [](const std::string& name, const char* bytes) {
    QFile f(QString::fromStdString(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  auto exportTo = [&] {
    QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
    Dialogs().answers = {path};
    Boxes().answers = {kYes};  // replace the file
    w.MenuAction("zhmidi")->trigger();
  };
  Cells(FirstNoteColumn, 29, 0).符号类别 = 5;
  Cells(FirstNoteColumn, 29, 0).音符头 = 1;
  exportTo();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
  for (const std::string& name : alike) plant(name, "mine");
  struct Use {
    const char* name;
    std::function<void()> act;
  } uses[] = {
      {"exported again", exportTo},
      {"imported",
       [&] {
         Sz(793) = 0;
         Import(w, path);
         EXPECT_TRUE(dialogSeen);
       }},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    plant(leftover, "cut short");
    use.act();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(leftover)));
    for (const std::string& name : alike) {
      QFile f(QString::fromStdString(name));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
      EXPECT_EQ(f.readAll().toStdString(), "mine") << name;
    }
  }
}
