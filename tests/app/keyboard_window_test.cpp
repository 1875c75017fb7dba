// "演奏电子琴" in the editor that main starts: the keyboard window opened
// from its menu item and played with mouse clicks and keys, its
// accompaniment, recordings, replay, key maps and beat-strength dialog,
// heard through the recording MIDI output on a fake millisecond clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>
#include <functional>
#include <memory>
#include <set>

#include "editor_fixture.h"
#include "fifo_watchdog.h"
#include "help_browser.h"
#include "mainwindow/window_controls.h"
#include "midiin/keyboard_form.h"
#include "midiin/keyboard_recording.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/help_window.h"
#include "platform/midi_out.h"
#include "platform/user_paths.h"
#include "playback/midi_output.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"
#include "write_failure.h"

namespace {

class KeyboardWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (const char* f : {"dzqj.ini", "savefil2j.ini", "zdy3", "zdy4"})
      QFile::remove(QString::fromStdString(UserFile(f)));
    w = &Start();
    // The keyboard's state lives on between openings: each test starts
    // from the program's start values.
    for (int index : {10, 11, 13, 380, 381, 382, 383, 384, 385, 600, 601, 799, 880, 881, 883, 915, 999})
      Sz(index) = 0;
    Sz(6) = 1;
    Sz(998) = 4;
    NewPianoRecording();
    TimeGetTime = [this] { return now; };
    midi = UseRecordingMidiOut();
    midi->SetClock([this] { return now; });
    OpenMidiOut();
  }
  void TearDown() override {
    TimeGetTime = [] { return 0u; };
    if (midi) midi->SetClock(nullptr);  // the output outlives this fixture
    EditorTest::TearDown();
  }
  // Opens the keyboard from the main window's menu; script plays it.
  void Play(std::function<void(QDialog&)> script) {
    bool ran = false;
    QueueDialogScript([&](QDialog& d) {
      ASSERT_EQ(d.objectName().toStdString(), "FORMDZQ");
      ran = true;
      // The accompaniment's beats are given by the test.
      d.findChild<QTimer*>("Timer1")->stop();
      midi->messages.clear();
      script(d);
    });
    QAction* item = w->MenuAction("xingshang");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(KeyboardLoaded());
  }
  static QWidget* Key(QDialog& d, int i) { return d.findChild<QWidget*>(QString("SSRibbon2(%1)").arg(i)); }
  static void Click(QDialog& d, int i) {
    QTest::mousePress(Key(d, i), Qt::LeftButton);
    QTest::mouseRelease(Key(d, i), Qt::LeftButton);
  }
  static QScrollBar* Bar(QDialog& d, int n) { return d.findChild<QScrollBar*>(QString("HScroll%1").arg(n)); }
  static QAction* Item(QDialog& d, const char* name) { return d.findChild<QAction*>(name); }
  static QPushButton* Button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
  // The replay's next step, now that the test's clock has moved on to its
  // time (the timer waits for the fake clock's time on the real one: it is
  // told the wait is over): the step reads the clock as the test has just
  // set it and sends everything due by then. Waits however long a loaded
  // machine takes.
  static void WaitForReplayStep(QDialog& d) {
    auto* timer = d.findChild<QTimer*>("ReplayTimer");
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    QSignalSpy step(timer, &QTimer::timeout);
    timer->start(0);
    EXPECT_TRUE(step.wait(10000)) << "no step of the replay within 10 s";
  }
  // The wait (ms) the replay's timer was last given: until its next event.
  static int ReplayWait(QDialog& d) {
    auto* timer = d.findChild<QTimer*>("ReplayTimer");
    return timer != nullptr && timer->isActive() && timer->isSingleShot() ? timer->interval() : -1;
  }
  static void KeyDown(QDialog& d, Qt::Key k, bool repeat = false) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(&d, &e);
  }
  static void KeyUp(QDialog& d, Qt::Key k) {
    QKeyEvent e(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(&d, &e);
  }
  // The messages sent, without the accompaniment's drum.
  std::vector<uint32_t> Melody() const {
    std::vector<uint32_t> out;
    for (const auto& e : midi->messages)
      if ((e.message & 0xFF) != 0x99) out.push_back(e.message);
    return out;
  }
  std::vector<uint32_t> Drum() const {
    std::vector<uint32_t> out;
    for (const auto& e : midi->messages)
      if ((e.message & 0xFF) == 0x99) out.push_back(e.message);
    return out;
  }
  std::vector<uint32_t> All() const {
    std::vector<uint32_t> out;
    for (const auto& e : midi->messages) out.push_back(e.message);
    return out;
  }
  MainWindow* w = nullptr;
  uint32_t now = 100000;
  std::shared_ptr<RecordingMidiOut> midi;
};

TEST_F(KeyboardWindowTest, TheMenuItemOpensTheKeyboardWithItsControlsAndStopsTheMainTimer) {
  Play([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "超级电子琴");
    EXPECT_FALSE(Form1.Timer1Enabled);
    std::set<int> keys;
    for (int i = 0; i < 51; ++i) {
      ASSERT_NE(Key(d, i), nullptr) << i;
      keys.insert(KeyboardBaseKey(i));
    }
    EXPECT_EQ(keys.size(), 51u);
    EXPECT_EQ(*keys.begin(), 42);
    EXPECT_EQ(*keys.rbegin(), 92);
    EXPECT_EQ(KeyboardBaseKey(10), 60);
    for (int n : {0, 1, 2, 3, 4, 5, 6, 11}) EXPECT_NE(Bar(d, n), nullptr) << n;
    EXPECT_EQ(Button(d, "Command7")->text().toStdString(), "伴奏关闭");
    EXPECT_EQ(Item(d, "kbdzq(0)")->text().toStdString(), "空白");
    EXPECT_EQ(d.findChild<QLabel*>("Label1(11)")->text().toStdString(), "速度选择");
    EXPECT_EQ(d.findChild<QTimer*>("Timer1")->interval(), 833);
  });
  EXPECT_TRUE(Form1.Timer1Enabled);
  // Closing resets the pan of all sixteen channels and silences the output.
  std::vector<uint32_t> pans;
  for (const auto& e : midi->messages)
    if ((e.message & 0xFFF0) == 0x0AB0) pans.push_back(e.message);
  EXPECT_EQ(pans.size(), 16u);
  EXPECT_EQ(pans.back(), 0x400ABFu);
}

// "帮 助 信 息" shows the help window at the keyboard's section, and the
// window takes clicks while the modal keyboard waits.
TEST_F(KeyboardWindowTest, HelpItemShowsTheKeyboardSectionUsableBesideTheKeyboard) {
  Play([&](QDialog& d) {
    // As exec shows it: application modal.
    d.hide();
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Item(d, "BZXX")->trigger();
    QWidget* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    auto* browser = help->findChild<QTextBrowser*>("HelpBrowser");
    ASSERT_NE(browser, nullptr);
    // The section is the page's last but one: it stands at the top or, with
    // the page's end in view, below it.
    EXPECT_TRUE(InView(*browser, "演奏电子琴"));
    EXPECT_FALSE(InView(*browser, "主窗口"));
    ClickLink(*browser, "回到目录");
    EXPECT_EQ(TopLine(*browser), "Tonvale 乐谱编辑系统 帮助");
    // Esc closes the help window, not the keyboard it explains.
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return HelpWindow() == nullptr; }, 5000));
    EXPECT_TRUE(d.isVisible());
  });
}

TEST_F(KeyboardWindowTest, MouseAndComputerKeysSoundInBothModes) {
  Play([&](QDialog& d) {
    // Key 10 at octave 0, transposition 0: middle C, full strength before
    // the first beat (never velocity 0). The first mouse note releases the
    // (empty) last one first.
    Click(d, 10);
    EXPECT_EQ(Melody(), (std::vector<uint32_t>{0x000081, 0x7F3C91}));
    // A computer key (Q plays C in the shipped map) held with auto-repeat
    // sounds once; its release sends the velocity-0 note-on.
    midi->messages.clear();
    KeyDown(d, Qt::Key_Q);
    KeyDown(d, Qt::Key_Q, true);
    KeyDown(d, Qt::Key_Q, true);
    KeyUp(d, Qt::Key_Q);
    EXPECT_EQ(Melody(), (std::vector<uint32_t>{0x7F3C91, 0x003C91}));
    // The next mouse press after keyboard playing is swallowed; the key's
    // coming back up sounds, first releasing the last note (the Q's C).
    midi->messages.clear();
    QTest::mousePress(Key(d, 12), Qt::LeftButton);
    EXPECT_TRUE(Melody().empty());
    QTest::mouseRelease(Key(d, 12), Qt::LeftButton);
    EXPECT_EQ(Melody(), (std::vector<uint32_t>{0x003C81, 0x7F4091}));

    // Mode 1: no note-offs at all.
    Item(d, "FS1")->trigger();
    EXPECT_TRUE(Item(d, "FS1")->isChecked());
    EXPECT_FALSE(Item(d, "FS0")->isChecked());
    midi->messages.clear();
    for (int k : {3, 4, 5}) Click(d, k);
    KeyDown(d, Qt::Key_W);
    KeyUp(d, Qt::Key_W);
    EXPECT_EQ(Melody(), (std::vector<uint32_t>{0x7F3091, 0x7F3291, 0x7F3491, 0x7F3E91}));
    // Timbre, then "清除余音": the output is reset and the timbre sent again.
    Bar(d, 0)->setValue(11);
    const int closes = midi->closes;
    midi->messages.clear();
    QTest::mouseClick(Button(d, "Command5"), Qt::LeftButton);
    EXPECT_EQ(midi->closes, closes + 1);
    EXPECT_EQ(All(), (std::vector<uint32_t>{0x0BC1}));
  });
}

TEST_F(KeyboardWindowTest, KeysPushedOutsideTheMidiRangeStaySilentAndUnrecorded) {
  Play([&](QDialog& d) {
    Item(d, "FS1")->trigger();
    // A gives the lowest white key (43).
    Item(d, "ZDYJP")->trigger();
    QTest::mousePress(Key(d, 0), Qt::LeftButton);
    KeyDown(d, Qt::Key_A);
    Item(d, "ZDYJP")->trigger();
    Bar(d, 1)->setValue(-3);   // three octaves down
    Bar(d, 2)->setValue(-12);  // an octave more
    const Single melodyCount = Sz(233), replayCount = Sz(234);
    midi->messages.clear();
    KeyDown(d, Qt::Key_A);     // 43 - 48
    KeyUp(d, Qt::Key_A);
    Click(d, 29);              // 42 - 48
    Click(d, 50);              // 92 - 48 = 44 still sounds
    EXPECT_EQ(Melody(), (std::vector<uint32_t>{0x7F2C91}));
    EXPECT_EQ(Sz(233), melodyCount + 1);
    EXPECT_EQ(Sz(234), replayCount + 1);
  });
}

TEST_F(KeyboardWindowTest, AccompanimentBeatsStrengthsAndTheThreeSecondRelease) {
  Play([&](QDialog& d) {
    // 4/4 at 72: strokes 127, 107, 117, 97, each tick first ending the last.
    for (int k = 0; k < 5; ++k) FORMDZQ_Timer1_Timer();
    EXPECT_EQ(All(), (std::vector<uint32_t>{0x2F99, 0x7F2F99, 0x2F99, 0x6B2F99, 0x2F99, 0x752F99, 0x2F99,
                                           0x612F99, 0x2F99, 0x7F2F99}));
    // A mouse note takes the strength of the beat it falls on (beat 1 with
    // the volume factor 1).
    midi->messages.clear();
    now = 200000;
    Click(d, 10);
    EXPECT_EQ(Melody().back(), 0x7F3C91u);
    // Released at the first tick more than 3000 ms after it, with the
    // strength of the beat before the tick's (beat 2 for the tick of beat 3).
    midi->messages.clear();
    now = 203000;
    FORMDZQ_Timer1_Timer();
    EXPECT_TRUE(Melody().empty());
    now = 203001;
    FORMDZQ_Timer1_Timer();
    EXPECT_EQ(Melody(), (std::vector<uint32_t>{0x6B3C81}));
    // "伴奏关闭": the button then reads "伴奏开启"; only velocity-0 drum
    // messages go on and nothing is released any more.
    QTest::mouseClick(Button(d, "Command7"), Qt::LeftButton);
    EXPECT_EQ(Button(d, "Command7")->text().toStdString(), "伴奏开启");
    midi->messages.clear();
    FORMDZQ_Timer1_Timer();
    FORMDZQ_Timer1_Timer();
    EXPECT_EQ(All(), (std::vector<uint32_t>{0x2F99, 0x2F99}));
    // Speed: the interval is 60000 / speed; a live-entry tempo of 0 is taken
    // as the slowest speed instead of dividing by it.
    Bar(d, 11)->setValue(120);
    EXPECT_EQ(d.findChild<QTimer*>("Timer1")->interval(), 500);
    Sz(1170) = 1;
    Sz(299) = 0;
    Bar(d, 11)->setValue(121);
    EXPECT_EQ(d.findChild<QTimer*>("Timer1")->interval(), 3000);
    Sz(299) = 100;
    Sz(1170) = 0;
    // Three beats per bar, changed mid-bar: the next tick is beat 1.
    QTest::mouseClick(Button(d, "Command7"), Qt::LeftButton);
    FORMDZQ_Timer1_Timer();
    Bar(d, 4)->setValue(3);
    midi->messages.clear();
    for (int k = 0; k < 4; ++k) FORMDZQ_Timer1_Timer();
    EXPECT_EQ(Drum(), (std::vector<uint32_t>{0x2F99, 0x7F2F99, 0x2F99, 0x752F99, 0x2F99, 0x6B2F99, 0x2F99,
                                           0x7F2F99}));
  });
}

TEST_F(KeyboardWindowTest, BeatStrengthDialogEditsThePatternItWasOpenedFor) {
  Play([&](QDialog& d) {
    QueueDialogScript([](QDialog& form7) {
      EXPECT_EQ(form7.objectName().toStdString(), "Form7");
      EXPECT_EQ(form7.windowTitle().toStdString(), "伴奏节拍设置");
      EXPECT_EQ(form7.findChild<QLabel*>("SSPanel1")->text().toStdString(), "3/4 拍 子");
      auto bar = [&](int i) { return form7.findChild<QScrollBar*>(QString("VScroll1(%1)").arg(i)); };
      EXPECT_TRUE(bar(2)->isEnabled());
      EXPECT_FALSE(bar(3)->isEnabled());
      EXPECT_EQ(bar(1)->value(), 127 - 117);
      EXPECT_TRUE(form7.findChild<QLabel*>("Label1(3)")->text().isEmpty());
      bar(1)->setFocus();
      QTest::keyClick(bar(1), Qt::Key_PageDown);  // ten weaker
      EXPECT_EQ(form7.findChild<QLabel*>("Label1(1)")->text().toStdString(), "107");
    });
    Item(d, "BZSZ(2)")->trigger();
    EXPECT_EQ(Sz(898), 107);
    EXPECT_EQ(Sz(905), 3);
  });
  // Saved with the settings when the window closes ("保 存 设 置" checked).
  QFile ini(QString::fromStdString(UserFile("dzqj.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll().toStdString(), "127,127,107,127,107,107,127,107,117,97,12632256,0," +
                                             std::to_string(static_cast<int>(Sz(796))) + ",\"\",0,64\r\n");
}

TEST_F(KeyboardWindowTest, KeyMapEditingGivesKeysNewCodesAndSavesThem) {
  Play([&](QDialog& d) {
    Item(d, "ZDYJP")->trigger();
    EXPECT_TRUE(Item(d, "ZDYJP")->isChecked());
    QTest::mousePress(Key(d, 5), Qt::LeftButton);
    QTest::mouseRelease(Key(d, 5), Qt::LeftButton);
    KeyDown(d, Qt::Key_A);
    KeyUp(d, Qt::Key_A);
    QTest::mousePress(Key(d, 6), Qt::LeftButton);
    QTest::mouseRelease(Key(d, 6), Qt::LeftButton);
    KeyDown(d, Qt::Key_A);  // the same code on a higher key: that one plays
    QTest::mousePress(Key(d, 7), Qt::LeftButton);
    KeyDown(d, Qt::Key_W);  // W, then Q: the last key pressed counts
    KeyDown(d, Qt::Key_Q);
    EXPECT_TRUE(Melody().empty());  // nothing sounds while editing
    Item(d, "ZDYJP")->trigger();
    midi->messages.clear();
    KeyDown(d, Qt::Key_A);
    KeyUp(d, Qt::Key_A);
    KeyDown(d, Qt::Key_Q);
    KeyUp(d, Qt::Key_Q);
    KeyDown(d, Qt::Key_Z);  // C3 in the shipped map: now unmapped
    EXPECT_EQ(Melody(), (std::vector<uint32_t>{0x7F3591, 0x003591, 0x7F3791, 0x003791}));
    Item(d, "zdycp2")->trigger();
    // The keyboard-mode bar loads map 3 back; map 2 is the shipped one.
    Bar(d, 3)->setValue(2);
    EXPECT_EQ(Sz(602 + 17), 81);  // Q on the C above middle C
    Bar(d, 3)->setValue(3);
    EXPECT_EQ(Sz(602 + 5), 65);
    EXPECT_EQ(Sz(602 + 6), 65);
    EXPECT_EQ(Sz(602 + 7), 81);
    EXPECT_EQ(Sz(602 + 10), 0);
  });
  QFile map(QString::fromStdString(UserFile("zdy3")));
  ASSERT_TRUE(map.open(QIODevice::ReadOnly));
  const std::string text = map.readAll().toStdString();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 51);
  EXPECT_EQ(text.substr(0, 15), "0\r\n0\r\n0\r\n0\r\n0\r\n");
}

TEST_F(KeyboardWindowTest, RecordingsSaveOpenAndReplay) {
  const std::string path = TestFolder() + "tonvale_keyboard_test.pan";
  QFile::remove(QString::fromStdString(path));
  auto files = InstallScriptedFileDialogs();
  Play([&](QDialog& d) {
    Item(d, "CXJL")->trigger();  // "重 新 记 录"
    EXPECT_EQ(Sz(233), 0);
    now = 100000;
    KeyDown(d, Qt::Key_Q);
    now = 100400;
    KeyUp(d, Qt::Key_Q);
    now = 106400;  // a pause of 6 s
    Click(d, 12);
    now = 111400;  // a pause of 5 s
    Click(d, 14);
    ASSERT_EQ(Sz(233), 3);
    ASSERT_EQ(Sz(234), 6);  // on, off, mouse off + on twice
    const std::vector<PianoEvent> melody = {PianoMelodyEvents.At(1), PianoMelodyEvents.At(2),
                                            PianoMelodyEvents.At(3)};
    // "乐曲存盘" with no file yet asks for a name.
    files->answers.push_back(path);
    QTest::mouseClick(Button(d, "Command1"), Qt::LeftButton);
    ASSERT_EQ(files->shown.size(), 1u);
    EXPECT_EQ(files->shown[0].Title, "永 记 旧 琴");
    EXPECT_EQ(files->shown[0].FileName, "example.pan");
    EXPECT_EQ(CurrentPianoFile, path);
    EXPECT_EQ(Item(d, "kbdzq(0)")->text().toStdString(), path);

    // A new recording, then the file opened again: the same entries.
    Item(d, "CXJL")->trigger();
    EXPECT_EQ(Sz(233), 0);
    EXPECT_EQ(CurrentPianoFile, "");
    files->answers.push_back(path);
    Item(d, "HYJQ")->trigger();
    EXPECT_EQ(files->shown.back().Title, "调入旧曲");
    ASSERT_EQ(Sz(233), 3);
    ASSERT_EQ(Sz(234), 6);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(PianoMelodyEvents.At(k).note, melody[static_cast<size_t>(k - 1)].note);
      EXPECT_EQ(PianoMelodyEvents.At(k).keyCode, melody[static_cast<size_t>(k - 1)].keyCode);
      EXPECT_EQ(PianoMelodyEvents.At(k).time, melody[static_cast<size_t>(k - 1)].time);
    }

    // Replay: the 6 s pause is cut to 3 s, the 5 s one stays.
    midi->messages.clear();
    now = 500000;
    QTest::mouseClick(Button(d, "Command6"), Qt::LeftButton);
    EXPECT_EQ(Button(d, "Command6")->text().toStdString(), "重奏停止");
    EXPECT_FALSE(Key(d, 3)->isEnabled());
    EXPECT_FALSE(Bar(d, 0)->isEnabled());
    KeyDown(d, Qt::Key_Q);  // refused during the replay
    auto step = [&](uint32_t t) {
      now = t;
      WaitForReplayStep(d);
      return Melody();
    };
    // Each step waits until the next event is due, and no longer: the
    // replay does not poll.
    EXPECT_EQ(step(500000), (std::vector<uint32_t>{0x7F3C91}));
    EXPECT_EQ(ReplayWait(d), 400);
    EXPECT_EQ(step(500399).size(), 1u);
    EXPECT_EQ(ReplayWait(d), 1);
    EXPECT_EQ(step(500400).size(), 2u);
    EXPECT_EQ(ReplayWait(d), 3000);
    EXPECT_EQ(step(503399).size(), 2u);
    EXPECT_EQ(step(503400).size(), 4u);  // 400 + 3000: the mouse note's off and on
    EXPECT_EQ(ReplayWait(d), 5000);
    EXPECT_EQ(step(508399).size(), 4u);
    EXPECT_EQ(step(508400).size(), 6u);  // and 5000 more
    EXPECT_EQ(ReplayWait(d), 3000);
    // At the end a 3-second wait, then the button reads "钢琴重奏".
    step(511399);
    EXPECT_EQ(ReplayWait(d), 1);
    EXPECT_EQ(Button(d, "Command6")->text().toStdString(), "重奏停止");
    step(511400);
    EXPECT_EQ(ReplayWait(d), -1);
    EXPECT_EQ(Button(d, "Command6")->text().toStdString(), "钢琴重奏");
    EXPECT_EQ(Sz(790), 0);
    EXPECT_TRUE(Key(d, 3)->isEnabled());
  });
  // The file: 12 header numbers, the melody, 0,0,0, the replay entries.
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string text = file.readAll().toStdString();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "0,0,0,0,0,0,0,0,0,0,0,0\r\n");
  EXPECT_NE(text.find("60,81,100000\r\n64,0,106400\r\n67,0,111400\r\n0,0,0\r\n100000,"), std::string::npos);
  QFile::remove(QString::fromStdString(path));
}

// The keyboard's own files when the system refuses the write (a disk with no
// room left, or a file-size limit): the old file keeps its bytes and the box
// says what happened.
TEST_F(KeyboardWindowTest, AFailedWriteOfItsFilesKeepsTheOldFileAndSaysWhy) {
  struct Writer {
    const char* name;
    bool userFolder;
    const char* file;
    std::function<void(QDialog&, const std::string&)> act;
  };
  auto files = InstallScriptedFileDialogs();
  const Writer writers[] = {
      {"recording", false, "琴.pan",
       [&](QDialog& d, const std::string& path) {
         Item(d, "CXJL")->trigger();
         Click(d, 12);
         files->answers.push_back(path);
         Boxes().answers = {kYes};  // replace the file
         QTest::mouseClick(Button(d, "Command1"), Qt::LeftButton);
       }},
      {"key map", true, "zdy3", [&](QDialog& d, const std::string&) { Item(d, "zdycp2")->trigger(); }},
  };
  const std::string oldBytes = "old file\r\n";
  for (const FailureKind kind : AvailableFailureKinds()) {
    for (const Writer& writer : writers) {
      SCOPED_TRACE(std::string(writer.name) + ", " + FailureKindName(kind));
      const std::string folder = writer.userFolder ? UserDataDir() : TestFolder() + "disk/";
      const std::string path = folder + writer.file;
      Boxes().shown.clear();
      Play([&](QDialog& d) {
        std::unique_ptr<SmallDisk> disk;
        if (kind == FailureKind::FullDisk) {
          disk = std::make_unique<SmallDisk>(folder);
          ASSERT_TRUE(disk->Mounted());
        }
        QDir().mkpath(QString::fromStdString(folder));
        {
          QFile old(QString::fromStdString(path));
          ASSERT_TRUE(old.open(QIODevice::WriteOnly));
          old.write(oldBytes.data(), static_cast<qint64>(oldBytes.size()));
        }
        if (disk) disk->Fill();
        {
          std::unique_ptr<FileSizeLimit> limit;
          if (kind == FailureKind::FileSizeLimit) limit = std::make_unique<FileSizeLimit>(8);
          writer.act(d, path);
        }
        QFile now(QString::fromStdString(path));
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        EXPECT_EQ(now.readAll().toStdString(), oldBytes);
      });
      const std::string cause = kind == FailureKind::FullDisk ? "磁盘已满，请腾出磁盘空间，或者保存到别的磁盘上。"
                                                              : "文件太大，超出了本系统允许的文件大小，请放宽文件大小的限制（ulimit -f），或者保存到别的磁盘上。";
      ASSERT_FALSE(Boxes().shown.empty());
      EXPECT_EQ(Boxes().shown.back().prompt, "无法保存文件 " + path + "：" + cause + "\r\n原来的文件没有改变。");
    }
  }
}

// "调入旧曲" given a FIFO or a folder: refused at once with the message of
// a file that cannot be opened (a FIFO's open would wait for ever), the
// recording as it was.
TEST_F(KeyboardWindowTest, OpeningAFifoOrAFolderAsARecordingIsRefusedAtOnce) {
  const std::string folder = TestFolder();
  const std::string fifo = folder + "管道.pan", dir = folder + "夹.pan";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
  auto files = InstallScriptedFileDialogs();
  for (const std::string& path : {fifo, dir}) {
    SCOPED_TRACE(path);
    Boxes().shown.clear();
    Play([&](QDialog& d) {
      files->answers.push_back(path);
      QElapsedTimer clock;
      clock.start();
      {
        FifoWatchdog watchdog(fifo);
        Item(d, "HYJQ")->trigger();
      }
      EXPECT_LT(clock.elapsed(), 2000);
      EXPECT_EQ(CurrentPianoFile, "");
    });
    ASSERT_FALSE(Boxes().shown.empty());
    EXPECT_EQ(Boxes().shown.back().prompt, "无法打开乐曲文件 " + path);
  }
}

TEST_F(KeyboardWindowTest, StoppingAReplaySilencesAndResendsTheTimbre) {
  Play([&](QDialog& d) {
    for (uint32_t t : {1000u, 2000u, 3000u}) AppendReplayEvent(static_cast<int32_t>(t), 0x7F3C91);
    Bar(d, 0)->setValue(5);
    now = 50000;
    QTest::mouseClick(Button(d, "Command6"), Qt::LeftButton);
    const int closes = midi->closes;
    // Closing is refused during the replay.
    d.close();
    EXPECT_TRUE(d.isVisible());
    midi->messages.clear();
    QTest::mouseClick(Button(d, "Command6"), Qt::LeftButton);
    EXPECT_EQ(Button(d, "Command6")->text().toStdString(), "乐曲重奏");
    WaitForReplayStep(d);
    EXPECT_EQ(All(), (std::vector<uint32_t>{0x05C1}));
    EXPECT_EQ(midi->closes, closes + 1);
  });
}

}  // namespace

// A write of a recording or of a key map that was cut short (the program
// killed before its temporary file took the file's name) leaves that
// temporary file beside it: saving or opening the file again removes it, as
// opening or saving a score removes a score's. Files that only look alike
// stay.
TEST_F(KeyboardWindowTest, LeftoversOfCutShortWritesGoWhenTheFileIsSavedOrOpened) {
  struct Use {
    const char* name;
    bool userFolder;
    const char* file;
    std::function<void(QDialog&, const std::string&)> act;
  };
  auto files = InstallScriptedFileDialogs();
  const Use uses[] = {
      {"recording saved", false, "琴.pan",
       [&](QDialog& d, const std::string& path) {
         Item(d, "CXJL")->trigger();
         Click(d, 12);
         files->answers.push_back(path);
         Boxes().answers = {kYes};  // replace the file
         QTest::mouseClick(Button(d, "Command1"), Qt::LeftButton);
         EXPECT_EQ(CurrentPianoFile, path);
       }},
      {"recording opened", false, "琴.pan",
       [&](QDialog& d, const std::string& path) {
         files->answers.push_back(path);
         Item(d, "HYJQ")->trigger();
         EXPECT_EQ(CurrentPianoFile, path);
       }},
      {"key map saved", true, "zdy3", [&](QDialog& d, const std::string&) { Item(d, "zdycp2")->trigger(); }},
      {"key map loaded", true, "zdy3", [&](QDialog& d, const std::string&) { Bar(d, 3)->setValue(3); }},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    const std::string folder = use.userFolder ? UserDataDir() : TestFolder();
    const std::string path = folder + use.file;
    const std::string leftover = path + ".tonvale-save-Ab12Cd";
    const std::vector<std::string> alike = {path + ".tonvale-save-Ab12C", path + ".backup",
                                            path + "x.tonvale-save-Ab12Cd"};
    Play([&](QDialog& d) {
      // A file of its own to open, as a save of it makes it.
      Item(d, "CXJL")->trigger();
      Click(d, 12);
      if (use.userFolder) {
        Item(d, "zdycp2")->trigger();
      } else {
        files->answers.push_back(path);
        QFile::remove(QString::fromStdString(path));
        QTest::mouseClick(Button(d, "Command1"), Qt::LeftButton);
      }
      ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
      for (const std::string& name : alike) {
        QFile f(QString::fromStdString(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
      }
      {
        QFile f(QString::fromStdString(leftover));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cut short");
      }
      use.act(d, path);
      EXPECT_FALSE(QFile::exists(QString::fromStdString(leftover)));
      for (const std::string& name : alike) {
        QFile f(QString::fromStdString(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.readAll().toStdString(), "mine") << name;
        f.remove();
      }
    });
  }
}
