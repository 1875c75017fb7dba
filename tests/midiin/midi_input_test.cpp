// MIDI input: what a received message does (echo, hand-over to the live
// entry on the user-interface thread), the device dialog, the settings file
// "MidiPort.ini", finding the saved device, and a failing input.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <thread>

#include "midiin/midi_input.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/window_hooks.h"
#include "platform/gbk.h"
#include "platform/midi_out.h"
#include "platform/user_paths.h"
#include "playback/midi_output.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"

namespace {

// One decoded key event as the test handler saw it, with the thread it ran on.
struct KeyCall {
  int32_t key, velocity, direction;
  std::thread::id thread;
  // Leaves the thread out, so expected lists can be written with {} in its place; the hand-over
  // test checks the thread separately.
  bool operator==(const KeyCall& o) const {
    return key == o.key && velocity == o.velocity && direction == o.direction;
  }
};

// The port state, the handlers and the settings file are global and outlive a test, so SetUp puts
// them in a known state and TearDown takes away what captured this fixture.
class MidiInput : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(QString::fromStdString(UserFile("MidiPort.ini")));
    MidiInDevice = 0;
    MidiInDeviceName.clear();
    MidiInAskFlag = 0;
    MidiDevicePreselect = 0;
    MidiInErrorFlag = 0;
    SetMessageTexts();
    InstallScriptedPrompter();
    InstallScriptedDialogs();
    // Takes the place of the live entry and records instead of entering. The status is the lowest
    // byte, then key, then velocity: 0x643C91 is status 0x91, key 60, velocity 100. Statuses 0x80
    // to 0x9F are note-off and note-on of the sixteen channels; other messages are dropped here.
    MidiInEventHandler = [this](uint32_t message, uint32_t) {
      const int32_t status = static_cast<int32_t>(message & 0xFF);
      if (status < 0x80 || status > 0x9F) return;
      const int32_t key = static_cast<int32_t>((message >> 8) & 0x7F);
      const int32_t velocity = static_cast<int32_t>((message >> 16) & 0x7F);
      // A note-on with velocity 0 is a release by the MIDI convention, so 0x003C90 gives direction
      // -1 just as a note-off does.
      keys.push_back({key, velocity, status >= 0x90 && velocity > 0 ? 1 : -1, std::this_thread::get_id()});
    };
    WindowHooks.MidiInputFailed = [this] { ++failures; };
  }
  void TearDown() override {
    // The input is closed before the handlers are exchanged: they hold a pointer to this fixture
    // and must not be called once it is gone.
    CloseMidiIn();
    MidiInEventHandler = MidiInKeyMessage;
    MidiInPortSource = nullptr;
    WindowHooks.MidiInputFailed = nullptr;
    QFile::remove(QString::fromStdString(UserFile("MidiPort.ini")));
  }
  static std::string IniText() {
    QFile f(QString::fromStdString(UserFile("MidiPort.ini")));
    if (!f.open(QIODevice::ReadOnly)) return "<none>";
    return f.readAll().toStdString();
  }
  // The file is closed when f goes out of scope, so the text is on disk before the caller loads
  // it. A failed ASSERT_TRUE leaves only this helper, not the test.
  static void WriteIni(const std::string& text) {
    QFile f(QString::fromStdString(UserFile("MidiPort.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  std::vector<KeyCall> keys;
  int failures = 0;
};

TEST_F(MidiInput, ChannelMessagesAreEchoedAndNotesReachTheEntryOnTheUiThread) {
  auto rec = UseRecordingMidiOut();
  rec->SetClock([] { return 0u; });
  ASSERT_EQ(OpenMidiOut(), 0);
  std::thread driver([] {
    // Six channel messages come first, then four that must not be echoed: two single real-time
    // bytes, a system exclusive block, and a note-on whose key byte 0x80 has the high bit set and
    // so is no data byte.
    const std::vector<std::vector<unsigned char>> sent = {
        {0x91, 0x3C, 0x64}, {0x81, 0x3C, 0x40}, {0x90, 0x3C, 0x00}, {0xB0, 0x07, 0x50},
        {0xE0, 0x00, 0x40}, {0xC1, 0x05},       {0xF8},             {0xFE},
        {0xF0, 1, 2, 0xF7}, {0x90, 0x80, 0x10}};
    for (const auto& m : sent) MidiInReceived(m.data(), m.size());
  });
  // Joined before anything is read, so the recorded messages are complete. No events have been
  // processed on this thread yet, which is why keys must still be empty.
  driver.join();
  // Echoed at once on the driver's thread; nothing entered yet.
  std::vector<uint32_t> echoed;
  for (const auto& e : rec->messages) echoed.push_back(e.message);
  // The bytes are packed with the first one lowest: 91 3C 64 becomes 0x643C91, and the two-byte C1
  // 05 becomes 0x05C1.
  EXPECT_EQ(echoed, (std::vector<uint32_t>{0x643C91, 0x403C81, 0x003C90, 0x5007B0, 0x4000E0, 0x05C1}));
  EXPECT_TRUE(keys.empty());
  // Runs what the driver's thread queued; only now does the handler see the three notes.
  QCoreApplication::processEvents();
  ASSERT_EQ(keys, (std::vector<KeyCall>{{60, 0x64, 1, {}}, {60, 0x40, -1, {}}, {60, 0, -1, {}}}));
  for (const KeyCall& k : keys) EXPECT_EQ(k.thread, std::this_thread::get_id());
  CloseMidiOut();
}

TEST_F(MidiInput, DeviceDialogShowsItsMessageFirstAndSavesTheChosenPort) {
  MidiInPortSource = [] { return std::vector<std::string>{"Port A", "Port B", "电子琴 MIDI 1"}; };
  // Beyond the end of the three ports; the list is then expected to stand on its last entry, row
  // 2.
  MidiDevicePreselect = 255;
  int selected = -1;
  size_t boxesBefore = 0;
  QueueDialogScript([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "MIDI输入设备选择");
    // Counted while the dialog is up: one box at this moment proves that the message came before
    // the dialog and not after it.
    boxesBefore = Boxes().shown.size();
    auto* list = d.findChild<QListWidget*>("lstIn");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    selected = list->currentRow();
    auto* ok = d.findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text().toStdString(), "确定");
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  ShowMidiDeviceDialog();
  EXPECT_EQ(DialogsRun(), std::vector<std::string>{"frmDevCap"});
  ASSERT_EQ(boxesBefore, 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "选择好MIDI输入设备后，请重新启动本程序，如果还是有问题，请重新启动电脑！");
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(MidiInDevice, 2);
  // The name is UTF-8 in memory but GBK in the file, in quotes after the number, and the line ends
  // in CR LF.
  EXPECT_EQ(IniText(), "2,\"" + Utf8ToGbk("电子琴 MIDI 1") + "\"\r\n");

  // A click on another entry chooses it; Escape does not close the dialog.
  MidiDevicePreselect = 0;
  QueueDialogScript([&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("lstIn");
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // Item views take mouse events on their viewport, and visualItemRect gives coordinates
    // relative to it, so the click is sent there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  });
  ShowMidiDeviceDialog();
  EXPECT_EQ(IniText(), "1,\"Port B\"\r\n");
}

// Where there is nothing to choose, the dialog is not shown: one message
// says why, and the device chosen before stays.
TEST_F(MidiInput, WithoutPortsOneMessageAndNoDialog) {
  // No value at all and an empty list are different answers of the port source, and each has its
  // own message.
  struct Case {
    std::optional<std::vector<std::string>> ports;
    const char* says;
  } cases[] = {{std::nullopt, "MIDI音序器"}, {std::vector<std::string>{}, "MIDI输入端口"}};
  for (const Case& c : cases) {
    MidiInPortSource = [&c] { return c.ports; };
    // No row of a list this short could give 256, so an overwritten device number would show.
    MidiInDevice = 256;
    Boxes().shown.clear();
    ShowMidiDeviceDialog();
    EXPECT_TRUE(DialogsRun().empty()) << c.says;
    ASSERT_EQ(Boxes().shown.size(), 1u) << c.says;
    EXPECT_NE(Boxes().shown[0].prompt.find(c.says), std::string::npos) << Boxes().shown[0].prompt;
    EXPECT_EQ(MidiInDevice, 256);
    EXPECT_EQ(IniText(), "<none>");
  }
}

TEST_F(MidiInput, SavedDeviceIsFoundByNameFirstThenByNumber) {
  const std::vector<std::string> ports = {"Midi Through 14:0", "USB Keys 20:0", "Other 24:0"};
  // The name wins over the number: device 0 with "USB Keys 20:0" opens port 1. An unknown or empty
  // name falls back to the number, so 2 with "Gone 28:0" opens port 2; a number outside 0 to 2
  // gives -1.
  struct Case {
    int device;
    std::string name;
    int port;
  } cases[] = {{0, "USB Keys 20:0", 1}, {2, "USB Keys 20:0", 1}, {2, "Gone 28:0", 2},
               {5, "Gone 28:0", -1},    {1, "", 1},               {-1, "", -1}};
  for (const Case& c : cases) {
    MidiInDevice = c.device;
    MidiInDeviceName = c.name;
    EXPECT_EQ(MidiInPortToOpen(ports), c.port) << c.device << " " << c.name;
  }
}

TEST_F(MidiInput, SettingsFileRoundTripAndBadFiles) {
  MidiInDevice = 2;
  MidiInDeviceName = "电子琴 MIDI 1";
  SaveMidiIni();
  EXPECT_EQ(IniText(), "2,\"" + Utf8ToGbk("电子琴 MIDI 1") + "\"\r\n");
  // Wiped between saving and loading, so that the values checked next can only come from the file.
  MidiInDevice = 0;
  MidiInDeviceName.clear();
  LoadMidiIni();
  EXPECT_EQ(MidiInDevice, 2);
  EXPECT_EQ(MidiInDeviceName, "电子琴 MIDI 1");
  // Each of these must leave both values of the good load in place, also where only one half is
  // wrong: "1e99" is too large for the device number although a name follows it.
  for (const char* bad : {"", "\r\n", "garbage", "\"Keyboard\",2", "1e99,\"x\""}) {
    WriteIni(bad);
    LoadMidiIni();
    EXPECT_EQ(MidiInDevice, 2) << bad;
    EXPECT_EQ(MidiInDeviceName, "电子琴 MIDI 1") << bad;
  }
}

TEST_F(MidiInput, AFailingOpenLeavesTheInputClosedAndMarked) {
  // A saved device that is not there: no dialog, the input stays closed.
  WriteIni("977,\"Keyboard A\"\r\n");
  NEWmidiin_Load();
  EXPECT_TRUE(DialogsRun().empty());
  EXPECT_EQ(MidiInErrorFlag.load(), 1);
  EXPECT_FALSE(MidiInIsOpen());

  // No saved device: the dialog first, which with no port is only the
  // message that there is none; the open fails.
  QFile::remove(QString::fromStdString(UserFile("MidiPort.ini")));
  // The name and the error mark of the first load are cleared, so the mark checked below comes
  // from the second one.
  MidiInDeviceName.clear();
  MidiInErrorFlag = 0;
  MidiInPortSource = [] { return std::vector<std::string>{}; };
  NEWmidiin_Load();
  EXPECT_TRUE(DialogsRun().empty());
  EXPECT_EQ(MidiInAskFlag, 256);
  EXPECT_EQ(MidiInErrorFlag.load(), 1);
  EXPECT_FALSE(MidiInIsOpen());

  // Closing an input that is closed does nothing.
  Boxes().shown.clear();
  MidiInCommand("close");
  EXPECT_TRUE(Boxes().shown.empty());
  // An open that fails sets the mark but does not call the MidiInputFailed hook; that is for an
  // error while the input runs, as in the next test.
  EXPECT_EQ(failures, 0);
}

TEST_F(MidiInput, AnErrorWhileTheInputRunsIsShownAndSwitchesTheEntryOff) {
  Sz(1173) = 1;
  std::thread driver([] { SetMidiError("ALSA sequencer gone", 2); });
  driver.join();
  // The mark is set at once on the driver's thread, while the message box and the hook wait until
  // this thread processes its events.
  EXPECT_EQ(MidiInErrorFlag.load(), 1);
  EXPECT_TRUE(Boxes().shown.empty());  // not on the driver's thread
  QCoreApplication::processEvents();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find("MIDI键盘输入已经关闭"), std::string::npos);
  EXPECT_EQ(failures, 1);
  // SetUp does not reset this entry, so the test puts it back itself.
  Sz(1173) = 0;
}

TEST_F(MidiInput, ChooseDeviceOpensTheDialogOnTheDeviceInUse) {
  MidiInPortSource = [] { return std::vector<std::string>{"A", "B", "C", "D"}; };
  MidiInDevice = 3;
  int selected = -1;
  QueueDialogScript([&](QDialog& d) { selected = d.findChild<QListWidget*>("lstIn")->currentRow(); });
  ChooseMidiInputDevice();
  EXPECT_EQ(selected, 3);
  // The device number is handed to the dialog as the row to start on: device 3 selects "D".
  EXPECT_EQ(MidiDevicePreselect, 3);
  EXPECT_EQ(MidiInAskFlag, 256);
}

}  // namespace
