/*
 * Pins down the results of the text-field, path, message-box, platform and printer helpers, then
 * follows a MIDI message from the driver's thread to the UI thread. The box tests share one
 * recorder, Boxes(): they queue an answer where one is needed, call the routine and read back what
 * it showed. Several tests swap process-wide hooks, such as the prompter, the printer probe and
 * the clock, and put them back, because the hooks outlive the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include "platform/clock.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPrinterInfo>
#include <QTimer>
#include <QWidget>
#include <thread>

#include "midiin/midi_input.h"
#include "model/shared_routines.h"
#include "platform/gbk.h"
#include "platform/midi_out.h"
#include "playback/midi_output.h"
#include "platform/user_paths.h"
#include "scripted_prompter.h"

namespace {

TEST(SharedRoutines, InStrNth) {
  // Positions count characters from 1, not bytes: in "歌词~宋体~12" the second "~" is character 6. A
  // count beyond the last separator gives the last one (n = 3 gives 4, as n = 2 does), while 0, a
  // negative count or an absent separator gives 0. For a longer separator the result is its last
  // character: the second "--" of "a--b--c" covers 5 and 6.
  struct { const char* text; const char* sep; int n; int pos; } cases[] = {
      {"a~b~c", "~", 1, 2}, {"a~b~c", "~", 2, 4}, {"a~b~c", "~", 3, 4}, {"a~b~c", "~", 0, 0},
      {"a~b~c", "~", -1, 0}, {"abc", "~", 1, 0}, {"", "~", 1, 0}, {"歌词~宋体~12", "~", 2, 6},
      {"aXbxc", "x", 1, 4},  // case-sensitive
      {"a--b--c", "--", 2, 6},
  };
  for (auto c : cases) EXPECT_EQ(InStrNth(c.text, c.sep, c.n), c.pos) << c.text << " " << c.n;
}

TEST(SharedRoutines, FieldLenBetween) {
  // The length is the distance between the two separators less one: they stand at 2 and 7 here, so
  // 7 - 2 - 1 = 4. Adjacent separators give 0.
  EXPECT_EQ(FieldLenBetween("x~Font~12", "~", 2, 1), 4);
  EXPECT_EQ(FieldLenBetween("你好~黑体~True~", "~", 2, 1), 2);
  EXPECT_EQ(FieldLenBetween("a~~b", "~", 2, 1), 0);
}

TEST(SharedRoutines, TitleFromPath) {
  // The name is cut at its first dot, so "a.b.mus" gives "a", and both kinds of slash end a
  // folder, even mixed in one path.
  struct { const char* path; const char* title; } cases[] = {
      {"", "新曲(存盘取名)"},
      {"song.mus", "song"},
      {"c:\\scores\\song.mus", "song"},
      {"/home/user/scores/a.b.mus", "a"},
      {"/home/user/曲子/小河.mus", "小河"},
      {"c:\\x/y\\z.mus", "z"},
      {"/home/user/noextension", "noextension"},
  };
  for (auto c : cases) EXPECT_EQ(TitleFromPath(c.path), c.title) << c.path;
}

TEST(SharedRoutines, AskYesNoCancelShowsTheQuestion) {
  Boxes().shown.clear();
  Boxes().answers.push_back(kCancel);
  EXPECT_EQ(AskYesNoCancel("文件已存在，是否覆盖?", "保存文件"), kCancel);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "文件已存在，是否覆盖?");
  EXPECT_EQ(Boxes().shown[0].title, "保存文件");
  EXPECT_EQ(Boxes().shown[0].style, 563);
  Boxes().answers.push_back(kNo);
  EXPECT_EQ(AskYesNoCancel("p", "t"), kNo);
}

TEST(SharedRoutines, AskYesNoCancelEscapeAnswersCancel) {
  // The real box on the offscreen platform, closed with the Escape key.
  auto scripted = InstallPrompter(nullptr);
  bool pressed = false;
  // AskYesNoCancel blocks until the box is closed, so the key press is queued beforehand and runs
  // from the box's own event loop.
  QTimer::singleShot(0, [&pressed] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    pressed = true;
  });
  const int answer = AskYesNoCancel("p", "t");
  // The scripted prompter goes back before the assertions, since a failed ASSERT leaves the test
  // at once.
  InstallPrompter(scripted);
  ASSERT_TRUE(pressed);
  EXPECT_EQ(answer, kCancel);
}

TEST(SharedRoutines, ShowMciError) {
  struct { int32_t error; const char* text; } cases[] = {
      {999, "Unknown error (999)."},
      {0, "Unknown error (0)."},
      {kMciErrDriverLoad, "Error load media device driver."},
      {kMciErrDeviceNotOpen, "The device is not open or is not known."},
      {kMciErrInvalidDeviceId, "Invalid device id."},
      {kMciErrInvalidFilename, "Invalid filename."},
      {kMciErrActionNotAvailable, "Action not available for this device."},
  };
  for (auto c : cases) {
    Boxes().shown.clear();
    MciErrorNumber = c.error;
    ShowMciError();
    ASSERT_EQ(Boxes().shown.size(), 1u);
    EXPECT_EQ(Boxes().shown[0].prompt, c.text);
    EXPECT_EQ(Boxes().shown[0].style, kOkOnly + kExclamation);
  }
  MciErrorNumber = 0;
}

TEST(SharedRoutines, PlatformAnswers) {
  const std::string dir = GetWindowsDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  EXPECT_EQ(dir + "/", UserDataDir());

  // Both start with values other than the expected ones, which shows that the call overwrites them
  // even though it answers false.
  int32_t flags = 7;
  std::string name = "x";
  EXPECT_FALSE(IsInternetConnected(flags, name));
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(name, "");

  EXPECT_EQ(FindWindowByTitle("Tonvale", 0), 0);
  EXPECT_EQ(FindWindowByTitle("Tonvale", 1), 0);
}

TEST(SharedRoutines, ProbePrinterWarnsOnlyWithoutAPrinter) {
  const auto probe = PrinterProbe;
  for (bool available : {true, false}) {
    PrinterProbe = [available] { return available; };
    Boxes().shown.clear();
    ProbePrinter();
    if (available) {
      EXPECT_TRUE(Boxes().shown.empty());
    } else {
      ASSERT_EQ(Boxes().shown.size(), 1u);
      EXPECT_EQ(Boxes().shown[0].prompt,
                "即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!");
      EXPECT_EQ(Boxes().shown[0].style, kOkOnly);
    }
  }
  PrinterProbe = probe;
  // The print support's own output counts as a driver here.
  Boxes().shown.clear();
  ProbePrinter();
  EXPECT_TRUE(Boxes().shown.empty());
}

}  // namespace

namespace {

TEST(MidiInputEcho, MessagesAreEchoedAndHandedToTheUiThread) {
  auto rec = UseRecordingMidiOut();
  rec->SetClock([] { return 0u; });
  ASSERT_EQ(OpenMidiOut(), 0);
  std::vector<uint32_t> received, times;
  std::vector<std::thread::id> threads;
  MidiInEventHandler = [&](uint32_t m, uint32_t t) {
    received.push_back(m);
    times.push_back(t);
    threads.push_back(std::this_thread::get_id());
  };
  std::atomic<uint32_t> now{1234};
  const auto realClock = TimeGetTime;
  TimeGetTime = [&now] { return now.load(); };
  std::thread driver([] {
    // The bytes are packed with the status lowest: 0x90, 60 (0x3C) and 100 (0x64) become
    // 0x00643C90. The second message leaves neither an echo nor an event.
    const unsigned char on[] = {0x90, 60, 100};
    const unsigned char sysex[] = {0xF0, 1, 2, 3, 0xF7};
    MidiInReceived(on, sizeof on);
    MidiInReceived(sysex, sizeof sysex);
  });
  driver.join();
  // Echoed at once on the driver's thread; nothing handed over yet.
  EXPECT_EQ(rec->messages, (std::vector<RecordingMidiOut::Entry>{{0, 0x00643C90u}}));
  EXPECT_TRUE(received.empty());
  // The message carries the time it arrived, not the time it is handled.
  now = 9999;
  QCoreApplication::processEvents();
  EXPECT_EQ(received, std::vector<uint32_t>{0x00643C90u});
  EXPECT_EQ(times, std::vector<uint32_t>{1234u});
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  TimeGetTime = realClock;
  // The lambda refers to this test's local vectors, so it must not stay installed after the test
  // returns.
  MidiInEventHandler = MidiInKeyMessage;
  CloseMidiOut();
}

}  // namespace
