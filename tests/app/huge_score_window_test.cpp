// A ".mus" file far larger than any score (2 GB, sparse: it takes no room on
// the disk), opened every way the window opens a score: refused from its size
// with a message before it is read, the open score as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QToolBar>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "editor_fixture.h"
#include "model/score_file_size.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "bytes_read.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

// A sparse file of size bytes that begins as a score file of the given tag.
void MakeSparseScore(const std::string& path, const std::string& tag, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string head = "\"" + tag + "\"\r\n";
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

struct OpenRoute {
  const char* name;
  // Opens path the way a user does; the main window it left (started by the
  // route itself when the route is the command line).
  std::function<MainWindow&(EditorTest&, const std::string& path)> open;
};

class HugeScoreWindowTest : public EditorTest {
 public:
  MainWindow& StartWith(const std::string& commandLine) { return Start(commandLine); }
  // A started window with a small score of its own in it.
  MainWindow& StartWithScore() {
    MainWindow& w = Start();
    ScoreTitle = "原来";
    Cells(5, 23, 0).符号类别 = 5;
    return w;
  }
};

TEST_F(HugeScoreWindowTest, AFileLargerThanAnyScoreIsRefusedUnread) {
  const off_t kTwoGigabytes = off_t{2} << 30;
  const OpenRoute routes[] = {
      {"open button",
       [](EditorTest& t, const std::string& path) -> MainWindow& {
         MainWindow& w = static_cast<HugeScoreWindowTest&>(t).StartWithScore();
         Dialogs().answers = {path};
         QTest::mouseClick(w.Toolbar(0)->widgetForAction(w.ButtonAction("a2")), Qt::LeftButton);
         return w;
       }},
      {"recent file",
       [](EditorTest& t, const std::string& path) -> MainWindow& {
         MainWindow& w = static_cast<HugeScoreWindowTest&>(t).StartWithScore();
         Savefilechange(path);
         w.MenuAction("KSLQM(0)")->trigger();
         return w;
       }},
      {"command line",
       [](EditorTest& t, const std::string& path) -> MainWindow& {
         return static_cast<HugeScoreWindowTest&>(t).StartWith(path);
       }},
  };
  const std::string folder = TestFolder();
  for (const char* tag : {"raroriZod#5.1", "rez#2.5"}) {
    const std::string path = folder + "巨大.mus";
    MakeSparseScore(path, tag, kTwoGigabytes);
    for (const OpenRoute& route : routes) {
      SCOPED_TRACE(std::string(route.name) + ", " + tag);
      Boxes().shown.clear();
      const long long before = static_cast<long long>(BytesReadSoFar());
      ASSERT_GE(before, 0);
      route.open(*this, path);
      // Nothing near the file's size was read: not even the largest a
      // score may be.
      EXPECT_LT(static_cast<long long>(BytesReadSoFar()) - before, static_cast<long long>(kLargestScoreFileBytes));
      bool told = false;
      for (const ShownBox& b : Boxes().shown) told = told || b.prompt == kScoreFileTooLarge;
      EXPECT_TRUE(told);
      EXPECT_EQ(CurrentPath, "");
      if (std::string(route.name) != "command line") {
        EXPECT_EQ(ScoreTitle, "原来");
        EXPECT_EQ(Cells(5, 23, 0).符号类别, 5);
      }
      CloseEditor();
      ResetAppState();
      ClearQuitRequest();
    }
  }
}

// The largest file that may be a score is read; one byte more is refused.
// (Files of those sizes built from a real score would be slow to parse: the
// reader's answer for the file itself is what is checked here.)
TEST_F(HugeScoreWindowTest, TheLimitLiesAtTheLargestScoreFile) {
  const std::string folder = TestFolder();
  struct SizeCase {
    off_t size;
    bool refused;
  } cases[] = {{static_cast<off_t>(kLargestScoreFileBytes), false},
               {static_cast<off_t>(kLargestScoreFileBytes) + 1, true}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    Start();
    const std::string path = folder + "边界.mus";
    MakeSparseScore(path, "raroriZod#5.1", c.size);
    Boxes().shown.clear();
    Dialogs().answers = {path};
    EditorWindow()->MenuAction("m12")->trigger();
    bool tooLarge = false;
    for (const ShownBox& b : Boxes().shown) tooLarge = tooLarge || b.prompt == kScoreFileTooLarge;
    EXPECT_EQ(tooLarge, c.refused);
    // Either way it is no score: a file of zeros after its tag.
    EXPECT_EQ(CurrentPath, "");
    EXPECT_FALSE(Boxes().shown.empty());
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
}

}  // namespace
