// Files that nobody here wrote (tests/fixtures/midi/corpus, see its
// PROVENANCE.txt: what three other programs write from the examples their
// Debian packages ship) go in through "调入MIDI" and out through "转换MIDI" in
// the editor that main starts. Every pitch of every part comes back (exact
// duplicates of one key at one moment may merge into one note, and are
// counted), no exported note is without length, as midicsv reads the files;
// and each printed page of the imported score passes the collision audit
// but for the collisions named in the corpus's KNOWN_COLLISIONS.txt.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "dialog_controls.h"
#include "drawn_ink.h"
#include "editor_fixture.h"
#include "ink_collisions.h"
#include "import_dialog_answer.h"
#include "midicsv_file.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"
#include "engraving/redraw_score.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"

namespace {

const std::string kCorpus = std::string(TONVALE_FIXTURES) + "/midi/corpus";

// The corpus files, producer folder by producer folder, sorted.
std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  const QDir root(QString::fromStdString(kCorpus));
  for (const QString& producer : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QDir folder(root.filePath(producer));
    for (const QString& name : folder.entryList({"*.mid"}, QDir::Files, QDir::Name))
      files.push_back((producer + "/" + name).toStdString());
  }
  return files;
}

// What one file gave.
struct Figures {
  size_t in = 0, back = 0, merged = 0;
  size_t pages = 0, collisions = 0;
};

// The collisions the imported pages still show, named and to be taken off
// as they are mended: "<file> page <n>: <collision>", one a line.
std::set<std::string> KnownCollisions() {
  std::set<std::string> known;
  std::ifstream in(kCorpus + "/KNOWN_COLLISIONS.txt");
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') known.insert(line);
  return known;
}

// A long file's printed pages audited: its first ones (where its layout is
// as dense as anywhere), so that the test stays quick.
constexpr int kLongFilePagesAudited = 3;
constexpr size_t kLongFileNotes = 5000;

// Prints the imported score's pages as "打印乐谱" prints them (of a long file,
// its first pages) and audits each printed page: every collision found is
// among the known ones of the file, and every known one of the pages
// printed is still found.
void ExpectPrintedPagesAsKnown(const std::string& name, const std::set<std::string>& known, Figures& all,
                               int pagesAudited) {
  const std::vector<std::vector<InkCollision>> pages = PrintedPagesCollisions(pagesAudited);
  EXPECT_GE(pages.size(), 1u);
  std::set<std::string> found;
  for (size_t p = 0; p < pages.size(); ++p)
    for (const InkCollision& c : pages[p]) found.insert(name + " page " + std::to_string(p + 1) + ": " + InkCollisionName(c));
  std::string unknown, gone;
  for (const std::string& f : found)
    if (!known.count(f)) unknown += "  " + f + "\n";
  for (auto k = known.lower_bound(name + " page "); k != known.end() && k->rfind(name + " page ", 0) == 0; ++k)
    if (!found.count(*k) && std::stoul(k->substr(name.size() + 6)) <= pages.size()) gone += "  " + *k + "\n";
  EXPECT_TRUE(unknown.empty()) << "collisions on the printed pages:\n" << unknown;
  EXPECT_TRUE(gone.empty()) << "known collisions that no longer occur (take them off the list):\n" << gone;
  std::printf("%-36s %zu pages printed, %zu collisions\n", "", pages.size(), found.size());
  all.pages += pages.size();
  all.collisions += found.size();
}

// Compares the keys of each part: the export holds every key of the part's
// track, as often as the track strikes it, but for copies of one key struck
// at one moment, which may be one note; counted in merged.
void ExpectEveryPitchBack(const CsvFile& in, const CsvFile& out, Figures& f) {
  const size_t parts = std::min<size_t>(in.tracks.size(), 16);
  ASSERT_EQ(out.tracks.size(), parts);
  for (size_t t = 0; t < parts; ++t) {
    SCOPED_TRACE("part " + std::to_string(t));
    std::map<int, int> want, got;
    std::map<std::pair<int, int64_t>, int> atOnce;  // (key, onset): copies
    for (const CsvNote& n : in.tracks[t].notes) {
      ++want[n.key];
      ++atOnce[{n.key, n.onset}];
    }
    std::map<int, int> mayMerge;
    for (const auto& [at, copies] : atOnce) mayMerge[at.first] += copies - 1;
    for (const CsvNote& n : out.tracks[t].notes) {
      ++got[n.key];
      EXPECT_GT(n.length, 0) << "key " << n.key << " at tick " << n.onset << " has no length";
    }
    for (const auto& [key, count] : want) {
      const int back = got.count(key) ? got.at(key) : 0;
      EXPECT_LE(back, count) << "key " << key << " comes back more often than the file strikes it";
      EXPECT_GE(back, count - mayMerge[key]) << "key " << key << ": " << count - back << " of " << count
                                             << " lost, only " << mayMerge[key] << " struck twice at once";
      f.merged += static_cast<size_t>(std::max(0, count - back));
    }
    for (const auto& [key, count] : got)
      if (!want.count(key)) ADD_FAILURE() << "key " << key << " was added " << count << " times";
    f.in += in.tracks[t].notes.size();
    f.back += out.tracks[t].notes.size();
  }
}

// The systems the imported score fills: the last line holding a note,
// counted in systems.
int SystemsUsed() {
  const int parts = std::max(1, static_cast<int>(Sz(kVoices)));
  int last = -1;
  const ScoreGrid& grid = Cells;
  for (int line = static_cast<int>(Sz(kLastLineIndex)); line >= 0 && last < 0; --line)
    for (int c = FirstNoteColumn; c <= ColumnsPerRow && last < 0; ++c)
      if (grid(c, kCountRow, line).符号类别 != 0) last = line;
  return last / parts + 1;
}

class MidiCorpusWindowTest : public EditorTest {};

// Imports the file at `path` through "调入MIDI", the save question of the
// score before answered No and the import's own dialog with its defaults.
void ImportThroughTheMenu(MainWindow& w, const std::string& path) {
  Boxes().answers.push_back(kNo);
  Boxes().shown.clear();
  Dialogs().answers.push_back(path);
  auto done = std::make_shared<bool>(false);
  bool seen = false;
  AnswerImportDialog({}, &seen, done);
  w.MenuAction("调入MIDI")->trigger();
  *done = true;
  QApplication::processEvents();
  ASSERT_TRUE(seen);
}

TEST_F(MidiCorpusWindowTest, EveryFileComesBackWithEveryPitch) {
  MainWindow& w = Start();
  const std::vector<std::string> files = CorpusFiles();
  EXPECT_GE(files.size(), 30u);
  const std::string folder = TestFolder();
  Figures all;
  const std::set<std::string> known = KnownCollisions();
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const std::string path = kCorpus + "/" + name;
    ImportThroughTheMenu(w, path);
    if (HasFatalFailure()) return;
    // Every file fits the grid: none is cut short.
    for (const ShownBox& box : Boxes().shown) EXPECT_EQ(box.prompt.find("太长"), std::string::npos) << box.prompt;
    // The export.
    std::string target = name;
    std::replace(target.begin(), target.end(), '/', '_');
    target = folder + "/back_" + target;
    Dialogs().answers = {target};
    QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
    w.MenuAction("zhmidi")->trigger();
    const std::optional<CsvFile> in = ReadWithMidicsv(path);
    const std::optional<CsvFile> out = ReadWithMidicsv(target);
    ASSERT_TRUE(in && out) << "midicsv could not read the files";
    Figures f;
    ExpectEveryPitchBack(*in, *out, f);
    std::printf("%-36s notes in %5zu, back %5zu, merged %3zu; %d systems\n", name.c_str(), f.in, f.back,
                f.merged, SystemsUsed());
    ExpectPrintedPagesAsKnown(name, known, all, f.in >= kLongFileNotes ? kLongFilePagesAudited : -1);
    all.in += f.in;
    all.back += f.back;
    all.merged += f.merged;
  }
  std::printf("%zu files: notes in %zu, back %zu, merged %zu; %zu pages printed, %zu collisions, all known\n",
              files.size(), all.in, all.back, all.merged, all.pages, all.collisions);
}

// A view scrolled to the end of an imported score shows, after its last
// line, the empty lines past the score's end: they have no height of their
// own and stand where the last line stands, so the window shows no stray
// staff under it, however much room the lines above it took.
TEST_F(MidiCorpusWindowTest, NoStrayStaffUnderTheLastLine) {
  MainWindow& w = Start();
  ImportThroughTheMenu(w, kCorpus + "/musescore/Reunion.mid");
  if (HasFatalFailure()) return;
  const int last = static_cast<int>(Sz(kLastLineIndex));
  RecordingSurface window(15.0);
  Surface* const saved = MainSurface;
  MainSurface = &window;
  for (const int first : {last - 4, last - 1}) {
    SCOPED_TRACE("first shown " + std::to_string(first));
    Sz(kFirstShown) = static_cast<Single>(first);
    window.ops.clear();
    RedrawWholePage();
    std::set<long> lastStaff;
    std::vector<std::pair<int, long>> past;
    for (const Drawn& d : WhatWasDrawn(window)) {
      if (d.tag.kind != InkKind::kStaffLine) continue;
      const long y = std::lround(d.ink.center().y());
      if (LineMap(d.tag.shown) == last) lastStaff.insert(y);
      if (LineMap(d.tag.shown) > last) past.emplace_back(d.tag.shown, y);
    }
    ASSERT_EQ(lastStaff.size(), 5u);
    EXPECT_FALSE(past.empty());
    for (const auto& [shown, y] : past) EXPECT_TRUE(lastStaff.count(y)) << "a staff line of @" << shown << " at y " << y;
  }
  MainSurface = saved;
}

}  // namespace
