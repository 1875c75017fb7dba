// Every writer of the window when the system refuses the write: a disk with
// no room left (a small file system of the test's own, for the superuser)
// or a file-size limit. Whatever writes, the old file keeps its bytes, the
// user is told what happened and a score that was not saved stays modified.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "dialog_controls.h"
#include "dialogs/print_windows.h"
#include "editor_fixture.h"
#include "mainwindow/control_state.h"
#include "mainwindow/window_lifecycle.h"
#include "model/layout_values.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/message_box.h"
#include "platform/user_paths.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"
#include "write_failure.h"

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

std::vector<std::string> Prompts() {
  std::vector<std::string> out;
  for (const ShownBox& b : Boxes().shown) out.push_back(b.prompt);
  return out;
}

// What the user is told, after the writer's own words, for each way the
// test makes the write fail.
std::string Cause(FailureKind kind) {
  return kind == FailureKind::FullDisk ? "磁盘已满，请腾出磁盘空间，或者保存到别的磁盘上。"
                                       : "文件太大，超出了本系统允许的文件大小，请放宽文件大小的限制（ulimit -f），或者保存到别的磁盘上。";
}

struct Writer {
  const char* name;
  bool userFolder;  // the file lies in the per-user folder, else in a folder of the test
  const char* file;
  // Does what the user does to write path.
  std::function<void(MainWindow&, const std::string& path)> act;
  // The box that says what happened (empty: the writer shows nothing).
  std::function<std::string(const std::string& path, const std::string& cause)> message;
};

// A small modified score that is not the file on disk.
void MarkScore(const std::string& path) {
  ScoreTitle = "新的";
  Cells(FirstNoteColumn, 23, 0).符号类别 = 5;
  Cells(FirstNoteColumn, 46, 0).符号类别 = 1;
  CurrentPath = path;
  Sz(793) = 1;
}

void ClickButton(MainWindow& w, const std::string& key) {
  QWidget* button = w.Toolbar(0)->widgetForAction(w.ButtonAction(key));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Lets the window's timer run until the autosave's tick has come.
void WaitForAutosave() {
  Sz(1129) = 0;
  Sz(1128) = 2599;
  QElapsedTimer clock;
  clock.start();
  while (Sz(1128) < 2600 && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_GE(Sz(1128), 2600);
}

// "输出图片" in the print preview, answering the format question.
void SavePicture(MainWindow& w, int format, const std::string& path) {
  w.MenuAction("dyyp")->trigger();
  QWidget* preview = PreviewWindow();
  ASSERT_NE(preview, nullptr);
  Boxes().answers = {format};
  Dialogs().answers = {path};
  Click(*preview, "Command2");
  Click(*preview, "Command1");
}

class SaveFailureWindowTest : public EditorTest {
 protected:
  MainWindow& StartActive() {
    MainWindow& w = Start();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    DialogsRun().clear();
    return w;
  }
};

const std::string kSaveFailed = "保存文件失败,";

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"save button", false, "曲.mus",
       [](MainWindow& w, const std::string& path) {
         MarkScore(path);
         ClickButton(w, "a1");
       },
       [](const std::string&, const std::string& cause) { return kSaveFailed + cause; }},
      {"save as over the old file", false, "曲.mus",
       [](MainWindow& w, const std::string& path) {
         MarkScore("");
         Dialogs().answers = {path};
         Boxes().answers = {kYes};  // replace the file
         w.MenuAction("CXWJ")->trigger();
       },
       [](const std::string&, const std::string& cause) { return kSaveFailed + cause; }},
      {"saved first by MIDI import", false, "曲.mus",
       [](MainWindow& w, const std::string& path) {
         MarkScore(path);
         Boxes().answers = {kYes};  // save the changes first
         w.MenuAction("调入MIDI")->trigger();
         // The import went no further than the failed save.
         EXPECT_TRUE(Dialogs().shown.empty());
       },
       [](const std::string&, const std::string& cause) { return kSaveFailed + cause; }},
      {"saved first at exit", false, "曲.mus",
       [](MainWindow& w, const std::string& path) {
         MarkScore(path);
         Boxes().answers = {kYes};
         w.MenuAction("m16")->trigger();
         EXPECT_FALSE(ProgramEnding);
       },
       [](const std::string&, const std::string& cause) { return kSaveFailed + cause; }},
      {"autosave", true, "temp.mus",
       [](MainWindow&, const std::string&) {
         MarkScore("");
         WaitForAutosave();
         EXPECT_EQ(Controls.StatusPanels[1], "系统信息：自动保存没有成功，下次自动保存时将再试。");
       },
       nullptr},
      {"settings at exit", true, "musj.ini",
       [](MainWindow& w, const std::string&) {
         w.MenuAction("m16")->trigger();
         EXPECT_TRUE(ProgramEnding);
       },
       nullptr},
      {"MIDI export", false, "曲.mid",
       [](MainWindow& w, const std::string& path) {
         MarkScore("");
         Sz(793) = 0;
         QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
         Dialogs().answers = {path};
         Boxes().answers = {kYes};  // replace the file
         w.MenuAction("zhmidi")->trigger();
       },
       [](const std::string& path, const std::string& cause) {
         return "MIDI文件写入失败，文件“" + path + "”没有保存，原有文件保持不变。" + cause;
       }},
      {"GIF picture", false, "页.gif",
       [](MainWindow& w, const std::string& path) { SavePicture(w, kYes, path); },
       [](const std::string&, const std::string& cause) { return "保存失败！" + cause; }},
      {"BMP picture", false, "页.bmp",
       [](MainWindow& w, const std::string& path) { SavePicture(w, kNo, path); },
       [](const std::string&, const std::string& cause) { return "保存失败！" + cause; }},
  };
  return writers;
}

TEST_F(SaveFailureWindowTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  const std::string oldBytes = ReadAll(std::string(TONVALE_FIXTURES) + "/valid_small.mus");
  for (const FailureKind kind : AvailableFailureKinds()) {
    for (const Writer& writer : Writers()) {
      SCOPED_TRACE(std::string(writer.name) + ", " + FailureKindName(kind));
      MainWindow& w = StartActive();
      const std::string folder = writer.userFolder ? UserDataDir() : TestFolder() + "disk/";
      const std::string path = folder + writer.file;
      {
        std::unique_ptr<SmallDisk> disk;
        if (kind == FailureKind::FullDisk) {
          disk = std::make_unique<SmallDisk>(folder);
          ASSERT_TRUE(disk->Mounted());
        }
        QDir().mkpath(QString::fromStdString(folder));
        WriteAll(path, oldBytes);
        if (disk) disk->Fill();
        {
          std::unique_ptr<FileSizeLimit> limit;
          if (kind == FailureKind::FileSizeLimit) limit = std::make_unique<FileSizeLimit>(64);
          writer.act(w, path);
        }
        const std::string now = ReadAll(path);
        EXPECT_TRUE(now == oldBytes) << "the file now holds " << now.size() << " bytes";
        // Nothing of the failed write is left beside it.
        const QDir dir(QString::fromStdString(folder));
        EXPECT_EQ(dir.entryList({QString(writer.file) + "*"}, QDir::AllEntries | QDir::System | QDir::Hidden),
                  QStringList{writer.file});
      }
      const std::vector<std::string> shown = Prompts();
      if (writer.message) {
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), writer.message(path, Cause(kind)));
      } else {
        for (const std::string& p : shown) EXPECT_EQ(p.find("失败"), std::string::npos) << p;
      }
      // A score that was not written is still the user's unsaved work.
      if (std::string(writer.file).ends_with(".mus")) {
        EXPECT_EQ(Sz(793), 1);
        EXPECT_EQ(ScoreTitle, "新的");
      }
      CloseEditor();
      ResetAppState();
      ClearQuitRequest();
    }
  }
}

// A score in a folder where no file can be made, though the score file itself
// may be written: the save never writes the file where it lies (a write cut
// short there would leave neither the old score nor the new one). It is
// refused with the folder's message, the file keeps its bytes and the score
// stays modified.
TEST_F(SaveFailureWindowTest, AFolderNothingCanBeMadeInKeepsTheOldFile) {
  const std::string oldBytes = ReadAll(std::string(TONVALE_FIXTURES) + "/valid_small.mus");
  MainWindow& w = StartActive();
  const std::string folder = TestFolder() + "locked";
  const std::string path = folder + "/曲.mus";
  {
    UnwritableFolder locked(folder, "曲.mus", oldBytes);
    ASSERT_TRUE(locked.Ready());
    ASSERT_TRUE(QFileInfo(QString::fromStdString(path)).isWritable());
    MarkScore(path);
    ClickButton(w, "a1");
    EXPECT_EQ(ReadAll(path), oldBytes);
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                              QDir::NoDotAndDotDot),
              QStringList{"曲.mus"});
  }
  EXPECT_EQ(Prompts(), std::vector<std::string>{kSaveFailed + "这个文件夹不存在或者不能写入，请另选一个文件夹。"});
  EXPECT_EQ(Sz(793), 1);
  EXPECT_EQ(CurrentPath, path);
}

// Names with ".." after a folder that is a link, given to every writer of a
// score, a MIDI file or a picture: the system takes the ".." from the folder
// the link points at, and the bytes land where its own open of the same name
// lands, never in the file the name's text leads to.
TEST_F(SaveFailureWindowTest, DotsAfterALinkedFolderWriteWhereTheSystemOpens) {
  const std::string oldBytes = ReadAll(std::string(TONVALE_FIXTURES) + "/valid_small.mus");
  const char* chosen[] = {"save button", "save as over the old file", "MIDI export", "GIF picture", "BMP picture"};
  for (const Writer& writer : Writers()) {
    if (std::find_if(std::begin(chosen), std::end(chosen), [&writer](const char* n) {
          return std::string(n) == writer.name;
        }) == std::end(chosen))
      continue;
    for (const bool throughLink : {false, true}) {
      SCOPED_TRACE(std::string(writer.name) + (throughLink ? ", a link to sub/../" : ", sub/../"));
      MainWindow& w = StartActive();
      const std::string folder = TestFolder() + (throughLink ? "dots-link/" : "dots/");
      QDir().mkpath(QString::fromStdString(folder + "far/deep"));
      ASSERT_EQ(::symlink("far/deep", (folder + "sub").c_str()), 0);
      const std::string name = writer.file;
      WriteAll(folder + name, "decoy");
      WriteAll(folder + "far/" + name, oldBytes);
      std::string given = folder + "sub/../" + name;
      if (throughLink) {
        ASSERT_EQ(::symlink(("sub/../" + name).c_str(), (folder + "link-" + name).c_str()), 0);
        given = folder + "link-" + name;
      }
      Boxes().shown.clear();
      writer.act(w, given);
      for (const std::string& p : Prompts()) EXPECT_EQ(p.find("失败"), std::string::npos) << p;
      const std::string landed = ReadAll(folder + "far/" + name);
      EXPECT_NE(landed, oldBytes);
      EXPECT_GT(landed.size(), 10u);
      EXPECT_EQ(ReadAll(given), landed);
      EXPECT_EQ(ReadAll(folder + name), "decoy");
      CloseEditor();
      ResetAppState();
      ClearQuitRequest();
    }
  }
}

}  // namespace
