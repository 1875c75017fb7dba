// Start-up and exit: the running flag, recovery of the autosaved score, the
// command line, the close query, the first-start file-type registration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/editor_window.h"
#include "app/startup.h"
#include "app_test_state.h"
#include "bytes_read.h"
#include "fifo_watchdog.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/window_lifecycle.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "platform/file_type_registration.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/running_lock.h"
#include "platform/user_paths.h"
#include "scripted_prompter.h"
#include "unattended_start.h"

namespace {

constexpr const char* kWelcomeBack = "很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。";

bool Shown(const std::string& text) {
  for (const ShownBox& b : Boxes().shown)
    if (b.prompt == text) return true;
  return false;
}

// Leaves a "musj.ini" as a run that did not end (running flag 1) would.
void LeaveCrashedRun(int autosaveOff) {
  Sz(1129) = static_cast<Single>(autosaveOff);
  Saveini1();
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAppState(); }
  void TearDown() override { ResetAppState(); }
};

TEST_F(StartupTest, RunningFlagIsOneWhileRunningAndZeroAfterANormalExit) {
  ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(UserFile("musj.ini"))));
  Main("");
  EXPECT_FALSE(ProgramEnding);
  EXPECT_EQ(IniItem(24), "1");
  EXPECT_FALSE(Shown(kWelcomeBack));  // nothing recovered
  m16_Click();
  EXPECT_TRUE(ProgramEnding);
  EXPECT_EQ(IniItem(24), "0");
  EXPECT_EQ(Sz(1022), 1);
}

// The benchmarks start the editor in a fresh home with no one at the
// keyboard: the new-score wizard of a fresh start must not wait for anyone.
TEST_F(StartupTest, AnUnattendedStartRunsPastTheWizard) {
  InstallModalRunner(nullptr);  // the dialogs' own message loops, as in a program
  AnswerEveryQuestion();
  bool waited = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&waited] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
        waited = true;
        d->reject();
      }
  });
  watchdog.start(10000);
  StartEditor("");
  EXPECT_FALSE(waited) << "a dialog waited for an answer";
  EXPECT_NE(EditorWindow(), nullptr);
  CloseEditor();
}

TEST_F(StartupTest, AbnormalEndRecoversTheAutosavedScoreAsModified) {
  LeaveCrashedRun(0);
  WriteTestScore(AutosavePath(), "Unsaved work");
  Main("");
  EXPECT_EQ(ScoreTitle, "Unsaved work");
  EXPECT_TRUE(Shown(kWelcomeBack));
  EXPECT_EQ(CurrentPath, "");
  EXPECT_EQ(Sz(793), 1);
  // Exit asks to save the recovered score; No lets the program end.
  Boxes().shown.clear();
  Boxes().answers = {kNo};
  m16_Click();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "文件已经修改，是否需要存盘?");
  EXPECT_TRUE(ProgramEnding);
}

// A run that ended before its first autosave: the next start still says
// that the last run did not end normally, over an empty score that nobody
// needs to save.
TEST_F(StartupTest, WelcomeBackAlsoWhenNothingWasAutosaved) {
  LeaveCrashedRun(0);
  Main("");
  EXPECT_TRUE(Shown(kWelcomeBack));
  EXPECT_EQ(ScoreTitle, "");
  EXPECT_EQ(Sz(793), 0);
}

// The welcome back over an empty score shows the page a new score shows:
// the same automatic bar lines on the same lines and columns, not an empty
// page.
TEST_F(StartupTest, WelcomeBackWithNothingAutosavedLaysTheBarLinesOfANewScore) {
  auto barLines = [] {
    std::vector<std::pair<int, int>> at;
    for (const GridPlace& p : std::as_const(Cells).Occupied(0, static_cast<int>(Sz(62)), Cells.ColumnLo(),
                                                            Cells.ColumnHi(), kBarRow, kBarRow))
      if (p.Cell.符号类别 == 4) at.push_back({p.Line, p.Column});
    return at;
  };
  Main("");
  const std::vector<std::pair<int, int>> fresh = barLines();
  ASSERT_GT(fresh.size(), 10u);
  m16_Click();
  ResetAppState();
  LeaveCrashedRun(0);
  Main("");
  ASSERT_TRUE(Shown(kWelcomeBack));
  EXPECT_EQ(barLines(), fresh);
}

TEST_F(StartupTest, AutosaveOffRecoversNothing) {
  LeaveCrashedRun(1);
  WriteTestScore(AutosavePath(), "Unsaved work");
  Main("");
  EXPECT_FALSE(Shown(kWelcomeBack));
  EXPECT_EQ(ScoreTitle, "");
}

// A running flag of 1 left by an instance that still runs is no crash, and
// that instance's flag stays when the second one exits.
TEST_F(StartupTest, SecondInstanceIsNotTakenForACrash) {
  QLockFile other(QString::fromStdString(UserFile("running.lock")));
  ASSERT_TRUE(other.tryLock(0));
  LeaveCrashedRun(0);
  WriteTestScore(AutosavePath(), "The other's work");
  Main("");
  EXPECT_FALSE(Shown(kWelcomeBack));
  EXPECT_EQ(ScoreTitle, "");
  m16_Click();
  EXPECT_TRUE(ProgramEnding);
  EXPECT_EQ(IniItem(24), "1");
  other.unlock();
}

TEST_F(StartupTest, SecondInstanceOutlivingTheFirstClearsTheFlagAtItsExit) {
  auto other = std::make_unique<QLockFile>(QString::fromStdString(UserFile("running.lock")));
  ASSERT_TRUE(other->tryLock(0));
  Main("");
  other->unlock();  // the first instance ends
  m16_Click();
  EXPECT_TRUE(ProgramEnding);
  EXPECT_EQ(IniItem(24), "0");
}

// Whatever stands at the lock's name that no instance of the program made is
// never read: a FIFO, a link to an endless device and a file of 2 GB each
// leave the start as quick as with no lock (the bytes it reads are counted,
// not the time), and the start takes the lock in its place and knows the last
// run for a crash. A folder there cannot be taken away: the program starts
// without the lock, and still knows the crash.
TEST_F(StartupTest, WhatIsNoLockAtTheLocksNameIsNeverRead) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool locked;
  } cases[] = {
      {"no lock", [](const std::string&) {}, true},
      {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, true},
      {"link to /dev/zero", [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
       true},
      {"file of 2 GB",
       [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_GE(fd, 0);
         EXPECT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
         ::close(fd);
       },
       true},
      {"folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }, false},
  };
  uint64_t plain = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAppState();
    LeaveCrashedRun(0);
    WriteTestScore(AutosavePath(), "Unsaved work");
    const std::string lock = UserFile("running.lock");
    c.make(lock);
    const uint64_t before = BytesReadSoFar();
    {
      FifoWatchdog watchdog(lock);
      Main("");
      EXPECT_FALSE(watchdog.FreedAReader()) << "the start waited on the FIFO";
    }
    const uint64_t read = BytesReadSoFar() - before;
    if (plain == 0) plain = read;
    EXPECT_LT(read, plain + (uint64_t{64} << 10));
    EXPECT_FALSE(ProgramEnding);
    EXPECT_TRUE(Shown(kWelcomeBack));
    EXPECT_EQ(ScoreTitle, "Unsaved work");
    EXPECT_EQ(HoldsRunningLock(), c.locked);
    ReleaseRunningLock();
    ::rmdir(lock.c_str());
  }
}

TEST_F(StartupTest, CommandLinePathIsTakenAsGiven) {
  struct Case {
    std::string line, path;
  } cases[] = {
      {"song.mus", "song.mus"},
      {"\"C:\\Scores\\a b.mus\"", "C:\\Scores\\a b.mus"},
      {"C:\\Scores\\a b.mus", "C:\\Scores\\a b.mus"},
      {"\"/home/u/a b.mus\"", "/home/u/a b.mus"},
      {"\"", "\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLinePath(c.line), c.path) << c.line;
}

TEST_F(StartupTest, CommandLineScoreIsLoadedQuotedOrNotAndNeverRecovers) {
  const std::string path = TestFolder() + "a b.mus";
  WriteTestScore(path, "From the command line");
  for (const std::string& line : {path, "\"" + path + "\""}) {
    ResetAppState();
    LeaveCrashedRun(0);
    WriteTestScore(AutosavePath(), "Unsaved work");
    Main(line);
    EXPECT_EQ(ScoreTitle, "From the command line");
    EXPECT_EQ(CurrentPath, path);
    EXPECT_FALSE(Shown(kWelcomeBack));
    EXPECT_EQ(RecentItemCaption(0), "空白");  // the recent list is not changed
  }
}

TEST_F(StartupTest, UnreadableCommandLineScoreLeavesAnUntitledEmptyScore) {
  Main(TestFolder() + "missing.mus");
  EXPECT_EQ(CurrentPath, "");
  EXPECT_EQ(ScoreTitle, "");
}

TEST_F(StartupTest, ClosingWhileBusyIsRefused) {
  struct Case {
    int index;
    Single value;
    bool refused;
  } cases[] = {{1002, 2, true}, {1002, 1, false}, {913, 1, true}, {1170, 1, true}, {1173, 1, true}};
  for (const Case& c : cases) {
    ResetAppState();
    Main("");
    Sz(c.index) = c.value;
    Boxes().shown.clear();
    m16_Click();
    EXPECT_EQ(ProgramEnding, !c.refused) << c.index;
    EXPECT_EQ(Shown("现在不能关闭程序"), c.refused) << c.index;
    EXPECT_EQ(IniItem(24), c.refused ? "1" : "0") << c.index;
  }
}

TEST_F(StartupTest, CancelInTheSaveQuestionKeepsTheProgramRunning) {
  Main("");
  Boxes().shown.clear();  // start-up's own boxes (the printer probe) are not this test's
  ScoreTitle = "Mine";
  Sz(793) = 1;
  Boxes().answers = {kCancel};
  m16_Click();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "文件已经修改，是否需要存盘?");
  EXPECT_EQ(Boxes().shown[0].title, "保存文件信息");
  EXPECT_EQ(Boxes().shown[0].style, kYesNoCancel + kExclamation + kDefaultButton3);
  EXPECT_FALSE(ProgramEnding);
  EXPECT_EQ(ScoreTitle, "Mine");
  EXPECT_EQ(Sz(793), 1);
  EXPECT_EQ(IniItem(24), "1");
}

TEST_F(StartupTest, CancelledSaveAtExitKeepsTheProgramRunning) {
  Main("");
  Sz(793) = 1;
  Boxes().answers = {kYes};  // the untitled score goes to save as, whose dialog is cancelled
  m16_Click();
  EXPECT_FALSE(ProgramEnding);
  EXPECT_EQ(Sz(793), 1);
}

TEST_F(StartupTest, SaveStateOffDropsTheRunsOptionChangesButKeepsItself) {
  Main("");
  Sz(1028) = 200;  // marquee "快速" chosen during the run
  Sz(351) = 1;     // "保存状态" switched off
  m16_Click();
  EXPECT_EQ(IniItem(21), "500");
  EXPECT_EQ(IniItem(6), "1");
}

// The first start registers the file type and goes on: no restart is asked
// for, the run is a normal one.
TEST_F(StartupTest, FirstStartRegistersTheFileTypeAndGoesOn) {
  ResetAppState(false);
  Main("");
  EXPECT_FALSE(ProgramEnding);
  EXPECT_TRUE(MainWindowLoaded);
  EXPECT_FALSE(Shown("初始设置完成，请重新启动本程序。"));
  EXPECT_EQ(IniItem(24), "1");  // running
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ScoreFileTypeMarkerPath())));
  QFile mime(QString::fromStdString(ScoreMimePackagePath()));
  ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(mime.readAll());
  EXPECT_TRUE(xml.contains("<glob pattern=\"*.mus\"/>"));
  EXPECT_TRUE(xml.contains(kScoreMimeType));
  QFile entry(QString::fromStdString(ScoreDesktopEntryPath()));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString desktop = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(desktop.contains(QString("MimeType=") + kScoreMimeType + ";"));
  EXPECT_TRUE(desktop.contains(" %f\n"));
  // Both live under the user's own data folder.
  EXPECT_NE(ScoreDesktopEntryPath().find("/applications/"), std::string::npos);
  EXPECT_NE(ScoreMimePackagePath().find("/mime/packages/"), std::string::npos);
  EXPECT_NE(ScoreDesktopEntryPath().rfind("/usr/", 0), 0u);

  // The next start finds the type registered and leaves the entry alone.
  m16_Click();
  ASSERT_TRUE(ProgramEnding);
  EXPECT_EQ(IniItem(24), "0");  // a normal exit
  ASSERT_TRUE(QFile::remove(QString::fromStdString(ScoreDesktopEntryPath())));
  Boxes().shown.clear();
  ProgramEnding = false;
  MainWindowLoaded = false;
  Main("");
  EXPECT_FALSE(ProgramEnding);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ScoreDesktopEntryPath())));
}

TEST_F(StartupTest, DesktopExecArgumentsAreQuotedAndEscaped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"/opt/tonvale/tonvale", "/opt/tonvale/tonvale"},
      {"/home/u/my apps/tonvale", "\"/home/u/my apps/tonvale\""},
      {"/home/u/$x/tonvale", "\"/home/u/\\\\$x/tonvale\""},
      {"/home/u/100%/tonvale", "/home/u/100%%/tonvale"},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecArgument(c.in), c.out) << c.in;
}

TEST_F(StartupTest, DriveRootWarning) {
  EXPECT_TRUE(IsDriveRoot("D:\\"));
  EXPECT_TRUE(IsDriveRoot("/"));
  EXPECT_FALSE(IsDriveRoot("D:\\Tonvale\\"));
  EXPECT_FALSE(IsDriveRoot("/opt/tonvale/"));
}

// The program as main() runs it, with its standard error sent to a file the
// system lets grow no further (ulimit -f) and no runtime folder for Qt to
// find: Qt speaks while the application is made (here it lists the plugins
// it loads), and that write must fail quietly instead of ending the program
// before its window. The child is this test program run as the program
// itself, ended once the start lets events run.
TEST(ProgramStartTest, AStandardErrorAtTheFileSizeLimitEndsNothing) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString errors = home.filePath("errors.txt");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TONVALE_TEST_RUN_AS_PROGRAM", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_DEBUG_PLUGINS", "1");
  env.insert("HOME", home.path());
  env.remove("XDG_RUNTIME_DIR");
  child.setProcessEnvironment(env);
  child.setStandardErrorFile(errors);
  child.setChildProcessModifier([] {
    // The signal as a fresh process has it, not as this one left it.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  child.start(QCoreApplication::applicationFilePath(), {});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
  // Nothing was written: every word went against the limit.
  EXPECT_EQ(QFileInfo(errors).size(), 0);
}

}  // namespace
