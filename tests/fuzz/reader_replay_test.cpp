// Every reader that the fuzz targets drive, given its seeds and every input a
// fuzz run once found failing (kept under tests/fixtures/fuzz/<target>/),
// through the same routine and checks as the fuzz target: no crash, no
// sanitizer report, a message for a refused file and the open score kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_readers.h"
#include "model/arc_labels.h"
#include "model/score_grid.h"

namespace {

const std::string kRoot = std::string(TONVALE_FIXTURES) + "/../../";

struct Target {
  std::string name;
  int share = 0;
  std::string seeds;
};

// The lines of fuzz/targets: name, share of the fuzzing time, seed glob,
// dictionary.
std::vector<Target> Targets() {
  std::vector<Target> out;
  std::ifstream f(kRoot + "fuzz/targets");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Target t;
    words >> t.name >> t.share >> t.seeds;
    out.push_back(t);
  }
  return out;
}

// The files of a glob "folder/pattern", sorted.
std::vector<std::string> Files(const std::string& glob) {
  const size_t slash = glob.rfind('/');
  const QDir dir(QString::fromStdString(kRoot + glob.substr(0, slash)));
  std::vector<std::string> out;
  for (const QString& name : dir.entryList({QString::fromStdString(glob.substr(slash + 1))}, QDir::Files, QDir::Name))
    out.push_back(dir.filePath(name).toStdString());
  return out;
}

std::string Bytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

class ReaderReplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A per-user folder of this program's own: the readers write there.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    PrepareFuzzedReaders();
  }
};

TEST_F(ReaderReplayTest, EveryTargetHasItsReaderAndSeeds) {
  const std::vector<Target> targets = Targets();
  ASSERT_EQ(targets.size(), FuzzReaders().size());
  for (const Target& t : targets) {
    EXPECT_NE(FindFuzzReader(t.name), nullptr) << t.name;
    EXPECT_GT(t.share, 0) << t.name;
    EXPECT_FALSE(Files(t.seeds).empty()) << t.name;
  }
}

TEST_F(ReaderReplayTest, SeedsAndKeptFindingsPassTheirChecks) {
  int replayed = 0;
  for (const Target& t : Targets()) {
    const FuzzReader* reader = FindFuzzReader(t.name);
    ASSERT_NE(reader, nullptr) << t.name;
    std::vector<std::string> files = Files(t.seeds);
    for (const std::string& kept : Files("tests/fixtures/fuzz/" + t.name + "/*")) files.push_back(kept);
    for (const std::string& file : files) {
      EXPECT_EQ(reader->run(Bytes(file)), "") << t.name << ": " << file;
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 20);
}

// The check itself: a score that changed under a refused file is a finding,
// by its arc counter or by its saved bytes.
TEST_F(ReaderReplayTest, AScoreChangedUnderARefusedFileIsAFinding) {
  const FuzzReader* score = FindFuzzReader("score");
  ASSERT_NE(score, nullptr);
  const std::string broken = "\"raroriZod#5.1\"\r\nbroken";
  EXPECT_EQ(score->run(broken), "");
  ++ArcIdCounter;
  EXPECT_NE(score->run(broken).find("arc ID counter"), std::string::npos);
  --ArcIdCounter;
  Cells(30, 23, 0).符号类别 = 5;
  EXPECT_EQ(score->run(broken), "the open score saves other bytes");
  // A file read reopens the kept score.
  EXPECT_EQ(score->run(Bytes(kRoot + "tests/fixtures/valid_small.mus")), "");
  EXPECT_EQ(Cells(30, 23, 0).符号类别, 0);
  EXPECT_EQ(score->run(broken), "");
}

}  // namespace
