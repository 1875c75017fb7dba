// Saves killed at random moments: a child process writes the longest score
// over a good score file (and, apart, as the autosave); the test kills it
// with SIGKILL at a seeded random moment of the write. Afterwards the file is
// the old or the new file, byte for byte, and once the editor has started
// again no temporary file is left beside it. TONVALE_KILL_TRIALS sets the
// number of killed saves of each kind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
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

// Set in a child: "score <path>" or "autosave".
constexpr const char* kChildVariable = "TONVALE_KILL_CHILD";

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

int Trials() {
  const char* v = std::getenv("TONVALE_KILL_TRIALS");
  return v ? std::max(1, std::atoi(v)) : 25;
}

// A running child saving the longest score; it writes one byte to the pipe
// when the score is built and the write begins.
struct Child {
  pid_t pid = -1;
  int ready = -1;
};

Child StartChild(const std::string& what) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    setenv(kChildVariable, what.c_str(), 1);
    setenv("TONVALE_KILL_PIPE", std::to_string(fds[1]).c_str(), 1);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) _exit(90);
    self[n] = 0;
    execl(self, self, "--gtest_filter=SaveKillChild.Save", "--gtest_brief=1", static_cast<char*>(nullptr));
    _exit(91);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

// Waits for the child's byte; false when it ended first.
bool WaitReady(const Child& c) {
  char b = 0;
  const bool ok = read(c.ready, &b, 1) == 1;
  close(c.ready);
  return ok;
}

int Finish(const Child& c) {
  int status = 0;
  waitpid(c.pid, &status, 0);
  return status;
}

// What a child does: builds the longest score and saves it.
TEST(SaveKillChild, Save) {
  const char* what = std::getenv(kChildVariable);
  if (!what) GTEST_SKIP() << "run by the crash-safety test only";
  BuildLongScore();
  ScoreTitle = "长谱";
  const std::string mode = what;
  const int pipeFd = std::atoi(std::getenv("TONVALE_KILL_PIPE"));
  (void)!write(pipeFd, "r", 1);
  if (mode.rfind("score ", 0) == 0) EXPECT_TRUE(SaveScoreFile(mode.substr(6)));
  else EXPECT_TRUE(AutosaveScoreFile(AutosavePath()));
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
  void KillSaves(const std::string& what, const std::string& path, uint32_t seed) {
    const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString() + "/";
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    // One whole save first: how long a write lasts.
    WriteBytes(path, oldBytes);
    Child first = StartChild(what);
    ASSERT_TRUE(WaitReady(first));
    const auto begin = std::chrono::steady_clock::now();
    const int status = Finish(first);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(ReadBytes(path), newBytes);

    std::mt19937 rng(seed);
    int old = 0, complete = 0;
    for (int trial = 0; trial < Trials(); ++trial) {
      WriteBytes(path, oldBytes);
      Child c = StartChild(what);
      ASSERT_TRUE(WaitReady(c));
      const auto wait = std::uniform_int_distribution<int64_t>(0, span.count() * 11 / 10)(rng);
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      kill(c.pid, SIGKILL);
      Finish(c);
      const std::string now = ReadBytes(path);
      ASSERT_TRUE(now == oldBytes || now == newBytes)
          << "trial " << trial << " after " << wait << " us: " << now.size() << " bytes";
      (now == oldBytes ? old : complete) += 1;
      // The next start leaves no temporary file behind.
      RestartEditor();
      EXPECT_EQ(Leftovers(folder, name), std::vector<std::string>{}) << "trial " << trial;
    }
    // The moments fell both before and after the file was replaced.
    std::printf("%d killed saves (a whole one took %lld ms): %d left the old file, %d the new one\n", Trials(),
                static_cast<long long>(span.count() / 1000), old, complete);
    if (Trials() >= 20) {
      EXPECT_GT(old, 0);
      EXPECT_GT(complete, 0);
    }
  }

  void RestartEditor() {
    CloseEditor();
    StartEditor("");
  }
  void TearDown() override {
    CloseEditor();
    ResetAppState();
  }

  std::string oldBytes, newBytes;
};

TEST_F(SaveKillTest, AKilledScoreSaveLeavesTheOldOrTheNewFile) {
  const std::string path = TestFolder() + "曲.mus";
  KillSaves("score " + path, path, 25);
}

TEST_F(SaveKillTest, AKilledAutosaveLeavesTheOldOrTheNewFile) {
  KillSaves("autosave", AutosavePath(), 2025);
}

}  // namespace
