// "另存为" in the window onto names that are links: a link to no file asks
// before the file is made and names it, a replaced file reached through a
// link is named in the replace question, another user's link in a shared
// folder, a FIFO, a device and a loop of links are refused with their
// messages, and a score of two names stays one file.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app_test_state.h"
#include "editor_fixture.h"
#include "bytes_read.h"
#include "fifo_watchdog.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

std::string ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
}

void WriteAll(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::vector<std::string> Prompts() {
  std::vector<std::string> out;
  for (const ShownBox& b : Boxes().shown) out.push_back(b.prompt);
  return out;
}

const std::string kOld = "old bytes";
// How a saved score file begins.
const std::string kScoreStart = "\"raroriZod#5.1\"";

struct LinkCase {
  const char* name;
  // Makes the names in folder; the name the user gives 另存为.
  std::function<std::string(const std::string& folder)> make;
  std::deque<int> answers;
  // The boxes shown, given the folder.
  std::function<std::vector<std::string>(const std::string& folder)> prompts;
  bool saved;  // the score took the name
  // The file that holds the score afterwards (or keeps kOld / stays missing).
  const char* file;
};

class LinkedFilesWindowTest : public EditorTest {};

TEST_F(LinkedFilesWindowTest, SaveAsOntoLinksAsksRefusesOrWritesTheRealFile) {
  const std::string replace = MessageTexts(25);
  const LinkCase cases[] = {
      {"a link to no file, answered no",
       [](const std::string& f) {
         ::symlink((f + "real/曲.mus").c_str(), (f + "link.mus").c_str());
         return f + "link.mus";
       },
       {kNo},
       [](const std::string& f) {
         return std::vector<std::string>{"“" + f + "link.mus”是一个链接，它指向的文件还不存在：\n" + f +
                                         "real/曲.mus\n保存将在那里新建这个文件。是否新建？"};
       },
       false, "real/曲.mus"},
      {"a link to no file, answered yes",
       [](const std::string& f) {
         ::symlink("real/曲.mus", (f + "link.mus").c_str());
         return f + "link.mus";
       },
       {kYes},
       [](const std::string& f) {
         return std::vector<std::string>{"“" + f + "link.mus”是一个链接，它指向的文件还不存在：\n" + f +
                                         "real/曲.mus\n保存将在那里新建这个文件。是否新建？"};
       },
       true, "real/曲.mus"},
      {"a link to a file, replaced",
       [](const std::string& f) {
         WriteAll(f + "real/曲.mus", kOld);
         ::symlink("real/曲.mus", (f + "link.mus").c_str());
         return f + "link.mus";
       },
       {kYes},
       [replace](const std::string& f) {
         return std::vector<std::string>{replace + "\n（这个文件名是一个链接，被覆盖的是它指向的文件：" + f +
                                         "real/曲.mus）"};
       },
       true, "real/曲.mus"},
      {"another user's link in a shared folder",
       [](const std::string& f) {
         WriteAll(f + "real/曲.mus", kOld);
         QDir().mkpath(QString::fromStdString(f + "shared"));
         ::chmod((f + "shared").c_str(), 01777);
         ::chown((f + "shared").c_str(), 1, static_cast<gid_t>(-1));
         ::symlink((f + "real/曲.mus").c_str(), (f + "shared/link.mus").c_str());
         ::lchown((f + "shared/link.mus").c_str(), ::geteuid() == 0 ? 65534 : 0, static_cast<gid_t>(-1));
         return f + "shared/link.mus";
       },
       {kYes},
       [replace](const std::string& f) {
         // The replace question comes first where the system itself follows
         // the link to see the file (without its own protection); it names
         // no file behind a link that is not followed. The refusal names the
         // shared folder, not whose the link is.
         std::vector<std::string> shown;
         if (QFile::exists(QString::fromStdString(f + "shared/link.mus"))) shown.push_back(replace);
         shown.push_back("保存文件失败,这个文件名经过公用文件夹“" +
                         QFileInfo(QString::fromStdString(f + "shared")).canonicalFilePath().toStdString() +
                         "”里的一个链接，它既不是您的，也不是这个文件夹的主人的，为了安全不能通过它保存，请另取一个文件名。");
         return shown;
       },
       false, "real/曲.mus"},
      {"a FIFO",
       [](const std::string& f) {
         ::mkfifo((f + "管道.mus").c_str(), 0600);
         return f + "管道.mus";
       },
       {kYes},
       [replace](const std::string&) {
         return std::vector<std::string>{
             replace, "保存文件失败,这个名字是一个特殊文件（设备或者管道）的名字，不是普通的文件，请另取一个文件名。"};
       },
       false, nullptr},
      {"a link to /dev/null",
       [](const std::string& f) {
         ::symlink("/dev/null", (f + "null.mus").c_str());
         return f + "null.mus";
       },
       {kYes},
       [replace](const std::string&) {
         return std::vector<std::string>{
             replace + "\n（这个文件名是一个链接，被覆盖的是它指向的文件：/dev/null）",
             "保存文件失败,这个名字是一个特殊文件（设备或者管道）的名字，不是普通的文件，请另取一个文件名。"};
       },
       false, nullptr},
      {"a loop of links",
       [](const std::string& f) {
         ::symlink("b.mus", (f + "a.mus").c_str());
         ::symlink("a.mus", (f + "b.mus").c_str());
         return f + "a.mus";
       },
       {},
       [](const std::string&) {
         return std::vector<std::string>{
             "保存文件失败,这个文件名是一个绕成圈的链接，不指向任何文件，请另取一个文件名。"};
       },
       false, nullptr},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name).starts_with("another user") && ::geteuid() != 0) {
      std::printf("skipped \"%s\": making another user's link needs the superuser\n", c.name);
      continue;
    }
    const std::string folder = TestFolder();
    QDir().mkpath(QString::fromStdString(folder + "real"));
    MainWindow& w = Start();
    const std::string given = c.make(folder);
    ScoreTitle = "连";
    Cells(FirstNoteColumn, 23, 0).符号类别 = 5;
    Sz(793) = 1;
    Boxes().shown.clear();
    Boxes().answers = c.answers;
    Dialogs().answers = {given};
    w.MenuAction("CXWJ")->trigger();
    EXPECT_EQ(Prompts(), c.prompts(folder));
    EXPECT_EQ(CurrentPath, c.saved ? given : "");
    EXPECT_EQ(Sz(793), c.saved ? 0 : 1);
    // The name stays what it was: a link, or the FIFO.
    struct stat st {};
    EXPECT_TRUE(IsLink(given) || (::lstat(given.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)));
    if (c.file) {
      const std::string now = ReadAll(folder + c.file);
      if (c.saved) EXPECT_EQ(now.rfind(kScoreStart, 0), 0u) << now.substr(0, 40);
      else EXPECT_TRUE(now == kOld || now == "(missing)") << now;
    }
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
}

// A score with a second name, saved with the window's save button: one file
// under both names, holding the new score.
TEST_F(LinkedFilesWindowTest, AScoreOfTwoNamesStaysOneFile) {
  const std::string folder = TestFolder();
  const std::string first = folder + "曲.mus", second = folder + "别名.mus";
  WriteAll(first, kOld);
  ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
  MainWindow& w = Start();
  ScoreTitle = "两个名字";
  Cells(FirstNoteColumn, 23, 0).符号类别 = 5;
  CurrentPath = first;
  Sz(793) = 1;
  Boxes().shown.clear();
  QTest::mouseClick(w.Toolbar(0)->widgetForAction(w.ButtonAction("a1")), Qt::LeftButton);
  EXPECT_EQ(Prompts(), std::vector<std::string>{});
  EXPECT_EQ(Sz(793), 0);
  struct stat a {}, b {};
  ASSERT_EQ(::stat(first.c_str(), &a), 0);
  ASSERT_EQ(::stat(second.c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_nlink, 2u);
  EXPECT_EQ(ReadAll(second).rfind(kScoreStart, 0), 0u);
  EXPECT_EQ(ReadAll(second), ReadAll(first));
  // No copy of the old bytes stays beside it.
  QStringList names = QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  QStringList expected{QString::fromUtf8("别名.mus"), QString::fromUtf8("曲.mus")};
  expected.sort();
  EXPECT_EQ(names, expected);
}

// A score of two names that a save cut short left unreadable, with copies
// of old bytes beside it: opening it in the window offers the newest copy.
// Answered no, everything stays as it is and the score is not read;
// answered yes, the copy becomes the score under both names, the score opens
// and no copy stays. A copy opened by its own name is no score with copies
// of its own: nothing is offered. Files that only look like copies stay.
TEST_F(LinkedFilesWindowTest, AScoreACutSaveLeftUnreadableOffersItsCopy) {
  const std::string good = ReadAll(std::string(TONVALE_FIXTURES) + "/valid_small.mus");
  const std::string cut = good.substr(0, good.size() / 2);
  for (const int answer : {kNo, kYes}) {
    SCOPED_TRACE(answer == kYes ? "yes" : "no");
    const std::string folder = TestFolder();
    const std::string first = folder + "曲.mus", second = folder + "别名.mus";
    WriteAll(first, cut);
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    const std::string older = first + ".tonvale-backup-Old123", newest = first + ".tonvale-backup-New456";
    WriteAll(older, "older bytes");
    WriteAll(newest, good);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), times, 0), 0);
    const std::vector<std::string> alike = {first + ".tonvale-backup-Ab12C", first + ".backup", "别的.mus.tonvale-backup-Ab12Cd"};
    for (const std::string& name : alike) WriteAll(name[0] == '/' ? name : folder + name, "keep");
    MainWindow& w = Start();
    ScoreTitle = "原来";
    Boxes().shown.clear();
    Boxes().answers = {answer};
    Dialogs().answers = {first};
    w.MenuAction("m12")->trigger();
    const std::vector<std::string> shown = Prompts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "乐谱文件“" + first +
                            "”已损坏或不完整，无法读入。可能是上次保存时程序被中断了。\n它旁边有一份保存前留下的备份：\n" +
                            newest + "\n是否用这份备份恢复这个乐谱文件并打开它？");
    if (answer == kYes) {
      EXPECT_EQ(shown.size(), 1u);
      EXPECT_EQ(ReadAll(first), good);
      EXPECT_EQ(ReadAll(second), good);
      EXPECT_EQ(ScoreTitle, "小曲");
      EXPECT_EQ(CurrentPath, first);
      EXPECT_EQ(ReadAll(older), "(missing)");
      EXPECT_EQ(ReadAll(newest), "(missing)");
    } else {
      EXPECT_EQ(shown.back(), "无法读入乐谱：文件已损坏或不完整，当前乐谱没有改动。");
      EXPECT_EQ(ReadAll(first), cut);
      EXPECT_EQ(ScoreTitle, "原来");
      EXPECT_EQ(ReadAll(newest), good);
      // The copy opened by its own name: it reads as the score it holds,
      // and a copy of a copy is not offered.
      WriteAll(newest + ".tonvale-backup-Zz99Zz", "a copy's copy");
      WriteAll(newest, cut);
      Boxes().shown.clear();
      Dialogs().answers = {newest};
      w.MenuAction("m12")->trigger();
      EXPECT_EQ(Prompts(), std::vector<std::string>{"无法读入乐谱：文件已损坏或不完整，当前乐谱没有改动。"});
      EXPECT_EQ(ReadAll(newest + ".tonvale-backup-Zz99Zz"), "a copy's copy");
    }
    struct stat a {}, b {};
    ASSERT_EQ(::stat(first.c_str(), &a), 0);
    ASSERT_EQ(::stat(second.c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    for (const std::string& name : alike) EXPECT_EQ(ReadAll(name[0] == '/' ? name : folder + name), "keep") << name;
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
}

// The bytes of a score the reader takes, titled title.
std::string ScoreBytes(const std::string& title) {
  const std::string path = TestFolder() + "score.mus";
  WriteTestScore(path, title);
  return ReadAll(path);
}

// A file of the given time of last change.
void SetChanged(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The names that the copies of a score of two names stand under, beside it.
struct CopyNames {
  std::string folder, first, second;  // the score's two names
  std::string newer, older;           // copies named after the first name
};

struct HostileCopyCase {
  const char* name;
  // Puts the copies (and whatever else) beside the score.
  std::function<void(const CopyNames&)> make;
  bool bySecondName;  // the score is opened by its second name
  // The copy offered (empty: none), given the names.
  std::function<std::string(const CopyNames&)> offered;
  const char* title;  // the open score's title afterwards
  // The names that stand beside the score's two afterwards.
  std::function<std::vector<std::string>(const CopyNames&)> left;
};

// A score that a cut save left unreadable is offered only a copy the
// program can have made: a plain file of this user's, no larger than a
// score, that reads as a score; the newest such one. The score's file takes
// the copy's bytes (answered yes) and the copies go only once it has been
// read back. Neither a huge file, a copy cut short itself, another user's
// file, a link, a FIFO nor bytes of no score take the score's place; a
// score opened by its second name is offered the copies its first name's
// saves left; a restore that cannot be written leaves the score and its
// copies as they were.
TEST_F(LinkedFilesWindowTest, OnlyACopyThatReadsAsAScoreOfThisUserIsOffered) {
  const std::string cut = ScoreBytes("坏").substr(0, 300);
  const std::string older = ScoreBytes("较旧"), newer = ScoreBytes("较新");
  const bool superuser = ::geteuid() == 0;
  auto write = [](const std::string& path, const std::string& bytes, time_t changed) {
    WriteAll(path, bytes);
    SetChanged(path, changed);
  };
  auto names = [](std::initializer_list<std::string> n) { return std::vector<std::string>(n); };
  const HostileCopyCase cases[] = {
      {"a copy larger than any score",
       [&](const CopyNames& n) {
         const int fd = ::open(n.newer.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
         ASSERT_GE(fd, 0);
         EXPECT_EQ(::ftruncate(fd, off_t{300} << 20), 0);
         ::close(fd);
         SetChanged(n.newer, 1100000000);
         write(n.older, older, 1000000000);
       },
       false, [](const CopyNames& n) { return n.older; }, "较旧", [&](const CopyNames&) { return names({}); }},
      {"a newer copy cut short",
       [&](const CopyNames& n) {
         write(n.newer, newer.substr(0, newer.size() - 40), 1100000000);
         write(n.older, older, 1000000000);
       },
       false, [](const CopyNames& n) { return n.older; }, "较旧", [&](const CopyNames&) { return names({}); }},
      {"the newest of two whole copies",
       [&](const CopyNames& n) {
         write(n.newer, newer, 1100000000);
         write(n.older, older, 1000000000);
       },
       false, [](const CopyNames& n) { return n.newer; }, "较新", [&](const CopyNames&) { return names({}); }},
      {"another user's file beside one of ours",
       [&](const CopyNames& n) {
         write(n.newer, newer, 1100000000);
         if (superuser) ASSERT_EQ(::chown(n.newer.c_str(), 65534, 65534), 0);
         write(n.older, older, 1000000000);
       },
       false, [&](const CopyNames& n) { return superuser ? n.older : n.newer; }, superuser ? "较旧" : "较新",
       [&](const CopyNames& n) { return superuser ? names({n.newer}) : names({}); }},
      {"a link named as a copy",
       [&](const CopyNames& n) {
         write(n.folder + "elsewhere.mus", newer, 1100000000);
         ASSERT_EQ(::symlink((n.folder + "elsewhere.mus").c_str(), n.newer.c_str()), 0);
       },
       false, [](const CopyNames&) { return std::string(); }, "原来",
       [&](const CopyNames& n) { return names({n.newer, n.folder + "elsewhere.mus"}); }},
      {"a FIFO named as a copy",
       [&](const CopyNames& n) { ASSERT_EQ(::mkfifo(n.newer.c_str(), 0600), 0); }, false,
       [](const CopyNames&) { return std::string(); }, "原来", [&](const CopyNames& n) { return names({n.newer}); }},
      {"a copy of no score",
       [&](const CopyNames& n) { write(n.newer, "no score at all", 1100000000); }, false,
       [](const CopyNames&) { return std::string(); }, "原来", [&](const CopyNames& n) { return names({n.newer}); }},
      {"opened by its second name",
       [&](const CopyNames& n) { write(n.older, older, 1000000000); }, true,
       [](const CopyNames& n) { return n.older; }, "较旧", [&](const CopyNames&) { return names({}); }},
      {"a restore that cannot be written",
       [&](const CopyNames& n) {
         write(n.older, older, 1000000000);
         ASSERT_EQ(::chmod(n.first.c_str(), 0444), 0);
       },
       false, [](const CopyNames& n) { return n.older; }, "原来", [&](const CopyNames& n) { return names({n.older}); }},
  };
  for (const HostileCopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    CopyNames n;
    n.folder = TestFolder();
    n.first = n.folder + "曲.mus";
    n.second = n.folder + "别名.mus";
    n.newer = n.first + ".tonvale-backup-New456";
    n.older = n.first + ".tonvale-backup-Old123";
    WriteAll(n.first, cut);
    ASSERT_EQ(::link(n.first.c_str(), n.second.c_str()), 0);
    c.make(n);
    MainWindow& w = Start();
    ScoreTitle = "原来";
    Boxes().shown.clear();
    Boxes().answers = {kYes};
    const std::string opened = c.bySecondName ? n.second : n.first;
    Dialogs().answers = {opened};
    const uint64_t before = BytesReadSoFar();
    {
      FifoWatchdog watchdog(n.newer);
      w.MenuAction("m12")->trigger();
      EXPECT_FALSE(watchdog.FreedAReader()) << "the offer waited on the FIFO";
    }
    EXPECT_LT(BytesReadSoFar() - before, uint64_t{8} << 20);
    const std::vector<std::string> shown = Prompts();
    ASSERT_FALSE(shown.empty());
    const std::string offered = c.offered(n);
    const bool restored = std::string(c.title) != "原来";
    if (offered.empty()) {
      EXPECT_EQ(shown, std::vector<std::string>{"无法读入乐谱：文件已损坏或不完整，当前乐谱没有改动。"});
    } else {
      EXPECT_EQ(shown[0], "乐谱文件“" + opened +
                              "”已损坏或不完整，无法读入。可能是上次保存时程序被中断了。\n它旁边有一份保存前留下的备份：\n" +
                              offered + "\n是否用这份备份恢复这个乐谱文件并打开它？");
      if (restored) EXPECT_EQ(shown.size(), 1u);
    }
    EXPECT_EQ(ScoreTitle, c.title);
    // Compared whole, reported by size (a wrong file may be very large).
    const std::string now = ReadAll(n.first);
    const std::string& expectedBytes = !restored ? cut : std::string(c.title) == "较旧" ? older : newer;
    EXPECT_TRUE(now == expectedBytes) << now.size() << " bytes, not " << expectedBytes.size();
    EXPECT_TRUE(ReadAll(n.second) == now);
    std::vector<std::string> beside;
    for (const QString& e : QDir(QString::fromStdString(n.folder)).entryList(QDir::AllEntries | QDir::System |
                                                                             QDir::Hidden | QDir::NoDotAndDotDot))
      if (e != QString::fromUtf8("曲.mus") && e != QString::fromUtf8("别名.mus")) beside.push_back(n.folder + e.toStdString());
    std::vector<std::string> expected = c.left(n);
    std::sort(beside.begin(), beside.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(beside, expected);
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
}

}  // namespace
