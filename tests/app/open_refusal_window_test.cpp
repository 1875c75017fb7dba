// Every command of the window that opens a file the user names, given a FIFO
// or a folder: refused at once with a message, the open score as it was.
// Every reader of the program's own kinds of file, given a file larger than
// any of its kind: refused from its size, unread.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dialogs/song_player_state.h"
#include "editor_fixture.h"
#include "fifo_watchdog.h"
#include "mainwindow/window_links.h"
#include "midiin/keyboard_recording.h"
#include "model/score_file_size.h"
#include "platform/user_paths.h"
#include "mainwindow/menu_state.h"
#include "model/score_grid.h"
#include "model/settings_files.h"
#include "model/score_tables.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

// While it lives, a modal window that a command opens (a refused file
// should open none) is closed and its name kept.
class ModalCloser {
 public:
  ModalCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened.push_back(modal->objectName().toStdString());
        modal->close();
      }
    });
    timer_.start(10);
  }
  std::vector<std::string> opened;

 private:
  QTimer timer_;
};

struct OpenCommand {
  const char* name;
  // Runs the command on path, the way the user gives it the name.
  std::function<void(MainWindow&, const std::string& path)> run;
  // The message it shows.
  std::function<std::string(const std::string& path)> message;
};

const std::string kNotAFile = "这是一个文件夹或者特殊文件，不是普通的文件。";

const std::vector<OpenCommand>& OpenCommands() {
  static const std::vector<OpenCommand> commands = {
      {"open button",
       [](MainWindow& w, const std::string& path) {
         Dialogs().answers = {path};
         QTest::mouseClick(w.Toolbar(0)->widgetForAction(w.ButtonAction("a2")), Qt::LeftButton);
       },
       [](const std::string& path) { return "无法读入乐谱：" + kNotAFile + "\n" + path; }},
      {"recent file",
       [](MainWindow& w, const std::string& path) {
         Savefilechange(path);
         w.MenuAction("KSLQM(0)")->trigger();
       },
       [](const std::string& path) { return "无法读入乐谱：" + kNotAFile + "\n" + path; }},
      {"MIDI import",
       [](MainWindow& w, const std::string& path) {
         Dialogs().answers = {path};
         w.MenuAction("调入MIDI")->trigger();
       },
       [](const std::string&) { return std::string("无法打开这个MIDI文件，当前乐谱没有改动。"); }},
      {"background picture",
       [](MainWindow& w, const std::string& path) {
         // The picture command asks through the window's own open dialog.
         ShowOpenDialog = [path](const std::string&, const std::string&, std::string& chosen) {
           chosen = path;
           return true;
         };
         w.MenuAction("m32")->trigger();
       },
       [](const std::string& path) { return "无法调入图片：" + kNotAFile + "\n" + path; }},
  };
  return commands;
}

class OpenRefusalWindowTest : public EditorTest {};

TEST_F(OpenRefusalWindowTest, AFifoOrAFolderIsRefusedAtOnceWithAMessage) {
  const std::string folder = TestFolder();
  const std::string fifo = folder + "管道.mus", dir = folder + "夹.mus";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
  for (const OpenCommand& command : OpenCommands()) {
    for (const std::string& path : {fifo, dir}) {
      SCOPED_TRACE(std::string(command.name) + ": " + path);
      MainWindow& w = Start();
      ScoreTitle = "原来";
      Cells(5, 23, 0).符号类别 = 5;
      Boxes().shown.clear();
      QElapsedTimer clock;
      clock.start();
      std::vector<std::string> opened;
      {
        FifoWatchdog watchdog(fifo);
        ModalCloser closer;
        command.run(w, path);
        opened = closer.opened;
      }
      EXPECT_LT(clock.elapsed(), 2000);
      EXPECT_EQ(opened, std::vector<std::string>{});
      ASSERT_FALSE(Boxes().shown.empty());
      EXPECT_EQ(Boxes().shown.back().prompt, command.message(path));
      EXPECT_EQ(ScoreTitle, "原来");
      EXPECT_EQ(Cells(5, 23, 0).符号类别, 5);
      CloseEditor();
      ResetAppState();
      ClearQuitRequest();
    }
  }
}

// Named on the command line (as a desktop's file manager starts the
// editor), a FIFO or a folder is refused the same way and the untitled score
// of the start stays.
TEST_F(OpenRefusalWindowTest, AFifoOrAFolderOnTheCommandLineIsRefusedAtOnce) {
  const std::string folder = TestFolder();
  const std::string fifo = folder + "管道.mus", dir = folder + "夹.mus";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
  for (const std::string& path : {fifo, dir}) {
    SCOPED_TRACE(path);
    QElapsedTimer clock;
    clock.start();
    {
      FifoWatchdog watchdog(fifo);
      Start(path);
    }
    EXPECT_LT(clock.elapsed(), 5000);
    bool shown = false;
    for (const ShownBox& b : Boxes().shown) shown = shown || b.prompt == "无法读入乐谱：" + kNotAFile + "\n" + path;
    EXPECT_TRUE(shown);
    EXPECT_EQ(CurrentPath, "");
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
}

// What this process has read so far, in bytes, by any read of any file.
uint64_t BytesReadSoFar() {
  QFile io("/proc/self/io");
  if (!io.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toULongLong();
  return 0;
}

// A file of 2 GB that takes no room on the disk.
void MakeHugeFile(const std::string& path) {
  QDir().mkpath(QString::fromStdString(path.substr(0, path.find_last_of('/'))));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
  ::close(fd);
}

struct HugeFileReader {
  const char* name;
  std::function<std::string()> path;  // where the reader finds its file
  std::function<void(MainWindow&, const std::string& path)> read;
  // The message it shows (the user chose the file), or none.
  std::function<std::string(const std::string& path)> message;
};

// A file larger than any the reader can hold is refused from its size,
// before it is read: the process reads next to nothing of it (the bytes are
// counted, not the time), the user who chose it is told, and nothing of it
// is taken in.
TEST_F(OpenRefusalWindowTest, AFileLargerThanAnyOfItsKindIsRefusedUnread) {
  const std::string folder = TestFolder();
  const std::string tooLargeScore = kScoreFileTooLarge;
  const HugeFileReader readers[] = {
      {"score, open button", [folder] { return folder + "大.mus"; },
       [](MainWindow& w, const std::string& path) {
         Dialogs().answers = {path};
         QTest::mouseClick(w.Toolbar(0)->widgetForAction(w.ButtonAction("a2")), Qt::LeftButton);
       },
       [tooLargeScore](const std::string&) { return tooLargeScore; }},
      {"score, recent list", [folder] { return folder + "大.mus"; },
       [](MainWindow& w, const std::string& path) {
         Savefilechange(path);
         w.MenuAction("KSLQM(0)")->trigger();
       },
       [tooLargeScore](const std::string&) { return tooLargeScore; }},
      {"keyboard recording", [folder] { return folder + "大.pan"; },
       [](MainWindow&, const std::string& path) { EXPECT_FALSE(loadpiano(path)); },
       [](const std::string& path) {
         return "文件 " + path + " 太大（超过64MB），不可能是电子琴乐曲文件，无法调入。";
       }},
      {"key map", [] { return UserFile("zdy3"); }, [](MainWindow&, const std::string&) { LoadKeyMap(3); }, nullptr},
      {"keyboard settings", [] { return UserFile("dzqj.ini"); },
       [](MainWindow&, const std::string&) { loadinidzq(); }, nullptr},
      {"recent recordings", [] { return UserFile("savefil2j.ini"); },
       [](MainWindow&, const std::string&) { loadfilelistdzq(); }, nullptr},
      {"settings", [] { return UserFile("musj.ini"); }, [](MainWindow&, const std::string&) { Loadini(); },
       nullptr},
      {"recent scores", [] { return UserFile("savefilew.ini"); },
       [](MainWindow&, const std::string&) { Savefilelist(); }, nullptr},
      {"playlist", [] { return Form2::PlaylistFile(1); },
       [](MainWindow&, const std::string& path) { EXPECT_TRUE(Form2::ReadPlaylistFile(path).empty()); }, nullptr},
      {"web addresses", [] { return UserFile(kWebLinksFile); },
       [](MainWindow&, const std::string&) { EXPECT_EQ(WebLinkAddress(1), ""); }, nullptr},
  };
  for (const HugeFileReader& reader : readers) {
    SCOPED_TRACE(reader.name);
    MainWindow& w = Start();
    ScoreTitle = "原来";
    Cells(5, 23, 0).符号类别 = 5;
    const std::string path = reader.path();
    MakeHugeFile(path);
    Boxes().shown.clear();
    const uint64_t before = BytesReadSoFar();
    reader.read(w, path);
    EXPECT_LT(BytesReadSoFar() - before, uint64_t{1} << 20);
    if (reader.message) {
      ASSERT_FALSE(Boxes().shown.empty());
      EXPECT_EQ(Boxes().shown.back().prompt, reader.message(path));
    } else {
      EXPECT_EQ(Boxes().shown.size(), 0u);
    }
    EXPECT_EQ(ScoreTitle, "原来");
    EXPECT_EQ(Cells(5, 23, 0).符号类别, 5);
    QFile::remove(QString::fromStdString(path));
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
}

}  // namespace
