// Saves killed at random moments: a child process (forked with the longest
// score built) writes it over a good score file (and, apart, as the
// autosave); the test kills it
// with SIGKILL at a seeded random moment of the write. After each the file
// is the old or the new file, byte for byte, and once the editor has started
// again no temporary file is left beside it. TONVALE_KILL_TRIALS sets the
// number of killed saves of each kind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "app_test_state.h"
#include "app/editor_window.h"
#include "long_score.h"
#include "model/score_file.h"
#include "model/score_tables.h"

namespace {

std::string ReadBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The files of the folder named after the file with something added: what
// a write through a temporary file may leave ("name.XXXXXX").
std::vector<std::string> Leftovers(const std::string& folder, const std::string& name) {
  std::vector<std::string> out;
  for (const QString& entry : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden)) {
    const std::string e = entry.toStdString();
    if (e != name && e.rfind(name, 0) == 0) out.push_back(e);
  }
  return out;
}

// Killed saves of each kind (TONVALE_KILL_TRIALS).
int Trials() {
  const char* v = std::getenv("TONVALE_KILL_TRIALS");
  return v ? std::max(1, std::atoi(v)) : 25;
}

enum class Write { Score, Autosave };

// A child process, forked with the longest score built, writes it and ends.
pid_t StartChild(Write what, const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    const bool ok = what == Write::Score ? SaveScoreFile(path) : AutosaveScoreFile(path);
    _exit(ok ? 0 : 1);
  }
  return pid;
}

int Finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

class SaveKillTest : public ::testing::Test {
 protected:
  // A home of this program's own, which the children share: no other test
  // program clears its per-user folder meanwhile.
  static void SetUpTestSuite() {
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
  }

  // The longest score's bytes and how long its write takes in a child.
  void SetUp() override {
    ResetAppState();
    BuildLongScore();
    ScoreTitle = "长谱";
    const std::string reference = TestFolder() + "new.mus";
    ASSERT_TRUE(AutosaveScoreFile(reference));
    newBytes = ReadBytes(reference);
    oldBytes = ReadBytes(std::string(TONVALE_FIXTURES) + "/valid_small.mus");
    ASSERT_GT(newBytes.size(), 1000000u);
  }

  // Kills trials saves of one kind into path, each at a random moment
  // within the write, and checks the file and its folder after each.
  void KillSaves(Write what, const std::string& path, uint32_t seed) {
    const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString() + "/";
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    // One whole save first: how long a write lasts.
    WriteBytes(path, oldBytes);
    const auto begin = std::chrono::steady_clock::now();
    const int status = Finish(StartChild(what, path));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(ReadBytes(path), newBytes);

    std::mt19937 rng(seed);
    int old = 0, complete = 0;
    for (int trial = 0; trial < Trials(); ++trial) {
      WriteBytes(path, oldBytes);
      const pid_t child = StartChild(what, path);
      // Up to twice the measured write: a save in a trial can take longer
      // than the measured one, and some moments must fall after it ended.
      const auto wait = std::uniform_int_distribution<int64_t>(0, span.count() * 2)(rng);
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      kill(child, SIGKILL);
      Finish(child);
      const std::string now = ReadBytes(path);
      ASSERT_TRUE(now == oldBytes || now == newBytes)
          << "trial " << trial << " after " << wait << " us: " << now.size() << " bytes";
      (now == oldBytes ? old : complete) += 1;
    }
    // The next start leaves no temporary file of any of them behind.
    StartEditor("");
    EXPECT_EQ(Leftovers(folder, name), std::vector<std::string>{});
    // The moments fell both before and after the file was replaced.
    std::printf("%d killed saves (a whole one took %lld ms): %d left the old file, %d the new one\n", Trials(),
                static_cast<long long>(span.count() / 1000), old, complete);
    if (Trials() >= 20) {
      EXPECT_GT(old, 0);
      EXPECT_GT(complete, 0);
    }
  }

  void TearDown() override {
    CloseEditor();
    ResetAppState();
  }

  std::string oldBytes, newBytes;
};

TEST_F(SaveKillTest, AKilledScoreSaveLeavesTheOldOrTheNewFile) {
  const std::string path = TestFolder() + "曲.mus";
  KillSaves(Write::Score, path, 25);
}

TEST_F(SaveKillTest, AKilledAutosaveLeavesTheOldOrTheNewFile) {
  KillSaves(Write::Autosave, AutosavePath(), 2025);
}

}  // namespace
