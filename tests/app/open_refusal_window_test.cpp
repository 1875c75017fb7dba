// Every command of the window that opens a file the user names, given a FIFO
// or a folder: refused at once with a message, the open score as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "editor_fixture.h"
#include "fifo_watchdog.h"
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

}  // namespace
