// The start of the editor as main runs it, in the cases that differ from an
// everyday start: a new user's very first start, the start after a run that
// ended abnormally, and a start where the sound output cannot be used.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <string>
#include <utility>
#include <vector>

#include "app/editor_window.h"
#include "app/startup.h"
#include "mainwindow/main_window.h"
#include "editor_fixture.h"
#include "mainwindow/window_lifecycle.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "platform/file_type_registration.h"
#include "platform/message_box.h"
#include "platform/midi_out.h"
#include "platform/user_paths.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

constexpr const char* kWelcomeBack = "很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。";
constexpr const char* kRestartAsked = "初始设置完成，请重新启动本程序。";
constexpr const char* kMidiQuestionStart = " MIDI设备被占用或者不存在";

int TimesShown(const std::string& text) {
  int n = 0;
  for (const ShownBox& b : Boxes().shown) n += b.prompt == text;
  return n;
}

std::vector<int> BarColumns(int line) {
  std::vector<int> out;
  for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
    if (Cells.Read(c, 45, line).符号类别 != 0) out.push_back(c);
  return out;
}

QImage PagePicture(MainWindow& w) { return w.Page()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// The pixels of the page that its bar lines make: the page as shown, against
// the same page drawn again without them.
int BarLinePixels(MainWindow& w) {
  const QImage shown = PagePicture(w);
  for (int line = 0; line <= 15; ++line)
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c) Cells(c, 45, line) = ScoreCell{};
  w.LayoutForm();
  return DifferentPixels(shown, PagePicture(w));
}

class StartWindowTest : public EditorTest {
 protected:
  void TearDown() override {
    UseRecordingMidiOut();
    EditorTest::TearDown();
  }
};

// A new user's first start registers the file type and goes straight on to
// the score the desktop asked for: no restart, nothing lost.
TEST_F(StartWindowTest, FirstStartOpensTheScoreOfTheCommandLine) {
  const std::string path = TestFolder() + "my first song.mus";
  Cells(10, 23, 0).符号类别 = 5;
  Cells(10, 23, 0).增减时线 = 12;
  WriteTestScore(path, "第一首歌");
  ResetAppState(false);  // a new user folder: the file type is not registered yet
  ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(ScoreFileTypeMarkerPath())));

  MainWindow& w = Start(path);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(ProgramEnding);
  EXPECT_EQ(TimesShown(kRestartAsked), 0);
  EXPECT_EQ(ScoreTitle, "第一首歌");
  EXPECT_EQ(CurrentPath, path);
  EXPECT_EQ(Cells.Read(10, 23, 0).符号类别, 5);
  // The type is registered for the next file the desktop opens.
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ScoreFileTypeMarkerPath())));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ScoreDesktopEntryPath())));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ScoreMimePackagePath())));
  // The run is an ordinary one, which leaves its running flag until the exit.
  EXPECT_EQ(IniItem(24), "1");
}

// After a run that did not end, the start says so and shows what was kept;
// with nothing kept (the run ended before the first autosave) it says so all
// the same, and the empty score has its bar lines, as a new one.
TEST_F(StartWindowTest, StartAfterAnAbnormalEndSaysSoAndShowsAScoreWithBarLines) {
  struct Case {
    const char* name;
    bool autosaved;
  } cases[] = {{"autosaved score", true}, {"nothing autosaved", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAppState();
    if (c.autosaved) {
      Cells(10, 23, 0).符号类别 = 5;
      Cells(10, 23, 0).增减时线 = 12;
      WriteTestScore(AutosavePath(), "没保存的");
    }
    Saveini1();  // the last run left its running flag
    MainWindow& w = Start();
    EXPECT_EQ(TimesShown(kWelcomeBack), 1);
    EXPECT_EQ(CurrentPath, "");
    EXPECT_EQ(ScoreTitle, c.autosaved ? "没保存的" : "");
    EXPECT_EQ(Sz(793), c.autosaved ? 1 : 0);  // only recovered work asks to be saved
    EXPECT_EQ(Cells.Read(10, 23, 0).符号类别, c.autosaved ? 5 : 0);
    if (!c.autosaved) {
      for (int line = 0; line <= 15; ++line) EXPECT_EQ(BarColumns(line), (std::vector<int>{20, 38, 56})) << line;
      EXPECT_GT(BarLinePixels(w), 200);
    }
    CloseEditor();
  }
}

// A score that was autosaved and then lost in a crash comes back at the next
// start, and its first save proposes the file it was opened from, not a new
// name in the user's documents; the save asks before it writes over that
// file. An untitled score still proposes a name in the documents. The
// recovered score once forgot where it came from.
TEST_F(StartWindowTest, AScoreRecoveredAfterACrashIsOfferedItsOwnPathOnItsFirstSave) {
  struct Case {
    const char* name;
    bool opened;  // from a file, or untitled
  } cases[] = {{"opened from a file", true}, {"untitled", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAppState();
    const std::string path = TestFolder() + "春天的歌.mus";
    WriteTestScore(path, "春天的歌");
    MainWindow& first = Start(c.opened ? path : "");
    ASSERT_EQ(CurrentPath, c.opened ? path : "");
    Cells(10, 23, 0).符号类别 = 5;
    Cells(10, 46, 0).符号类别 += 1;
    Cells(10, 23, 0).增减时线 = 12;
    Sz(793) = 1;
    // The window's own timer reaches its autosave; then the run ends without
    // its exit.
    Sz(1129) = 0;
    Sz(1128) = 2599;
    QTimerEvent tick(first.Timer()->timerId());
    QCoreApplication::sendEvent(first.Timer(), &tick);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(AutosavePath())));
    CloseEditor();

    // The next process starts with the same per-user files.
    std::vector<std::pair<std::string, QByteArray>> kept;
    for (const char* name : {"musj.ini", "temp.mus", "temppath.ini"}) {
      QFile f(QString::fromStdString(UserFile(name)));
      kept.emplace_back(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    ResetAppState();
    for (const auto& [name, bytes] : kept) {
      QFile f(QString::fromStdString(UserFile(name)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    Start();
    ASSERT_EQ(TimesShown(kWelcomeBack), 1);
    ASSERT_EQ(Cells.Read(10, 23, 0).符号类别, 5);
    Dialogs().shown.clear();
    Dialogs().answers = {path};
    Boxes().answers = {kYes};  // the file is there: write over it
    QTest::keyClick(EditorWindow(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Dialogs().shown.size(), 1u);
    EXPECT_EQ(Dialogs().shown[0].FileName, c.opened ? path : DocumentsDir() + "曲名没有设置.mus");
    EXPECT_EQ(TimesShown("同名文件已经存在，是否需要覆盖之"), 1);
    EXPECT_EQ(CurrentPath, path);
    EXPECT_EQ(Sz(793), 0);
    CloseEditor();
  }
}

// The start asks whether to go on without sound only when no MIDI output
// could be opened; a synthesizer without an audio device is open and asks
// nothing. The question's No ends the start.
TEST_F(StartWindowTest, TheStartAsksAboutTheMidiOutputOnlyWhenNoneOpened) {
  struct Case {
    int32_t opened;  // what opening the output answers
    bool asked;
  } cases[] = {
      {kMidiOutOk, false},
      {kMidiOutNoAudio, false},
      {kMidiOutNoSoundFont, true},
      {kMidiOutNoDevice, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    for (int answer : {kYes, kNo}) {
      ResetAppState();
      UseRecordingMidiOut()->openResult = c.opened;
      Boxes().answers = {answer};
      StartEditor("");
      std::vector<ShownBox> questions;
      for (const ShownBox& b : Boxes().shown)
        if (b.prompt.rfind(kMidiQuestionStart, 0) == 0) questions.push_back(b);
      ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
      const bool ended = c.asked && answer == kNo;
      if (c.asked) {
        EXPECT_EQ(questions[0].style, kYesNo + kExclamation + kDefaultButton2);
        EXPECT_EQ(questions[0].title, "系统检测信息");
      }
      EXPECT_EQ(ProgramEnding, ended);
      EXPECT_EQ(EditorWindow() != nullptr && EditorWindow()->isVisible(), !ended);
      CloseEditor();
      ClearQuitRequest();
    }
  }
}

}  // namespace
