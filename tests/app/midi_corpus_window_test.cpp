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
#include "midiin/midi_import_state.h"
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
  size_t rests = 0, lengths = 0, unwritable = 0;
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

// A track's notes in quarters: onset, end, key. The lengths of an export
// are as written: the player sounds seven eighths of each.
struct Sounding {
  double onset, end;
  int key;
};
std::vector<Sounding> InQuarters(const CsvTrack& t, int64_t division, double written = 1) {
  std::vector<Sounding> notes;
  const double d = static_cast<double>(std::max<int64_t>(division, 1));
  for (const CsvNote& n : t.notes)
    notes.push_back({static_cast<double>(n.onset) / d, static_cast<double>(n.onset + n.length * written) / d, n.key});
  std::sort(notes.begin(), notes.end(), [](const Sounding& a, const Sounding& b) { return a.onset < b.onset; });
  return notes;
}

// A sixteenth, in quarters, with room for the ticks' rounding; a
// sixty-fourth, what a player's timing may stray from the sixteenths.
constexpr double kSixteenth = 0.25 + 1e-6;
constexpr double kStray = 0.0625 + 1e-6;

// The bars (of the import's metre, ImportNumerator quarters) that hold a
// rhythm the grid does not write: a note shorter than a sixteenth (a grace
// note, a thirty-second, a staccato played short), or one that starts off
// the sixteenths (a triplet, a swung eighth). The import writes such a note
// as a sixteenth at the nearest sixteenth, and the bar's other values shift
// by what it gained or lost: those bars are not compared.
std::set<long> UnwritableBars(const std::vector<Sounding>& notes, double bar) {
  std::set<long> bars;
  for (const Sounding& n : notes) {
    const double offGrid = std::abs(n.onset * 4 - std::round(n.onset * 4)) / 4;
    if (n.end - n.onset < 0.25 - kStray || offGrid > kStray) bars.insert(std::lround(std::floor(n.onset / bar)));
  }
  return bars;
}

// The rests a track writes: each stretch of an eighth or more, after its
// first note, in which none of its notes sounds.
std::vector<std::pair<double, double>> RestsOf(const std::vector<Sounding>& notes) {
  std::vector<std::pair<double, double>> rests;
  double sounding = notes.empty() ? 0 : notes.front().end;
  for (const Sounding& n : notes) {
    if (n.onset - sounding >= 0.5 - 1e-6) rests.emplace_back(sounding, n.onset);
    sounding = std::max(sounding, n.end);
  }
  return rests;
}

// Compares the lengths and rests of each part, but in the bars the grid does
// not write (UnwritableBars): every rest the file writes comes back (no note
// of the part sounds in it but within a sixteenth of its ends), and every
// note comes back with its key within a sixteenth of its onset, ending
// within a sixteenth of where the file ends it, or of the silence after it
// (a release gap closed up). A part is one rhythm at a time: where a track
// plays two at once (a note held while others of the track start or end),
// a note may end at the next moment after its onset where one of the
// track's notes starts or ends, and a note held over the notes of the
// other rhythm is written in pieces the export may play as one.
void ExpectLengthsAndRestsBack(const CsvFile& in, const CsvFile& out, Figures& f) {
  const size_t parts = std::min<size_t>(in.tracks.size(), 16);
  ASSERT_EQ(out.tracks.size(), parts);
  const double bar = std::max(1, static_cast<int>(ImportNumerator));
  for (size_t t = 0; t < parts; ++t) {
    SCOPED_TRACE("part " + std::to_string(t));
    const std::vector<Sounding> want = InQuarters(in.tracks[t], in.division);
    const std::vector<Sounding> got = InQuarters(out.tracks[t], out.division, 8.0 / 7);
    const std::set<long> unwritable = UnwritableBars(want, bar);
    const auto inUnwritable = [&](double from, double to) {
      for (long b = std::lround(std::floor(from / bar)); b <= std::lround(std::floor((to - 1e-6) / bar)); ++b)
        if (unwritable.count(b)) return true;
      return false;
    };
    int lostRests = 0;
    for (const auto& [from, to] : RestsOf(want)) {
      if (inUnwritable(from, to)) {
        ++f.unwritable;
        continue;
      }
      ++f.rests;
      for (const Sounding& n : got)
        if (n.onset < to - kSixteenth && n.end > from + kSixteenth) {
          if (++lostRests <= 5)
            ADD_FAILURE() << "the rest from quarter " << from << " to " << to << " holds key " << n.key << " from "
                          << n.onset << " to " << n.end;
          break;
        }
    }
    EXPECT_EQ(lostRests, 0) << "rests lost";
    // Each note of the file against the unmatched notes of its key.
    std::map<int, std::vector<const Sounding*>> byKey;
    for (const Sounding& n : got) byKey[n.key].push_back(&n);
    std::set<std::pair<int, double>> struck;
    int wrong = 0, moved = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      const Sounding& n = want[i];
      const bool copy = !struck.insert({n.key, n.onset}).second;
      double next = n.end, after = n.end;
      for (const Sounding& m : want) {
        if (m.onset > n.onset + 1e-9) next = std::min(next, m.onset);
        if (&m != &n && m.end > n.onset + 1e-9) next = std::min(next, m.end);
      }
      for (size_t j = i + 1; j < want.size(); ++j)
        if (want[j].onset >= n.end - 1e-9) {
          after = want[j].onset;
          break;
        }
      std::vector<const Sounding*>& candidates = byKey[n.key];
      auto match = std::find_if(candidates.begin(), candidates.end(),
                                [&](const Sounding* x) { return std::abs(x->onset - n.onset) <= kSixteenth; });
      if (inUnwritable(n.onset, n.end)) {
        if (match != candidates.end()) candidates.erase(match);
        continue;
      }
      ++f.lengths;
      if (match == candidates.end()) {
        // A copy of a key struck at one moment may be one note with it.
        if (!copy && ++moved <= 5) ADD_FAILURE() << "key " << n.key << " at quarter " << n.onset << " did not come back there";
        continue;
      }
      const double end = (*match)->end;
      const bool fits = end >= std::min(next, n.end) - kSixteenth && end <= std::max(n.end, after) + kSixteenth;
      if (!fits && ++wrong <= 5)
        ADD_FAILURE() << "key " << n.key << " at quarter " << n.onset << " ends at " << end << ", the file ends it at "
                      << n.end << " (next change at " << next << ", silence to " << after << ")";
      candidates.erase(match);
    }
    EXPECT_EQ(wrong, 0) << "notes of a wrong length";
    EXPECT_EQ(moved, 0) << "notes moved";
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
    ExpectLengthsAndRestsBack(*in, *out, f);
    std::printf("%-36s notes in %5zu, back %5zu, merged %3zu; %d systems; %zu lengths, %zu rests compared, %zu "
                "rests in bars not written\n",
                name.c_str(), f.in, f.back, f.merged, SystemsUsed(), f.lengths, f.rests, f.unwritable);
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
