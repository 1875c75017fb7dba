// The song player, the cover, the help and the web links, and the option
// menus, as the window that main builds reaches them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "bytes_read.h"
#include "fifo_watchdog.h"
#include "dialogs/song_player_state.h"
#include "dialogs/song_player_window.h"
#include "editing/cursor_control.h"
#include "editor_fixture.h"
#include "help_browser.h"
#include "mainwindow/control_state.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_lifecycle.h"
#include "mainwindow/window_links.h"
#include "model/help_page.h"
#include "model/message_texts.h"
#include "model/option_defaults.h"
#include "model/score_grid.h"
#include "platform/help_window.h"
#include "platform/midi_file_player.h"
#include "platform/midi_out.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/plain_file.h"
#include "platform/url_opener.h"
#include "platform/user_paths.h"
#include "playback/midi_output.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"
#include "song_files.h"

namespace {

class RecordingDevice : public SongDevice {
 public:
  SongOpen Open(const std::string& path) override {
    file = path;
    opened.push_back(path);
    open = QFile::exists(QString::fromStdString(path));
    return open ? SongOpen::Opened : SongOpen::NotAMidiFile;
  }
  bool Play() override { return playing = open; }
  void Stop() override { playing = false; }
  void Close() override { open = playing = false; }
  SongDeviceMode Mode() override {
    return !open ? SongDeviceMode::NotReady : playing ? SongDeviceMode::Playing : SongDeviceMode::Stopped;
  }
  std::string FileName() const override { return file; }
  std::string file;
  std::vector<std::string> opened;
  bool open = false, playing = false;
};

class PlayerMenusWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InstallUrlOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    QFile::remove(QString::fromStdString(UserFile(kWebLinksFile)));
  }
  void TearDown() override {
    InstallUrlOpener(nullptr);
    QFile::remove(QString::fromStdString(UserFile(kWebLinksFile)));
    Form2::MMControl1 = nullptr;
    Form2::MidiAlias = nullptr;
    EditorTest::TearDown();
  }
  static void Trigger(MainWindow& w, const char* item) {
    QAction* a = w.MenuAction(item);
    ASSERT_NE(a, nullptr) << item;
    a->setEnabled(true);  // hidden and disabled items keep their command
    a->trigger();
  }
  static void SetWebBase(const std::string& base) {
    QFile f(QString::fromStdString(UserFile(kWebLinksFile)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(base + "\n"));
  }
  // The player's devices record what they are asked to open and play.
  void RecordSongDevices() {
    Form2::MMControl1 = &control;
    Form2::MidiAlias = &alias;
  }
  // "点歌" from the menu, on the songs of `folder` (from the root "/"); the
  // player's window, or nullptr where none opened.
  static QWidget* OpenPlayer(MainWindow& w, const std::string& folder) {
    StrSz(20) = "/";
    StrSz(21) = folder;
    w.MenuAction("m31")->trigger();
    return SongPlayerWindow();
  }
  std::vector<QUrl> opened;
  RecordingDevice control, alias;
};

// Opening the player closes the editor's output and hides the main window;
// a click plays a song; "退出" reopens both and restarts the timer.
TEST_F(PlayerMenusWindowTest, SongPlayerTakesOverAndHandsBack) {
  MainWindow& w = Start();
  const std::string folder = TestFolder();
  for (const char* name : {"一.mid", "two.MID"}) {
    QFile f(QString::fromStdString(folder + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  RecordSongDevices();
  ASSERT_EQ(MidiOutOpenFlag, 1);
  ASSERT_TRUE(w.isVisible());

  QWidget* player = OpenPlayer(w, folder);
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isVisible());
  EXPECT_EQ(player->windowTitle().toStdString(), "快乐点歌台");
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.isEnabled());
  EXPECT_FALSE(Form1.Timer1Enabled);
  EXPECT_EQ(MidiOutOpenFlag, 0);
  EXPECT_EQ(Sz(2), 0);

  QPushButton* song = nullptr;
  for (int b : {0, 1}) {
    auto* button = player->findChild<QPushButton*>(QString("mnusounds(%1)").arg(b));
    ASSERT_NE(button, nullptr);
    if (button->text() == "two") song = button;
  }
  ASSERT_NE(song, nullptr);
  QTest::mouseClick(song, Qt::LeftButton);
  ASSERT_EQ(control.opened.size(), 1u);
  EXPECT_EQ(control.opened[0], folder + "two.MID");
  EXPECT_TRUE(control.playing);
  EXPECT_TRUE(song->font().underline());
  EXPECT_EQ(player->findChild<QPushButton*>("SSCommand5")->text().toStdString(), "循环");

  auto* quit = player->findChild<QPushButton*>("SSCommand1");
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->text().toStdString(), "退出");
  QTest::mouseClick(quit, Qt::LeftButton);
  EXPECT_EQ(SongPlayerWindow(), nullptr);
  EXPECT_FALSE(control.playing);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(Form1.Timer1Enabled);
  EXPECT_EQ(MidiOutOpenFlag, 1);
}

// A short song: one drum stroke of a tenth of a second.
// A song of one stroke that ends an eighth in, or, `long` (a song the
// window can measure while it plays whatever the machine's load), three
// seconds in.
void WriteShortSong(const std::string& path, bool long_ = false) {
  unsigned char song[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,  // format 0, one track, 480 ticks a quarter
      'M', 'T', 'r', 'k', 0, 0, 0, 20,                          //
      0x00, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,                    // 120 a minute
      0x00, 0x99, 42, 100, 0x60, 0x89, 42, 0,                   // the stroke
      0x81, 0x10, 0xFF, 0x2F, 0};                               // the end, an eighth in
  if (long_) {
    song[37] = 0x95;  // the end after 2,784 ticks more: six quarters in
    song[38] = 0x60;
  }
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(song), sizeof song);
}

QPushButton* SongButton(QWidget* player, int b) {
  return player->findChild<QPushButton*>(QString("mnusounds(%1)").arg(b));
}

// The song devices' clock threads ("song clock"): how many there are and
// how often they have woken so far (the kernel's count of their switches).
struct ClockWakeups {
  int threads = 0;
  int64_t wakeups = 0;
};
ClockWakeups SongClockWakeups() {
  ClockWakeups out;
  const QDir tasks("/proc/self/task");
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + "/comm"));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "song clock") continue;
    ++out.threads;
    QFile status(tasks.filePath(task + "/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
        out.wakeups += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
  }
  return out;
}

// The clocks' wakeups a second over the next ms milliseconds, the window's
// events running meanwhile.
double SongClockWakeupsASecond(int ms) {
  const ClockWakeups before = SongClockWakeups();
  QTest::qWait(ms);
  const ClockWakeups after = SongClockWakeups();
  EXPECT_GT(after.threads, 0) << "no song clock";
  return static_cast<double>(after.wakeups - before.wakeups) * 1000.0 / ms;
}

// With no audio device (the editor's output only records) the player's own
// synthesizers keep the clock's time: in continuous play a song ends and
// the next one starts, and the title names the song that plays. The clock
// keeps time while a song plays and sleeps once none does.
TEST_F(PlayerMenusWindowTest, ContinuousPlayWithoutAudioGoesOnToTheNextSong) {
  MainWindow& w = Start();
  const std::string folder = TestFolder();
  WriteShortSong(folder + "a.mid");
  // The clock is measured while the second song plays: long enough that the
  // measure never falls after its end, however late the window gets to it.
  WriteShortSong(folder + "b.mid", true);
  QWidget* player = OpenPlayer(w, folder);
  ASSERT_NE(player, nullptr);
  QTest::mouseClick(player->findChild<QPushButton*>("SSCommand5"), Qt::LeftButton);
  const QString title = QString::fromStdString("快乐点歌台 - " + folder);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->windowTitle() == title + "a.mid"; }, 60000))
      << player->windowTitle().toStdString();
  EXPECT_TRUE(SongButton(player, 0)->font().underline());
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->windowTitle() == title + "b.mid"; }, 60000))
      << player->windowTitle().toStdString();
  EXPECT_TRUE(SongButton(player, 1)->font().underline());
  EXPECT_FALSE(SongButton(player, 0)->font().underline());
  const double playing = SongClockWakeupsASecond(200);
  // Continuous play off: the song stops, the title names none.
  QTest::mouseClick(player->findChild<QPushButton*>("SSCommand5"), Qt::LeftButton);
  EXPECT_EQ(player->windowTitle().toStdString(), "快乐点歌台");
  QTest::qWait(50);  // the clock's last step
  const double idle = SongClockWakeupsASecond(400);
  std::printf("song clock: %.0f wakeups a second while a song plays, %.1f while none does\n", playing, idle);
  EXPECT_GT(playing, 20);
  EXPECT_LE(idle, 5);
  QTest::mouseClick(player->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
  EXPECT_EQ(SongPlayerWindow(), nullptr);
  EXPECT_TRUE(w.isVisible());
}

// Continuous play on synthesizers without an audio output whose rendering
// the test drives: between two polls 500 ms of sound are rendered. The next
// song starts at the first poll after the last event of the one before
// (within half a second and one poll of it), not when its last sounds have
// died away.
TEST_F(PlayerMenusWindowTest, ContinuousPlayStartsTheNextSongWithinAPollOfTheLastEvent) {
  const std::string font = FindGeneralMidiSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont";
  MainWindow& w = Start();
  const std::string folder = TestFolder();
  // A piano note of 0.3 s; its sound lasts well beyond its end.
  constexpr int kLastEventTick = 288;
  for (const char* name : {"a.mid", "b.mid"})
    ASSERT_TRUE(song_files::WriteSong(folder + name,
                                      {song_files::NoteOn(0, 0, 60), song_files::NoteOff(kLastEventTick, 0, 60)},
                                      kLastEventTick));
  FluidSongDevice control(font, SongOutput::Offline), alias(font, SongOutput::Offline);
  Form2::MMControl1 = &control;
  Form2::MidiAlias = &alias;
  QWidget* player = OpenPlayer(w, folder);
  ASSERT_NE(player, nullptr);
  auto* poll = player->findChild<QTimer*>("Timer1");
  ASSERT_NE(poll, nullptr);
  ASSERT_EQ(poll->interval(), 500);
  poll->stop();  // the test's rendering is the clock
  QTest::mouseClick(player->findChild<QPushButton*>("SSCommand5"), Qt::LeftButton);

  const double msPerFrame = 1000.0 / alias.SampleRate();
  const QString title = QString::fromStdString("快乐点歌台 - " + folder);
  int64_t frames = 0;
  double aStart = -1, aEnded = -1, bStart = -1;
  std::vector<float> left, right;
  for (int polls = 0; polls < 12; ++polls) {
    ASSERT_TRUE(QMetaObject::invokeMethod(poll, "timeout"));
    if (aStart < 0 && player->windowTitle() == title + "a.mid") aStart = frames * msPerFrame;
    if (player->windowTitle() == title + "b.mid") {
      bStart = frames * msPerFrame;
      break;
    }
    // Half a second in steps of 10 ms; the device says when song a ends.
    for (int step = 0; step < 50; ++step) {
      alias.Render(441, left, right);
      frames += 441;
      if (aStart >= 0 && aEnded < 0 && alias.FileName() == folder + "a.mid" && alias.Mode() != SongDeviceMode::Playing)
        aEnded = frames * msPerFrame;
    }
  }
  ASSERT_GE(aStart, 0);
  ASSERT_GE(bStart, 0) << "song b never started";
  const double aLastEvent = aStart + kLastEventTick * 1000.0 / song_files::kTicksPerSecond;
  EXPECT_GE(aEnded, aLastEvent);
  EXPECT_LE(aEnded, aLastEvent + 10);
  EXPECT_GT(bStart, aLastEvent);
  EXPECT_LE(bStart - aLastEvent, 500 + 500);
  std::printf("song a: last event at %.0f ms, ended by the device at %.0f ms; song b started at %.0f ms\n", aLastEvent,
              aEnded, bStart);
  EXPECT_TRUE(SongButton(player, 1)->font().underline());
  EXPECT_FALSE(SongButton(player, 0)->font().underline());
  EXPECT_EQ(alias.Mode(), SongDeviceMode::Playing);

  QTest::mouseClick(player->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
  EXPECT_EQ(SongPlayerWindow(), nullptr);
}

// A file larger than any song and a link to an endless device, among the
// songs of a folder: clicked, each is refused unread (the bytes read are
// counted, not the time) with its message, the one too large for a song
// saying so; in continuous play each is skipped and the next song plays.
// Both through the player's own synthesizers, which keep the clock's time. A
// FIFO is not even listed.
TEST_F(PlayerMenusWindowTest, ASongTooLargeOrNoFileIsRefusedUnreadOrSkipped) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    // The message of a click on it; none where it is not listed.
    std::function<std::string(const std::string& path)> message;
  } cases[] = {
      {"a file of 2 GB",
       [](const std::string& path) {
         QFile f(QString::fromStdString(path));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("MThd", 4);
         ASSERT_TRUE(f.resize(qint64{2} << 30));
       },
       [](const std::string& path) {
         return "乐曲文件“" + path + "”太大（超过64MB），不可能是一首乐曲，无法播放。";
       }},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, nullptr},
      {"a link to /dev/zero", [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
       [](const std::string&) { return std::string("Invalid filename."); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow& w = Start();
    const std::string folder = TestFolder();
    const std::string bad = folder + "a大.mid";
    c.make(bad);
    WriteShortSong(folder + "b.mid");
    QWidget* player = OpenPlayer(w, folder);
    ASSERT_NE(player, nullptr);
    const uint64_t before = BytesReadSoFar();
    if (!c.message) {
      EXPECT_EQ(SongButton(player, 0)->text().toStdString(), "b");
    } else {
      ASSERT_EQ(SongButton(player, 0)->text().toStdString(), "a大");
      Boxes().shown.clear();
      QTest::mouseClick(SongButton(player, 0), Qt::LeftButton);
      EXPECT_LT(BytesReadSoFar() - before, uint64_t{1} << 20);
      ASSERT_EQ(Boxes().shown.size(), 1u);
      EXPECT_EQ(Boxes().shown[0].prompt, c.message(bad));
      EXPECT_EQ(player->windowTitle().toStdString(), "快乐点歌台");
    }

    Boxes().shown.clear();
    {
      FifoWatchdog watchdog(bad);
      QTest::mouseClick(player->findChild<QPushButton*>("SSCommand5"), Qt::LeftButton);
      const QString title = QString::fromStdString("快乐点歌台 - " + folder + "b.mid");
      // The next song loads on the device's own thread, its SoundFont
      // with it: a loaded machine under the sanitizers takes seconds.
      ASSERT_TRUE(QTest::qWaitFor([&] { return player->windowTitle() == title; }, 60000))
          << player->windowTitle().toStdString();
    }
    EXPECT_TRUE(SongButton(player, c.message ? 1 : 0)->font().underline());
    EXPECT_EQ(Boxes().shown.size(), 0u);
    // The song that plays brings its synthesizer's SoundFont in: a few
    // megabytes, nothing like the file skipped.
    EXPECT_LT(BytesReadSoFar() - before, static_cast<uint64_t>(kLargestMidiFileBytes));
    QTest::mouseClick(player->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
    EXPECT_EQ(SongPlayerWindow(), nullptr);
    CloseEditor();
    ResetAppState();
    ClearQuitRequest();
  }
}

// "下页" never shows an empty board: with exactly 50 songs the board stays
// and the click after shows the first page again.
TEST_F(PlayerMenusWindowTest, NextPageOfFiftySongsKeepsTheBoard) {
  MainWindow& w = Start();
  const std::string folder = TestFolder();
  for (int i = 0; i < 50; ++i) {
    QFile f(QString::fromStdString(folder + QString("song%1.mid").arg(i, 2, 10, QChar('0')).toStdString()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  RecordSongDevices();
  QWidget* player = OpenPlayer(w, folder);
  ASSERT_NE(player, nullptr);
  auto* next = player->findChild<QPushButton*>("SSCommand2");
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->toolTip().isEmpty());
  for (int click = 1; click <= 2; ++click) {
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(SongButton(player, 0)->text().toStdString(), "song00") << click;
    EXPECT_EQ(SongButton(player, 49)->text().toStdString(), "song49") << click;
  }
  player->close();
}

// The folder list, revealed at the lower left corner, is large enough to
// use: the folder listed is its current entry and in view, and a name cut by
// its edge is its tooltip. A song name longer than its button keeps its
// start, and the whole name is the button's tooltip.
TEST_F(PlayerMenusWindowTest, FolderAndSongNamesCanBeReadInFull) {
  MainWindow& w = Start();
  const std::string base = TestFolder();
  const std::string folder = base + "一个名字很长很长的乐曲文件夹/";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  const std::string longName = "第一首 春天在哪里 儿童合唱";
  for (const std::string& name : {longName, std::string("短")}) {
    QFile f(QString::fromStdString(folder + name + ".mid"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  RecordSongDevices();
  QWidget* player = OpenPlayer(w, folder.substr(0, folder.size() - 1));
  ASSERT_NE(player, nullptr);
  auto* list = player->findChild<QTreeView*>("Dir1");
  ASSERT_NE(list, nullptr);
  // Hidden until the pointer comes to the lower left corner (moves come
  // through the window system, as the pointer's do).
  QWindow* window = player->windowHandle();
  QTest::mouseMove(window, QPoint(250, 30));
  EXPECT_FALSE(list->isVisible());
  QTest::mouseMove(window, QPoint(30, 400));
  ASSERT_TRUE(list->isVisible());
  EXPECT_GE(list->width(), 200);
  EXPECT_GE(list->height(), 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentIndex().isValid(); }, 5000));
  const QModelIndex current = list->currentIndex();
  EXPECT_EQ(current.data(Qt::ToolTipRole).toString().toStdString(), folder.substr(0, folder.size() - 1));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return list->viewport()->rect().intersects(list->visualRect(list->currentIndex())); }, 5000));
  // The list stays while the pointer is over it, beyond the corner too, and
  // goes when the pointer leaves it.
  QTest::mouseMove(window, list->viewport()->mapTo(player, QPoint(list->viewport()->width() - 5, 5)));
  EXPECT_TRUE(list->isVisible());
  QTest::mouseMove(window, QPoint(250, 30));
  EXPECT_FALSE(list->isVisible());

  QPushButton* song = nullptr;
  for (int b : {0, 1})
    if (SongButton(player, b)->toolTip().toStdString() == longName) song = SongButton(player, b);
  ASSERT_NE(song, nullptr);
  const QString shown = song->text();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(QString::fromStdString(longName).startsWith(shown.chopped(1))) << shown.toStdString();
  EXPECT_LE(song->fontMetrics().horizontalAdvance(shown), song->width());
  QTest::mouseClick(song, Qt::LeftButton);
  ASSERT_EQ(control.opened.size(), 1u);
  EXPECT_EQ(control.opened[0], folder + longName + ".mid");
  player->close();
}

// The key preview: the hidden sequence typed into the window switches the
// picture-only view.
TEST_F(PlayerMenusWindowTest, HiddenKeysReachThePlayerThroughItsChildren) {
  MainWindow& w = Start();
  RecordSongDevices();
  w.MenuAction("m31")->trigger();
  QWidget* player = SongPlayerWindow();
  ASSERT_NE(player, nullptr);
  QWidget* title = player->findChild<QWidget*>("SSCommand4");
  for (char c : {Form2::kHiddenFirstKey, Form2::kHiddenFirstKey, Form2::kHiddenSecondKey})
    QTest::keyClick(title, c);
  EXPECT_EQ(Sz(786), 1);
  EXPECT_FALSE(title->isVisible());
  for (char c : {Form2::kHiddenFirstKey, Form2::kHiddenFirstKey, Form2::kHiddenSecondKey})
    QTest::keyClick(player, c);
  EXPECT_EQ(Sz(786), 0);
  EXPECT_TRUE(title->isVisible());
  player->close();
}

TEST_F(PlayerMenusWindowTest, StartCoverClosesOnceTheWindowIsUp) {
  Start();
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->objectName() == "frmAbout" && top->isVisible());
}

// A click on the product's name closes the cover; one on the version text
// does nothing.
TEST_F(PlayerMenusWindowTest, CoverClosesOnTheProductNameOnly) {
  MainWindow& w = Start();
  bool openAfterVersion = false, openAfterName = true;
  QueueDialogScript([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "关于Tonvale");
    QLabel* version = d.findChild<QLabel*>("Label14");
    QLabel* name = d.findChild<QLabel*>("Label6");
    ASSERT_TRUE(version && name);
    EXPECT_EQ(name->text().toStdString(), "Tonvale");
    QTest::mouseClick(version, Qt::LeftButton);
    openAfterVersion = d.isVisible();
    QTest::mouseClick(&d, Qt::LeftButton, {}, name->geometry().center());
    openAfterName = d.isVisible();
  });
  Trigger(w, "bbsm2");
  EXPECT_TRUE(openAfterVersion);
  EXPECT_FALSE(openAfterName);
  ASSERT_FALSE(DialogsRun().empty());
  EXPECT_EQ(DialogsRun().back(), "frmAbout");
}

// The options menu's "显示封面" only toggles the stored setting and its mark.
TEST_F(PlayerMenusWindowTest, HiddenCoverItemOnlyTogglesItsSetting) {
  MainWindow& w = Start();
  const size_t dialogs = DialogsRun().size();
  const Single before = Sz(1023);
  Trigger(w, "XSFM");
  EXPECT_EQ(Sz(1023), std::fabs(before - 1));
  EXPECT_EQ(w.MenuAction("XSFM")->isChecked(), Sz(1023) == 0);
  EXPECT_EQ(DialogsRun().size(), dialogs);
}

// "系统帮助纵览" shows the shipped page from its top in the program's own
// help window, whose links move within the page; nothing goes to the
// desktop. Without the page a message says there is no help.
TEST_F(PlayerMenusWindowTest, HelpShowsTheShippedPageInItsOwnWindow) {
  MainWindow& w = Start();
  ASSERT_FALSE(AppHelpFile.empty());
  Trigger(w, "ZQXTBZ");
  QWidget* help = HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle().toStdString(), "Tonvale 帮助");
  auto* browser = help->findChild<QTextBrowser*>("HelpBrowser");
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->source(), QUrl::fromLocalFile(QString::fromStdString(AppHelpFile)));
  EXPECT_EQ(TopLine(*browser), "Tonvale 乐谱编辑系统 帮助");
  ClickLink(*browser, "打印与PDF");
  EXPECT_EQ(TopLine(*browser), "打印与PDF");
  ClickLink(*browser, "回到目录");
  EXPECT_EQ(TopLine(*browser), "Tonvale 乐谱编辑系统 帮助");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(Boxes().shown.empty());

  CloseHelpWindow();
  AppHelpFile.clear();
  Trigger(w, "ZQXTBZ");
  EXPECT_EQ(HelpWindow(), nullptr);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "无法显示帮助目录，该工程没有相关联的帮助。");
}

// The help's section on the web links names the folder the program reads
// "weblinks.ini" from, as the user finds it from the home folder (outside the
// tests' own folders, with no XDG_DATA_HOME set).
TEST_F(PlayerMenusWindowTest, HelpNamesTheFolderOfTheWebLinks) {
  MainWindow& w = Start();
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  qunsetenv("XDG_DATA_HOME");
  QStandardPaths::setTestModeEnabled(false);
  const QString read = QFileInfo(QString::fromStdString(UserFile(kWebLinksFile))).absolutePath();
  QStandardPaths::setTestModeEnabled(true);
  if (!dataHome.isNull()) qputenv("XDG_DATA_HOME", dataHome);
  ASSERT_TRUE(read.startsWith(QDir::homePath() + "/")) << read.toStdString();
  const QString named = "~" + read.mid(QDir::homePath().size());

  Trigger(w, "ZQXTBZ");
  ASSERT_NE(HelpWindow(), nullptr);
  auto* browser = HelpWindow()->findChild<QTextBrowser*>("HelpBrowser");
  ASSERT_NE(browser, nullptr);
  ClickLink(*browser, "封面与网址");
  EXPECT_EQ(TopLine(*browser), "封面与网址");
  QTextBlock said = browser->document()->find("weblinks.ini").block();
  ASSERT_TRUE(said.isValid());
  EXPECT_TRUE(said.text().contains(named + " ")) << said.text().toStdString() << " does not name " << named.toStdString();
  CloseHelpWindow();
}

// The help window closes from the keyboard (Esc, Ctrl+W) and by its own
// button, as the reader expects of a window; the keys stay the help
// window's (the main window's Ctrl+W item is not reached).
TEST_F(PlayerMenusWindowTest, HelpWindowClosesByEscCtrlWAndItsButton) {
  MainWindow& w = Start();
  struct Case {
    const char* how;
    std::function<void(QWidget&)> close;
  } cases[] = {
      {"Esc", [](QWidget& help) { QTest::keyClick(help.windowHandle(), Qt::Key_Escape); }},
      {"Ctrl+W", [](QWidget& help) { QTest::keyClick(help.windowHandle(), Qt::Key_W, Qt::ControlModifier); }},
      {"button",
       [](QWidget& help) {
         auto* button = help.findChild<QPushButton*>("HelpCloseButton");
         ASSERT_NE(button, nullptr);
         EXPECT_TRUE(button->isVisible());
         EXPECT_EQ(button->text().toStdString(), "关闭");
         QTest::mouseClick(button, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Trigger(w, "ZQXTBZ");
    QWidget* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    std::vector<std::string> reached;
    SetCommandWatch([&](const std::string& name, const std::string&, int, bool) { reached.push_back(name); });
    c.close(*help);
    SetCommandWatch(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return HelpWindow() == nullptr; }, 5000));
    EXPECT_TRUE(reached.empty()) << reached.front();
    EXPECT_TRUE(w.isVisible());
  }
}

// Links open only https pages below the base address of their site's line
// of the setting.
TEST_F(PlayerMenusWindowTest, WebLinksOpenOnlyHttpsPagesOfTheSetting) {
  MainWindow& w = Start();
  struct Case {
    const char* base;  // nullptr: no setting
    const char* item;
    const char* url;   // nullptr: nothing opens, a message says why
  } cases[] = {
      {nullptr, "fwzyy", nullptr},
      {"https://example.org/site", "cxzlt", "https://example.org/site/luntan2.htm"},
      {"https://example.org/", "fwzyy", "https://example.org/"},
      {"https://example.org/a/", "wssj1", "https://example.org/a/tonvale-1.0.htm"},
      {"http://example.org/", "sczp", nullptr},
      {"file:///etc/", "xzyq", nullptr},
      {"https://user@example.org/", "yyjlt", nullptr},
      {"xdg-open /bin/sh", "yyjlts", nullptr},
      // "备用主页" opens the second line's site; the first line is the
      // maker's own, never taken in its place.
      {"https://a.example/\nhttps://b.example/home", "fwzy", "https://b.example/home/"},
      {"https://a.example/\nhttps://b.example/home", "fwzyy", "https://a.example/"},
      {"https://a.example/\nhttps://b.example/home", "cxzlt", "https://a.example/luntan2.htm"},
      {"https://a.example/", "fwzy", nullptr},
      {"\nhttps://b.example/", "fwzyy", nullptr},
      {"https://a.example/\nhttp://b.example/", "fwzy", nullptr},
  };
  for (const Case& c : cases) {
    if (c.base) SetWebBase(c.base);
    opened.clear();
    Boxes().shown.clear();
    Trigger(w, c.item);
    if (c.url) {
      ASSERT_EQ(opened.size(), 1u) << c.item;
      EXPECT_EQ(opened[0].toString().toStdString(), c.url);
    } else {
      EXPECT_TRUE(opened.empty()) << (c.base ? c.base : "none");
      EXPECT_EQ(Boxes().shown.size(), 1u) << (c.base ? c.base : "none");
    }
  }
}

// "备用主页" shows once the second line of the setting holds an address.
TEST_F(PlayerMenusWindowTest, SecondSiteItemShowsOnceItsAddressIsSet) {
  for (const char* setting : {"", "https://a.example/", "https://a.example/\nhttps://b.example/"}) {
    if (*setting) SetWebBase(setting);
    MainWindow& w = Start();
    EXPECT_EQ(w.MenuAction("fwzy")->isVisible(), std::string(setting).find('\n') != std::string::npos) << setting;
    EXPECT_TRUE(w.MenuAction("fwzyy")->isVisible()) << setting;
    CloseEditor();
    ResetAppState();
  }
}

// "选择MIDI输出设备" tells how sound is made here, as the start found the
// synthesizer: its SoundFont, and whether an audio device plays it.
TEST_F(PlayerMenusWindowTest, MidiOutputItemSaysHowSoundIsMadeHere) {
  struct Case {
    int32_t opened;    // what opening the output answers
    const char* says;
    bool namesFont;
  } cases[] = {
      {kMidiOutOk, "声音从系统的默认音频设备输出", true},
      {kMidiOutNoAudio, "现在没有可用的音频设备", true},
      {kMidiOutNoSoundFont, "请安装软件包 fluid-soundfont-gm", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    UseRecordingMidiOut()->openResult = c.opened;
    MainWindow& w = Start();  // the start opens the output (and asks whether to go on without one)
    Boxes().shown.clear();
    Trigger(w, "xzMIDIsc");
    ASSERT_EQ(Boxes().shown.size(), 1u);
    const ShownBox& box = Boxes().shown[0];
    EXPECT_EQ(box.title, AppTitle);
    EXPECT_NE(box.prompt.find("FluidSynth"), std::string::npos) << box.prompt;
    EXPECT_NE(box.prompt.find(c.says), std::string::npos) << box.prompt;
    EXPECT_EQ(box.prompt.find("控制面板"), std::string::npos) << box.prompt;
    const std::string font = FindGeneralMidiSoundFont();
    if (c.namesFont && !font.empty()) {
      EXPECT_NE(box.prompt.find(font), std::string::npos) << box.prompt;
    }
    CloseEditor();
    ResetAppState();
  }
  UseRecordingMidiOut();
}

TEST_F(PlayerMenusWindowTest, StaffEditorSwitchReleasesTheMidiDevicesAndSaysSo) {
  MainWindow& w = Start();
  ASSERT_EQ(MidiOutOpenFlag, 1);
  Boxes().shown.clear();
  Trigger(w, "wxpzq");
  EXPECT_EQ(MidiOutOpenFlag, 0);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find("五线谱作曲"), std::string::npos);
}

// Every toggle clicked twice returns to its value and its mark.
TEST_F(PlayerMenusWindowTest, TogglesClickedTwiceReturnToValueAndMark) {
  MainWindow& w = Start();
  struct Case {
    const char* item;
    int index;
    std::function<bool(Single)> checked;
  } cases[] = {
      {"aqbh", 1129, [](Single v) { return v != 1; }},     {"zdpdxjsz", 1600, [](Single v) { return v == 0; }},
      {"zdjclxlx", 1601, [](Single v) { return v == 0; }}, {"xsztxjbh", 1231, [](Single v) { return v == 0; }},
      {"yxhdqy", 1233, [](Single v) { return v == 0; }},   {"Xsys", 1182, [](Single v) { return v != 0; }},
      {"clgc", 1119, [](Single v) { return v != 1; }},     {"GZFY", 1003, [](Single v) { return v != 1; }},
      {"ymqh", 1108, [](Single v) { return v != 1; }},     {"bbsm", 351, [](Single v) { return v != 1; }},
  };
  for (const Case& c : cases) {
    const Single first = Sz(c.index);
    const bool firstMark = w.MenuAction(c.item)->isChecked();
    Trigger(w, c.item);
    EXPECT_EQ(Sz(c.index), std::fabs(first - 1)) << c.item;
    EXPECT_EQ(w.MenuAction(c.item)->isChecked(), c.checked(Sz(c.index))) << c.item;
    Trigger(w, c.item);
    EXPECT_EQ(Sz(c.index), first) << c.item;
    EXPECT_EQ(w.MenuAction(c.item)->isChecked(), firstMark) << c.item;
  }
  // "保护模式" changes its value, never its mark; "强制同步" changes nothing.
  const Single protection = Sz(929);
  Trigger(w, "scxz");
  EXPECT_EQ(Sz(929), std::fabs(protection - 1));
  EXPECT_TRUE(w.MenuAction("scxz")->isChecked());
  Trigger(w, "qztb");
  EXPECT_TRUE(w.MenuAction("qztb")->isChecked());
}

TEST_F(PlayerMenusWindowTest, RadioItemsStoreTheirValueAndCheckOnlyThemselves) {
  MainWindow& w = Start();
  struct Case {
    const char* item;
    int index;
    Single value;
    std::vector<const char*> siblings;
  } cases[] = {
      {"bzdtj", 1136, -1, {"ssyf", "sbyf", "yhwxj"}}, {"yhwxj", 1136, 2, {"bzdtj", "ssyf", "sbyf"}},
      {"LJSE", 1020, 1, {"BZS"}},                      {"ZRLX", 1030, 0, {"SPLX"}},
      {"CLDC", 1019, 1, {"CLYC"}},                     {"YHNC", 1021, 1, {"YHSD"}},
      {"SDTJ", 928, 1, {"ZDTJ"}},                      {"fsezyw", 1138, 1, {"fsezys"}},
      {"zddj", 1174, 1, {"zjqd"}},                     {"gjsbsjd", 1130, 1, {"ashyygd"}},
      {"crsc1(4)", 930, 5, {"crsc1(0)", "crsc1(9)", "yihh"}},
  };
  for (const Case& c : cases) {
    Trigger(w, c.item);
    EXPECT_EQ(Sz(c.index), c.value) << c.item;
    EXPECT_TRUE(w.MenuAction(c.item)->isChecked()) << c.item;
    for (const char* s : c.siblings) EXPECT_FALSE(w.MenuAction(s)->isChecked()) << c.item << " " << s;
  }
  // The MIDI-keyboard entry style is the one the entry reads.
  Trigger(w, "dbsr");
  EXPECT_TRUE(w.MenuAction("dbsr")->isChecked());
  EXPECT_FALSE(w.MenuAction("qssr")->isChecked());
  EXPECT_EQ(MidiStepMode, 1);
  Trigger(w, "qssr");
  EXPECT_EQ(MidiStepMode, 0);
  EXPECT_FALSE(w.MenuAction("dbsr")->isChecked());
}

TEST_F(PlayerMenusWindowTest, FastMarqueeChecksOnlyItselfAndResetsTheCaption) {
  MainWindow& w = Start();
  Controls.Caption = "滚动中的提示";
  Trigger(w, "KSJS");
  EXPECT_EQ(Sz(1028), 200);
  EXPECT_TRUE(w.MenuAction("KSJS")->isChecked());
  EXPECT_FALSE(w.MenuAction("PTJS")->isChecked());
  EXPECT_FALSE(w.MenuAction("TZJS")->isChecked());
  EXPECT_EQ(Controls.Caption, MessageTexts(21));
}

// "一行" stores a whole line; after a restart the stored amount checks it again.
TEST_F(PlayerMenusWindowTest, WholeLineAmountSurvivesARestart) {
  MainWindow& w = Start();
  Trigger(w, "yihh");
  EXPECT_EQ(Sz(930), 55);
  EXPECT_TRUE(w.MenuAction("yihh")->isChecked());
  for (int i = 0; i <= 9; ++i) EXPECT_FALSE(w.MenuAction(("crsc1(" + std::to_string(i) + ")").c_str())->isChecked());
  w.MenuAction("m16")->trigger();
  ASSERT_TRUE(ProgramEnding);
  CloseEditor();
  ClearQuitRequest();
  Sz(930) = 1;
  MainWindow& again = Start();
  EXPECT_EQ(Sz(930), 55);
  EXPECT_TRUE(again.MenuAction("yihh")->isChecked());
}

TEST_F(PlayerMenusWindowTest, ColourDialogSetsTheBackgroundAndCancelChangesNothing) {
  MainWindow& w = Start();
  const int32_t colour = BackgroundColour;
  const int32_t lines = SeZiInstance().Value;
  Trigger(w, "YSSZ2");  // the dialog is closed at once: cancelled
  Trigger(w, "KCXTYS");
  EXPECT_EQ(BackgroundColour, colour);
  EXPECT_EQ(SeZiInstance().Value, lines);
  EXPECT_EQ(DialogsRun().back(), "CmDialog1");

  QueueDialogScript([](QDialog& d) {
    auto* colours = dynamic_cast<QColorDialog*>(&d);
    ASSERT_NE(colours, nullptr);
    colours->setCurrentColor(QColor(10, 20, 30));
    colours->accept();
  });
  Trigger(w, "YSSZ2");
  EXPECT_EQ(BackgroundColour, 10 | 20 << 8 | 30 << 16);

  QueueDialogScript([](QDialog& d) {
    static_cast<QColorDialog&>(d).setCurrentColor(QColor(1, 2, 3));
    d.accept();
  });
  Trigger(w, "KCXTYS");
  EXPECT_EQ(SeZiInstance().Value, 1 | 2 << 8 | 3 << 16);
  EXPECT_EQ(SeZiInstance().Typebz, 0);
}

}  // namespace
