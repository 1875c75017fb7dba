// Killed saves: a child process (forked with the longest score built) writes
// it over a good score file (and, apart, as the autosave); the test kills it
// with SIGKILL, at seeded random moments of the write and, traced, at the
// very moment it is about to rename its complete temporary file over the old
// one. After each kill the file is the old or the new file, byte for byte;
// a temporary file left beside the score goes when the score is opened or
// saved again, one left beside the autosave when the editor starts again.
// TONVALE_KILL_TRIALS sets the number of random kills of each kind.
//
// The children are forked by a saver: this program started again, which
// builds the longest score once and starts no thread, so that its forked
// copies may run the save. The test process itself forks nothing: its Qt
// and sanitizer threads may hold the allocator's locks at a fork, and a
// forked copy of it could wait for them forever (see child_routine.h).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "app_test_state.h"
#include "child_routine.h"
#include "app/editor_window.h"
#include "long_score.h"
#include "mainwindow/main_window.h"
#include "mainwindow/menu_state.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/file_replace.h"
#include "platform/message_box.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

enum class Write { Score, Autosave };

const char* KindName(Write what) { return what == Write::Score ? "score" : "autosave"; }

bool IsRename(unsigned long long call) {
#ifdef SYS_rename
  if (call == SYS_rename) return true;
#endif
  return call == SYS_renameat || call == SYS_renameat2;
}

// ---------------------------------------------------------------------------
// The saver, in its own process. Its requests and their answers:
//   {"save", kind, path, wait}: a child saves the longest score into path as
//     kind ("score" or "autosave") and ends, or, with wait a number, is
//     killed that many microseconds after its fork. The answer: the child's
//     wait status and the microseconds from its fork to its end.
//   {"trace", kind, path, call, nth}: a child that the saver traces saves,
//     killed as it enters the nth system call of number call ("rename": any
//     rename). The answer: "1", or "0" when the child never got there.
// Before each fork the saver checks that it has one thread; when it has
// more it answers {"threads", count} and ends.

constexpr char kSaver[] = "save-kill-saver";

bool SaveAs(Write what, const std::string& path) {
  return what == Write::Score ? SaveScoreFile(path) : AutosaveScoreFile(path);
}

int Finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

Message SaveInChild(Write what, const std::string& path, const std::string& wait) {
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(SaveAs(what, path) ? 0 : 1);
  if (wait != "-") {
    std::this_thread::sleep_for(std::chrono::microseconds(std::atoll(wait.c_str())));
    kill(pid, SIGKILL);
  }
  const int status = Finish(pid);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
  return {std::to_string(status), std::to_string(span.count())};
}

bool KillAtCallInChild(Write what, const std::string& path, const std::string& callName, int nth) {
  const unsigned long long wanted = callName == "rename" ? 0 : std::strtoull(callName.c_str(), nullptr, 10);
  const pid_t pid = fork();
  if (pid == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    _exit(SaveAs(what, path) ? 0 : 1);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return false;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  long signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0) break;
    if (waitpid(pid, &status, 0) != pid || WIFEXITED(status) || WIFSIGNALED(status)) return false;
    signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // the child's own signals go on to it
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) break;
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    const unsigned long long call = info.entry.nr;
    if ((callName == "rename" ? IsRename(call) : call == wanted) && --nth == 0) {
      kill(pid, SIGKILL);
      Finish(pid);
      return true;
    }
  }
  kill(pid, SIGKILL);
  Finish(pid);
  return false;
}

int Saver(int channel) {
  // The score's defaults measure text in fonts, which needs a Qt application
  // (of the offscreen platform, which starts no thread).
  int argc = 1;
  char name[] = "saver";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  ResetRunState();
  BuildLongScore();
  ScoreTitle = "长谱";
  // The one-time work of a first write done before any child, as the test
  // process had done it before it forked them.
  ScoreFileBytes();
  while (const std::optional<Message> request = ReceiveMessage(channel)) {
    if (const int threads = ThreadCount(); threads != 1) {
      SendMessage(channel, {"threads", std::to_string(threads)});
      return 2;
    }
    const Message& r = *request;
    const Write what = r.size() > 1 && r[1] == "autosave" ? Write::Autosave : Write::Score;
    Message answer;
    if (r.size() == 4 && r[0] == "save")
      answer = SaveInChild(what, r[2], r[3]);
    else if (r.size() == 5 && r[0] == "trace")
      answer = {KillAtCallInChild(what, r[2], r[3], std::atoi(r[4].c_str())) ? "1" : "0"};
    else
      answer = {"unknown request"};
    if (!SendMessage(channel, answer)) return 1;
  }
  return 0;
}

[[maybe_unused]] const bool kSaverRegistered = RegisterChildRoutine(kSaver, Saver);

// ---------------------------------------------------------------------------

std::string ReadBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The files beside name that bear its temporary-file names: what a write
// through a temporary file may leave ("name.tonvale-save-XXXXXX", six letters
// or digits).
std::vector<std::string> Leftovers(const std::string& folder, const std::string& name) {
  const std::string start = name + ".tonvale-save-";
  std::vector<std::string> out;
  for (const QString& entry : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden)) {
    const std::string e = entry.toStdString();
    if (e.size() != start.size() + 6 || e.rfind(start, 0) != 0) continue;
    if (std::all_of(e.end() - 6, e.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      out.push_back(e);
  }
  return out;
}

// Every name in folder.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> out;
  for (const QString& entry : QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::System |
                                                                             QDir::Hidden | QDir::NoDotAndDotDot))
    out.insert(entry.toStdString());
  return out;
}

// Killed saves of each kind (TONVALE_KILL_TRIALS).
int Trials() {
  const char* v = std::getenv("TONVALE_KILL_TRIALS");
  return v ? std::max(1, std::atoi(v)) : 25;
}

class SaveKillTest : public ::testing::Test {
 protected:
  // A home of this program's own, which the children share: no other test
  // program clears its per-user folder meanwhile.
  static void SetUpTestSuite() {
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
  }

  // The longest score's bytes, and the saver whose children write it.
  void SetUp() override {
    ResetAppState();
    BuildLongScore();
    ScoreTitle = "长谱";
    const std::string reference = TestFolder() + "new.mus";
    ASSERT_TRUE(AutosaveScoreFile(reference));
    newBytes = ReadBytes(reference);
    oldBytes = ReadBytes(std::string(TONVALE_FIXTURES) + "/valid_small.mus");
    ASSERT_GT(newBytes.size(), 1000000u);
    saver = std::make_unique<ChildRoutineProcess>(kSaver);
    ASSERT_TRUE(saver->Started());
  }

  // The saver's answer to request, of fields fields; a missing or other
  // answer fails the test (and gives fields of -1).
  Message AskSaver(const Message& request, size_t fields) {
    const std::optional<Message> answer = saver->Ask(request);
    if (answer && answer->size() == fields && (*answer)[0] != "threads") return *answer;
    std::string said = answer ? "" : "no answer";
    if (answer)
      for (const std::string& field : *answer) said += field + " ";
    ADD_FAILURE() << "the saver's answer to a " << request[0] << " request: " << said;
    return Message(fields, "-1");
  }
  // A whole save in a child: its wait status; its time from fork to end in
  // span.
  int Save(Write what, const std::string& path, std::chrono::microseconds* span = nullptr) {
    const Message answer = AskSaver({"save", KindName(what), path, "-"}, 2);
    if (span) *span = std::chrono::microseconds(std::atoll(answer[1].c_str()));
    return std::atoi(answer[0].c_str());
  }
  // A save in a child, killed wait microseconds after its fork.
  void KillSave(Write what, const std::string& path, int64_t wait) {
    AskSaver({"save", KindName(what), path, std::to_string(wait)}, 2);
  }
  // The same save in a traced child, killed when it enters the nth system
  // call of number call ("rename": any rename); false when the child never
  // got there.
  bool KillAtCall(Write what, const std::string& path, const std::string& call, int nth = 1) {
    return AskSaver({"trace", KindName(what), path, call, std::to_string(nth)}, 1)[0] == "1";
  }
  // Killed when it enters its first rename: its temporary file is complete
  // and lies beside the old file, which is still the old one.
  bool KillAtTheRename(Write what, const std::string& path) { return KillAtCall(what, path, "rename"); }

  // Kills trials saves of one kind into path, each at a random moment
  // within the write, and checks the file and its folder after each.
  void KillSaves(Write what, const std::string& path, uint32_t seed) {
    const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString() + "/";
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    // One whole save first: how long a write lasts.
    WriteBytes(path, oldBytes);
    std::chrono::microseconds span{};
    const int status = Save(what, path, &span);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(ReadBytes(path), newBytes);

    std::mt19937 rng(seed);
    int old = 0, complete = 0;
    // Up to twice the measured write: a save in a trial can take longer
    // than the measured one, and some moments must fall after it ended. On a
    // busy machine the saves can all take longer (or all be quicker) than
    // the measured one: while the moments have met only one outcome, a few
    // more trials draw from a range twice as long (or half as long) as the
    // one before.
    int64_t longest = span.count() * 2;
    const int extra = Trials() >= 20 ? 10 : 0;
    for (int trial = 0; trial < Trials() || (trial < Trials() + extra && (old == 0 || complete == 0)); ++trial) {
      if (trial >= Trials()) longest = complete == 0 ? longest * 2 : longest / 2;
      WriteBytes(path, oldBytes);
      const auto wait = std::uniform_int_distribution<int64_t>(0, longest)(rng);
      KillSave(what, path, wait);
      const std::string now = ReadBytes(path);
      ASSERT_TRUE(now == oldBytes || now == newBytes)
          << "trial " << trial << " after " << wait << " us: " << now.size() << " bytes";
      (now == oldBytes ? old : complete) += 1;
    }
    // The next start, and for a score its next opening, leaves no temporary
    // file of any of them behind.
    StartEditor("");
    if (what == Write::Score) OpenInWindow(path);
    EXPECT_EQ(Leftovers(folder, name), std::vector<std::string>{});
    // The moments fell both before and after the file was replaced.
    std::printf("%d killed saves (a whole one took %lld ms): %d left the old file, %d the new one\n", old + complete,
                static_cast<long long>(span.count() / 1000), old, complete);
    if (Trials() >= 20) {
      EXPECT_GT(old, 0);
      EXPECT_GT(complete, 0);
    }
  }

  void TearDown() override {
    // The saver ends at the end of its input, and no sooner.
    const int status = saver ? saver->Finish() : 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saver ended with " << status;
    CloseEditor();
    ResetAppState();
  }

  // The window's open command, its file dialog answering path.
  static void OpenInWindow(const std::string& path) {
    Dialogs().answers = {path};
    EditorWindow()->MenuAction("m12")->trigger();
  }
  // The window's save button.
  static void ClickSave() {
    MainWindow* w = EditorWindow();
    QTest::mouseClick(w->Toolbar(0)->widgetForAction(w->ButtonAction("a1")), Qt::LeftButton);
  }

  std::unique_ptr<ChildRoutineProcess> saver;
  std::string oldBytes, newBytes;
};

TEST_F(SaveKillTest, AKilledScoreSaveLeavesTheOldOrTheNewFile) {
  const std::string path = TestFolder() + "曲.mus";
  KillSaves(Write::Score, path, 25);
}

TEST_F(SaveKillTest, AKilledAutosaveLeavesTheOldOrTheNewFile) {
  KillSaves(Write::Autosave, AutosavePath(), 2025);
}

// Killed just before the rename that replaces the old file, a save leaves
// its complete temporary file beside the old score every time. (A new file
// takes its name without a rename: there is always an old one here.) Opening the score removes it, and so does
// saving it; files that only look alike stay, also the user's own files that
// bear the temporary names other programs give. One left beside the autosave
// goes at the next start.
TEST_F(SaveKillTest, AKillBeforeTheRenameLeavesALeftoverThatOpeningOrSavingRemoves) {
  const std::string folder = TestFolder();
  const std::string name = "曲.mus";
  const std::string path = folder + name;
  const std::vector<std::string> others = {"曲.mus.backup1", "曲.mus.old", "曲.mus.Ab-2Cd", "别的.mus.Ab12Cd",
                                           "曲.mus.backup", "曲.mus.Ab12Cd", "曲.mus.tonvale-save-Ab12C",
                                           "别的.mus.tonvale-save-Ab12Cd"};
  for (const std::string& other : others) WriteBytes(folder + other, "keep");
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "opened" : "saved");
    WriteBytes(path, oldBytes);
    ASSERT_TRUE(KillAtTheRename(Write::Score, path));
    EXPECT_EQ(ReadBytes(path), oldBytes);
    const std::vector<std::string> left = Leftovers(folder, name);
    ASSERT_EQ(left.size(), 1u);
    // The saver's children write the longest score.
    EXPECT_TRUE(ReadBytes(folder + left[0]) == newBytes);

    StartEditor("");
    if (open) {
      OpenInWindow(path);
      EXPECT_EQ(CurrentPath, path);
      EXPECT_EQ(ScoreTitle, "小曲");
    } else {
      ScoreTitle = "存";
      CurrentPath = path;
      Sz(793) = 1;
      ClickSave();
      EXPECT_EQ(Sz(793), 0);
      EXPECT_NE(ReadBytes(path), oldBytes);
    }
    EXPECT_EQ(Leftovers(folder, name), std::vector<std::string>{});
    for (const std::string& other : others) EXPECT_EQ(ReadBytes(folder + other), "keep") << other;
    CloseEditor();
    ResetAppState();
  }

  const std::string autosave = AutosavePath();
  const std::string userFolder = QFileInfo(QString::fromStdString(autosave)).absolutePath().toStdString() + "/";
  WriteBytes(autosave, oldBytes);
  ASSERT_TRUE(KillAtTheRename(Write::Autosave, autosave));
  EXPECT_EQ(ReadBytes(autosave), oldBytes);
  ASSERT_EQ(Leftovers(userFolder, "temp.mus").size(), 1u);
  StartEditor("");
  EXPECT_EQ(Leftovers(userFolder, "temp.mus"), std::vector<std::string>{});
}

// Two scores whose names are too long for the temporary name's additions and
// differ only at their ends: each killed save leaves one leftover, and
// opening the first score removes its own and leaves the other's.
TEST_F(SaveKillTest, LeftoversOfScoresWithLongNamesStayTheirOwn) {
  const std::string folder = TestFolder();
  std::string common;
  for (int i = 0; i < 79; ++i) common += "曲";
  const std::string first = common + "一.mus", second = common + "二.mus";  // 244 bytes each
  const std::set<std::string> scores = {first, second};
  std::set<std::string> leftovers;
  for (const std::string& name : {first, second}) {
    WriteBytes(folder + name, oldBytes);
    const std::set<std::string> before = Names(folder);
    ASSERT_TRUE(KillAtTheRename(Write::Score, folder + name)) << name;
    EXPECT_EQ(ReadBytes(folder + name), oldBytes);
    std::set<std::string> added;
    for (const std::string& n : Names(folder))
      if (!before.count(n)) added.insert(n);
    ASSERT_EQ(added.size(), 1u);
    leftovers.insert(*added.begin());
  }
  StartEditor("");
  OpenInWindow(folder + first);
  EXPECT_EQ(CurrentPath, folder + first);
  std::set<std::string> left = Names(folder);
  for (const std::string& score : scores) EXPECT_EQ(left.erase(score), 1u) << score;
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(leftovers.count(*left.begin()), 1u);
  // What stays is the second score's: opening that one removes it.
  OpenInWindow(folder + second);
  EXPECT_EQ(Names(folder), scores);
}

// A score of two names (a hard link) is written where it lies, a copy of
// its old bytes beside it first. Killed at random moments of that write, it
// is left the old or the new score under both names, or one that cannot be
// read, whose next opening offers the copy and, answered yes, restores it
// under both names. A save that then succeeds leaves no copy beside it,
// however many killed saves left theirs.
TEST_F(SaveKillTest, AKilledSaveOfAScoreOfTwoNamesLeavesItReadableOrRestorable) {
  const std::string folder = TestFolder();
  const std::string path = folder + "曲.mus", other = folder + "别名.mus";
  WriteBytes(path, oldBytes);
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  struct stat first {};
  ASSERT_EQ(::stat(path.c_str(), &first), 0);
  std::chrono::microseconds span{};
  ASSERT_EQ(Save(Write::Score, path, &span), 0);
  ASSERT_EQ(ReadBytes(other), newBytes);

  // First the moments that matter, each met for certain by a traced save
  // killed as it enters a call of the write where it lies: before its first
  // byte changes (the old score is left), as it cuts the file to the new
  // bytes' length and as it writes the first byte last (an unreadable score
  // is left, whose copy restores it). Then kills at random moments, half as
  // many as of the other kinds: the copy and its restoring have their own
  // test in the window; these trials keep the whole program in check against
  // real kills.
  struct TracedKill {
    const char* name;
    unsigned long long call;
    int nth;
  };
  const TracedKill traced[] = {
      {"as the first byte is marked", SYS_pwrite64, 1},
      {"as the file is cut to the new length", SYS_ftruncate, 1},
      {"as the first byte is written last", SYS_pwrite64, 2},
  };
  const int randomTrials = std::max(1, Trials() / 2);
  const int trials = static_cast<int>(std::size(traced)) + randomTrials;
  std::mt19937 rng(51);
  int old = 0, complete = 0, restored = 0;
  for (int trial = 0; trial < trials; ++trial) {
    const bool isTraced = trial < static_cast<int>(std::size(traced));
    SCOPED_TRACE(isTraced ? std::string("killed ") + traced[trial].name : "trial " + std::to_string(trial));
    WriteBytes(path, oldBytes);  // in place: both names keep one file
    if (isTraced) {
      const TracedKill& t = traced[trial];
      ASSERT_TRUE(KillAtCall(Write::Score, path, std::to_string(t.call), t.nth));
    } else {
      KillSave(Write::Score, path, std::uniform_int_distribution<int64_t>(0, span.count() * 2)(rng));
    }
    struct stat now {};
    ASSERT_EQ(::stat(other.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, first.st_ino);
    EXPECT_EQ(now.st_nlink, 2u);
    const std::string bytes = ReadBytes(path);
    if (bytes == oldBytes || bytes == newBytes) {
      (bytes == oldBytes ? old : complete) += 1;
      continue;
    }
    // Cut in the middle: the copy stands beside it, and opening offers it.
    ASSERT_FALSE(BackupCopiesOf(path).empty());
    Boxes().shown.clear();
    Boxes().answers = {kYes};
    EXPECT_TRUE(LoadScoreFile(path));
    ASSERT_FALSE(Boxes().shown.empty());
    EXPECT_EQ(Boxes().shown.front().prompt.rfind("乐谱文件“" + path + "”已损坏或不完整", 0), 0u);
    EXPECT_EQ(ReadBytes(path), oldBytes);
    EXPECT_EQ(ReadBytes(other), oldBytes);
    EXPECT_EQ(BackupCopiesOf(path), std::vector<std::string>{});
    ++restored;
  }
  // The traced kills left the old score once and an unreadable one twice.
  EXPECT_GE(old, 1);
  EXPECT_GE(restored, 2);
  // A whole save removes every copy the killed ones left.
  ASSERT_EQ(Save(Write::Score, path), 0);
  EXPECT_EQ(ReadBytes(other), newBytes);
  EXPECT_EQ(BackupCopiesOf(path), std::vector<std::string>{});
  EXPECT_EQ(Names(folder), (std::set<std::string>{"别名.mus", "曲.mus"}));
  std::printf("%d killed saves of a score of two names (a whole one took %lld ms): %d left the old file, %d the "
              "new one, %d were restored from the copy\n",
              trials, static_cast<long long>(span.count() / 1000), old, complete, restored);
}

}  // namespace
