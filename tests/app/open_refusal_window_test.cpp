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
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bytes_read.h"
#include "dialogs/print_windows.h"
#include "dialogs/song_player_state.h"
#include "dialogs/song_player_window.h"
#include "editor_fixture.h"
#include "fifo_watchdog.h"
#include "import_dialog_answer.h"
#include "mainwindow/window_links.h"
#include "midiin/keyboard_recording.h"
#include "model/score_file_size.h"
#include "model/help_page.h"
#include "midiin/midi_input.h"
#include "mainwindow/window_controls.h"
#include "model/option_settings.h"
#include "platform/help_window.h"
#include "platform/plain_file.h"
#include "app_test_state.h"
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

// A file of 2 GB that takes no room on the disk.
void MakeHugeFile(const std::string& path) {
  QDir().mkpath(QString::fromStdString(path.substr(0, path.find_last_of('/'))));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
  ::close(fd);
}

// What stands at a reader's name: a file of 2 GB, a FIFO that no one writes,
// a link to the device that never ends.
enum class Hostile { Huge, Fifo, Endless };

void MakeHostile(Hostile kind, const std::string& path) {
  QDir().mkpath(QString::fromStdString(path.substr(0, path.find_last_of('/'))));
  QFile::remove(QString::fromStdString(path));
  switch (kind) {
    case Hostile::Huge: MakeHugeFile(path); break;
    case Hostile::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; break;
    case Hostile::Endless: ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0) << path; break;
  }
}

const char* Name(Hostile kind) {
  switch (kind) {
    case Hostile::Huge: return "a file of 2 GB";
    case Hostile::Fifo: return "a FIFO";
    case Hostile::Endless: return "a link to /dev/zero";
  }
  return "";
}

struct HostileFileReader {
  const char* name;
  std::function<std::string()> path;  // where the reader finds its file
  std::function<void(MainWindow&, const std::string& path)> read;
  // The message it shows (the user chose the file), or none ("").
  std::function<std::string(Hostile kind, const std::string& path)> message;
};

// Every reader of a file, given a file larger than any of its kind, a FIFO or
// an endless device: refused without hanging and without reading it (the
// bytes the process reads are counted, not the time), the user who chose the
// file told why, and nothing of it taken in: the open score stays.
TEST_F(OpenRefusalWindowTest, EveryReaderRefusesAHugeFileAFifoAndADeviceUnread) {
  const std::string folder = TestFolder();
  const std::string tooLargeScore = kScoreFileTooLarge;
  auto silent = [](Hostile, const std::string&) { return std::string(); };
  const std::string tooLargePicture = std::string("无法调入图片：") + kPictureFileTooLarge + "\n";
  const HostileFileReader readers[] = {
      {"score, open button", [folder] { return folder + "大.mus"; },
       [](MainWindow& w, const std::string& path) {
         Dialogs().answers = {path};
         QTest::mouseClick(w.Toolbar(0)->widgetForAction(w.ButtonAction("a2")), Qt::LeftButton);
       },
       [tooLargeScore](Hostile kind, const std::string& path) {
         return kind == Hostile::Huge ? tooLargeScore : "无法读入乐谱：" + kNotAFile + "\n" + path;
       }},
      {"score, recent list", [folder] { return folder + "大.mus"; },
       [](MainWindow& w, const std::string& path) {
         Savefilechange(path);
         w.MenuAction("KSLQM(0)")->trigger();
       },
       [tooLargeScore](Hostile kind, const std::string& path) {
         return kind == Hostile::Huge ? tooLargeScore : "无法读入乐谱：" + kNotAFile + "\n" + path;
       }},
      {"MIDI import", [folder] { return folder + "大.mid"; },
       [](MainWindow& w, const std::string& path) {
         // The import asks its questions of a file that opens, then finds
         // it no MIDI file from its first bytes.
         auto done = std::make_shared<bool>(false);
         AnswerImportDialog(nullptr, nullptr, done);
         Dialogs().answers = {path};
         w.MenuAction("调入MIDI")->trigger();
         *done = true;
       },
       [](Hostile kind, const std::string&) {
         return kind == Hostile::Huge ? std::string("不支持的格式") : std::string("无法打开这个MIDI文件，当前乐谱没有改动。");
       }},
      {"background picture, chosen", [folder] { return folder + "大.jpg"; },
       [](MainWindow& w, const std::string& path) {
         ShowOpenDialog = [path](const std::string&, const std::string&, std::string& chosen) {
           chosen = path;
           return true;
         };
         w.MenuAction("m32")->trigger();
       },
       [tooLargePicture](Hostile kind, const std::string& path) {
         return kind == Hostile::Huge ? tooLargePicture + path : "无法调入图片：" + kNotAFile + "\n" + path;
       }},
      {"background picture, named by a score", [folder] { return folder + "背景.jpg"; },
       [folder](MainWindow& w, const std::string& path) {
         // The score names the picture; the score opens, the picture is
         // left out.
         const std::string score = folder + "有背景.mus";
         StrSz(kBackgroundPicture) = path;
         WriteTestScore(score, "有背景");
         StrSz(kBackgroundPicture) = "";
         Boxes().shown.clear();
         Dialogs().answers = {score};
         QTest::mouseClick(w.Toolbar(0)->widgetForAction(w.ButtonAction("a2")), Qt::LeftButton);
         EXPECT_EQ(ScoreTitle, "有背景");
         EXPECT_TRUE(Form1.Picture.isNull());
         ScoreTitle = "原来";
       },
       [tooLargePicture](Hostile kind, const std::string& path) {
         return kind == Hostile::Huge ? tooLargePicture + path : std::string();
       }},
      {"print preview's backdrop", [folder] { return folder + "背景.jpg"; },
       [](MainWindow& w, const std::string& path) {
         // The score's picture goes behind the page, or is left out.
         StrSz(kBackgroundPicture) = path;
         w.MenuAction("dyyp")->trigger();
         StrSz(kBackgroundPicture) = "";
         QWidget* preview = PreviewWindow();
         ASSERT_NE(preview, nullptr);
         QTest::mouseClick(preview->findChild<QPushButton*>("Command1"), Qt::LeftButton);
       },
       silent},
      {"song player's picture, chosen", [folder] { return folder + "图.jpg"; },
       [folder](MainWindow& w, const std::string& path) {
         StrSz(20) = "/";
         StrSz(21) = folder;
         w.MenuAction("m31")->trigger();
         QWidget* player = SongPlayerWindow();
         ASSERT_NE(player, nullptr);
         Dialogs().answers = {path};
         QTest::mouseClick(player->findChild<QPushButton*>("SSCommand4"), Qt::LeftButton);
         QTest::mouseClick(player->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
       },
       [tooLargePicture](Hostile kind, const std::string& path) {
         return kind == Hostile::Huge ? tooLargePicture + path : "无法调入图片：" + kNotAFile + "\n" + path;
       }},
      {"keyboard recording", [folder] { return folder + "大.pan"; },
       [](MainWindow&, const std::string& path) { EXPECT_FALSE(loadpiano(path)); },
       [](Hostile kind, const std::string& path) {
         return kind == Hostile::Huge ? "文件 " + path + " 太大（超过64MB），不可能是电子琴乐曲文件，无法调入。"
                                      : "无法打开乐曲文件 " + path;
       }},
      {"key map", [] { return UserFile("zdy3"); }, [](MainWindow&, const std::string&) { LoadKeyMap(3); }, silent},
      {"keyboard settings", [] { return UserFile("dzqj.ini"); },
       [](MainWindow&, const std::string&) { loadinidzq(); }, silent},
      {"recent recordings", [] { return UserFile("savefil2j.ini"); },
       [](MainWindow&, const std::string&) { loadfilelistdzq(); }, silent},
      {"settings", [] { return UserFile("musj.ini"); }, [](MainWindow&, const std::string&) { Loadini(); }, silent},
      {"recent scores", [] { return UserFile("savefilew.ini"); },
       [](MainWindow&, const std::string&) { Savefilelist(); }, silent},
      {"MIDI input port", [] { return UserFile("MidiPort.ini"); }, [](MainWindow&, const std::string&) { LoadMidiIni(); },
       silent},
      {"playlist", [] { return Form2::PlaylistFile(1); },
       [](MainWindow&, const std::string& path) { EXPECT_TRUE(Form2::ReadPlaylistFile(path).empty()); }, silent},
      {"web addresses", [] { return UserFile(kWebLinksFile); },
       [](MainWindow&, const std::string&) { EXPECT_EQ(WebLinkAddress(1), ""); }, silent},
      {"help page", [folder] { return folder + "帮助.html"; },
       [](MainWindow& w, const std::string& path) {
         const std::string kept = AppHelpFile;
         AppHelpFile = path;
         w.MenuAction("ZQXTBZ")->trigger();
         AppHelpFile = kept;
         CloseHelpWindow();
       },
       silent},
  };
  for (const HostileFileReader& reader : readers) {
    MainWindow& w = Start();
    for (const Hostile kind : {Hostile::Huge, Hostile::Fifo, Hostile::Endless}) {
      SCOPED_TRACE(std::string(reader.name) + ", " + Name(kind));
      ScoreTitle = "原来";
      Cells(5, 23, 0).符号类别 = 5;
      const std::string path = reader.path();
      MakeHostile(kind, path);
      Boxes().shown.clear();
      const uint64_t before = BytesReadSoFar();
      {
        FifoWatchdog watchdog(path);
        reader.read(w, path);
        EXPECT_FALSE(watchdog.FreedAReader()) << "the reader waited on the FIFO";
      }
      EXPECT_LT(BytesReadSoFar() - before, uint64_t{1} << 20);
      const std::string message = reader.message(kind, path);
      if (!message.empty()) {
        EXPECT_FALSE(Boxes().shown.empty());
        if (!Boxes().shown.empty()) EXPECT_EQ(Boxes().shown.back().prompt, message);
      } else {
        EXPECT_EQ(Boxes().shown.size(), 0u) << Boxes().shown.front().prompt;
      }
      EXPECT_EQ(ScoreTitle, "原来");
      EXPECT_EQ(Cells(5, 23, 0).符号类别, 5);
      QFile::remove(QString::fromStdString(path));
    }
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
}

}  // namespace
