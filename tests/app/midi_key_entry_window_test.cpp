// MIDI-keyboard entry in the window that main builds: a scripted input sends
// timed messages through the input's own queue (echo, time read on arrival,
// hand-over to the user-interface thread) while the clock is a fake.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <rtmidi/RtMidi.h>

#include "editing/cursor_control.h"
#include "editing/entry_cursor.h"
#include "editing/midi_key_entry.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "ink_collisions.h"
#include "mainwindow/control_state.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_controls.h"
#include "midiin/midi_input.h"
#include "model/message_texts.h"
#include "model/pitch_tables.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"
#include "platform/user_paths.h"
#include "page_input_fixture.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"

namespace {

int RowOf(int key) {
  int accidental = 0;
  return PitchToRow(kClefTreble, 0, key, accidental);
}

class MidiKeyEntryTest : public PageInputTest {
 protected:
  void SetUp() override {
    PageInputTest::SetUp();
    // The scripted keyboard is the saved device: no device dialog.
    MidiInScript = &script;
    QFile ini(QString::fromStdString(UserFile("MidiPort.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("0,\"Scripted keyboard\"\r\n");
    // The rows of C, E and G under the treble clef of a new score.
    kRowC = RowOf(60);
    kRowE = RowOf(64);
    kRowG = RowOf(67);
  }
  void TearDown() override {
    MidiInScript = nullptr;
    MidiInPortSource = nullptr;
    PageInputTest::TearDown();
  }
  // MIDI-keyboard input on, at a tempo.
  void On(int tempo = 120) {
    Sz(299) = static_cast<Single>(tempo);
    Press("a84");
    ASSERT_EQ(Sz(kMidiKeyInput), 1);
  }
  // A message from the keyboard at time t: it arrives through the input's
  // callback and is handled when the window next takes its events.
  void Send(uint32_t t, std::initializer_list<unsigned char> bytes) {
    now = t;
    std::vector<unsigned char> b(bytes);
    MidiInReceived(b.data(), b.size());
  }
  void Deliver() {
    now += 1000;  // the queue is served late: the times stay those of arrival
    QApplication::processEvents();
  }
  int NotesIn(int column, int line) {
    int n = 0;
    for (int row = -3; row <= 44; ++row)
      if (Cell(column, row, line).符号类别 == 5) ++n;
    return n;
  }
  // Keys go where the platform sends them: to the control with the focus,
  // or to the window.
  QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == w ? focus : w;
  }
  ScriptedMidiInput script;
  int kRowC = 0, kRowE = 0, kRowG = 0;
  int Start() const { return FirstNoteColumn + 1; }
};


TEST_F(MidiKeyEntryTest, AChordTakesItsValueFromTheHoldTime) {
  struct {
    int tempo;
    uint32_t hold;
    int code, dot, advance;
  } cases[] = {{120, 500, 12, 0, 4}, {120, 200, 24, 0, 2}, {60, 500, 24, 0, 2},
               {120, 3, 96, 0, 1},   {120, 1400, 6, 1, 12}, {120, 2000, 3, 0, 16}};
  for (const auto& c : cases) {
    On(c.tempo);
    Send(10000, {0x90, 60, 100});
    Send(10010, {0x90, 64, 100});
    Send(10020, {0x90, 67, 100});
    Deliver();
    // Shown at once as quarters; the cursor waits for the chord's end.
    EXPECT_EQ(NotesIn(Start(), 0), 3);
    EXPECT_EQ(Cell(Start(), kRowE, 0).增减时线, 12);
    EXPECT_EQ(CursorColumn, Start());
    Send(10000 + c.hold, {0x80, 60, 64});
    Send(10000 + c.hold, {0x90, 64, 0});
    Send(10000 + c.hold, {0x80, 67, 0});
    Deliver();
    for (int row : {kRowC, kRowE, kRowG}) {
      EXPECT_EQ(Cell(Start(), row, 0).符号类别, 5) << c.hold << " row " << row;
      EXPECT_EQ(Cell(Start(), row, 0).增减时线, c.code) << c.hold << " at " << c.tempo;
      EXPECT_EQ(Cell(Start(), row, 0).附点音符, c.dot) << c.hold;
    }
    EXPECT_EQ(Cell(Start(), 46, 0).符号类别, 3);
    EXPECT_EQ(CursorColumn, Start() + c.advance) << c.hold << " at " << c.tempo;
    EXPECT_EQ(Sz(793), 1);
    Press("a84");
    for (int row : {kRowC, kRowE, kRowG}) Cells(Start(), row, 0) = ScoreCell{};
    Cells(Start(), 46, 0).符号类别 = 0;
  }
}

TEST_F(MidiKeyEntryTest, EachChordIsOneUndoStep) {
  On();
  Send(10000, {0x90, 60, 100});
  Send(10010, {0x90, 64, 100});
  Send(10500, {0x80, 60, 0});
  Send(10500, {0x80, 64, 0});
  Send(11000, {0x90, 67, 100});
  Send(11500, {0x80, 67, 0});
  Deliver();
  ASSERT_EQ(NotesIn(Start(), 0), 2);
  ASSERT_EQ(NotesIn(Start() + 4, 0), 1);
  Press("a84");
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(NotesIn(Start() + 4, 0), 0);
  EXPECT_EQ(Cell(Start() + 4, 46, 0).符号类别, 0);
  EXPECT_EQ(NotesIn(Start(), 0), 2);
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(NotesIn(Start(), 0), 0);
  EXPECT_EQ(Cell(Start(), 46, 0).符号类别, 0);
}

TEST_F(MidiKeyEntryTest, AtMostFiveKeysAreHeldAndTenEnterOneChord) {
  On();
  const unsigned char first[] = {60, 62, 64, 65, 67, 69};
  for (int k = 0; k < 6; ++k) Send(10000 + k, {0x90, first[k], 90});
  Deliver();
  EXPECT_EQ(ChordHeld, 5);
  EXPECT_EQ(NotesIn(Start(), 0), 5);
  // The sixth key's release changes nothing; the chord is still held.
  Send(10010, {0x80, 69, 0});
  Deliver();
  EXPECT_EQ(ChordHeld, 5);
  // Keys let go and new ones pressed inside the window join the chord, up
  // to ten keys; an eleventh is ignored.
  const unsigned char off[] = {60, 62, 64, 65, 67, 72}, on[] = {72, 74, 76, 77, 79, 81};
  for (int k = 0; k < 6; ++k) {
    Send(10020 + k, {0x80, off[k], 0});
    Send(10020 + k, {0x90, on[k], 90});
  }
  Deliver();
  EXPECT_EQ(ChordKeyCount, 10);
  EXPECT_EQ(ChordHeld, 4);
  EXPECT_EQ(Cell(Start(), RowOf(81), 0).符号类别, 0);
  EXPECT_EQ(CursorColumn, Start());
  // The chord ends with its last held key.
  for (unsigned char key : {74, 76, 77, 79}) Send(10500, {0x80, key, 0});
  Deliver();
  EXPECT_EQ(ChordKeyCount, 0);
  EXPECT_EQ(CursorColumn, Start() + 4);
}

TEST_F(MidiKeyEntryTest, KeysOutsideTheStaffGetAnOctaveMarkOrTheMiddleLine) {
  On();
  // The lowest key above the treble staff's rows, and one that has no row
  // even an octave further in.
  int high = 60, none = 60;
  while (RowOf(high) != PitchAboveRows) ++high;
  while (none > 0 && (RowOf(none) != PitchBelowRows || RowOf(none + 12) != PitchBelowRows)) --none;
  ASSERT_GT(none, 0);
  const int row = RowOf(high - 12);
  Send(10000, {0x90, static_cast<unsigned char>(high), 90});
  Send(10500, {0x80, static_cast<unsigned char>(high), 0});
  Deliver();
  EXPECT_EQ(Cell(Start(), row, 0).符号类别, 5);
  EXPECT_EQ(Cell(Start(), row - 2, 0).符号类别, 135);

  Send(20000, {0x90, static_cast<unsigned char>(none), 90});
  Send(20500, {0x80, static_cast<unsigned char>(none), 0});
  Deliver();
  EXPECT_EQ(Cell(Start() + 4, 23, 0).符号类别, 5);
  EXPECT_EQ(Cell(Start() + 4, 21, 0).符号类别, 0);
}

TEST_F(MidiKeyEntryTest, SingleStepTakesTheValueOfTheDigitKeys) {
  MidiStepMode = 1;
  MidiStepValue = 0;
  On();
  // Before any digit key: quarters.
  Send(10000, {0x90, 60, 90});
  Send(10100, {0x80, 60, 0});
  Deliver();
  EXPECT_EQ(Cell(Start(), kRowC, 0).增减时线, 12);
  EXPECT_EQ(CursorColumn, Start() + 4);
  // The key 5 chooses eighths, whatever the hold.
  QTest::keyClick(KeyTarget(), Qt::Key_5);
  EXPECT_EQ(MidiStepValue, 8);
  Send(20000, {0x90, 64, 90});
  Send(22000, {0x80, 64, 0});
  Deliver();
  EXPECT_EQ(Cell(Start() + 4, kRowE, 0).增减时线, 24);
  EXPECT_EQ(CursorColumn, Start() + 6);
  // The arrow keys move the cursor.
  QTest::keyClick(KeyTarget(), Qt::Key_Left);
  EXPECT_EQ(CursorColumn, Start() + 5);
  MidiStepMode = 0;
}

TEST_F(MidiKeyEntryTest, AChordOnABarLineColumnGoesTwoColumnsRight) {
  On();
  Cells(Start(), 45, 0).符号类别 = 241;
  Send(10000, {0x90, 60, 90});
  Send(10500, {0x80, 60, 0});
  Deliver();
  EXPECT_EQ(NotesIn(Start(), 0), 0);
  EXPECT_EQ(Cell(Start() + 2, kRowC, 0).符号类别, 5);
  EXPECT_EQ(CursorColumn, Start() + 6);
}

TEST_F(MidiKeyEntryTest, OtherMessagesEnterNothing) {
  On();
  midi->messages.clear();
  Send(10000, {0xF8});
  Send(10000, {0xFE});
  Send(10000, {0xB0, 7, 100});
  Send(10000, {0xE0, 0, 64});
  Send(10000, {0x80, 60, 0});  // a release of a key not held
  Send(10000, {0x90});         // a broken note-on
  Deliver();
  for (int row = -3; row <= 46; ++row) EXPECT_EQ(Cell(Start(), row, 0).符号类别, 0) << row;
  EXPECT_EQ(CursorColumn, Start());
  // Channel messages are echoed, system messages are not. The mode's
  // metronome (the hidden keyboard's accompaniment, a drum on channel 10)
  // ticks on its own timer and may fall among them on a slow machine: its
  // notes are no echo.
  std::vector<uint32_t> echoed;
  for (const auto& e : midi->messages)
    if ((e.message & 0xFF) != 0x99) echoed.push_back(e.message);
  EXPECT_EQ(echoed, (std::vector<uint32_t>{0x6407B0u, 0x4000E0u, 0x3C80u, 0x90u}));
  // Notes still queued when the mode ends enter nothing.
  Send(11000, {0x90, 60, 90});
  Send(11500, {0x80, 60, 0});
  Press("a84");
  Deliver();
  EXPECT_EQ(NotesIn(Start(), 0), 0);
}

TEST_F(MidiKeyEntryTest, AnInputThatCannotOpenEndsTheMode) {
  script.FailOpen = true;
  Press("a84");
  EXPECT_EQ(Sz(kMidiKeyInput), 0);
  EXPECT_FALSE(Controls.Button("a84").Pressed);
  EXPECT_TRUE(Controls.Button("a13").Enabled);
  ASSERT_FALSE(Boxes().shown.empty());
  EXPECT_EQ(Boxes().shown.back().prompt, MessageTexts(15));
  EXPECT_FALSE(Form1.Toolbar2Visible);
}

// Without a MIDI sequencer, or with one that has no input port, the device
// menu item and the MIDI-keyboard button each show one message that says so,
// and nothing more: no device dialog, no second box, the mode stays off.
TEST_F(MidiKeyEntryTest, WithoutPortsEachMidiInputCommandShowsOneMessage) {
  MidiInScript = nullptr;
  QAction* button = w->ButtonAction("a84");
  ASSERT_NE(button, nullptr);
  QWidget* buttonWidget = nullptr;
  for (QToolBar* bar : w->findChildren<QToolBar*>())
    if (QWidget* b = bar->widgetForAction(button)) buttonWidget = b;
  ASSERT_NE(buttonWidget, nullptr);
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> ports;
    const char* says;
  } cases[] = {
      {"no sequencer", std::nullopt, "没有可用的MIDI音序器"},
      {"no input port", std::vector<std::string>{}, "没有找到任何MIDI输入端口"},
  };
  for (const Case& c : cases) {
    for (const bool menu : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (menu ? ", menu item" : ", toolbar button"));
      MidiInPortSource = [&c] { return c.ports; };
      Boxes().shown.clear();
      DialogsRun().clear();
      if (menu)
        w->MenuAction("xzmdsrsb")->trigger();
      else
        QTest::mouseClick(buttonWidget, Qt::LeftButton);
      ASSERT_EQ(Boxes().shown.size(), 1u);
      EXPECT_EQ(Boxes().shown[0].prompt.rfind("没有MIDI输入设备：", 0), 0u) << Boxes().shown[0].prompt;
      EXPECT_NE(Boxes().shown[0].prompt.find(c.says), std::string::npos) << Boxes().shown[0].prompt;
      EXPECT_TRUE(DialogsRun().empty());
      EXPECT_EQ(Sz(kMidiKeyInput), 0);
      EXPECT_FALSE(Controls.Button("a84").Pressed);
      w->Refresh(true);
      EXPECT_FALSE(button->isChecked());
      EXPECT_TRUE(w->ButtonAction("a13")->isEnabled());
    }
  }
  // With a port the menu item shows its note and the device dialog.
  MidiInPortSource = [] { return std::vector<std::string>{"USB Keys 20:0"}; };
  Boxes().shown.clear();
  DialogsRun().clear();
  w->MenuAction("xzmdsrsb")->trigger();
  EXPECT_EQ(DialogsRun(), std::vector<std::string>{"frmDevCap"});
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, MessageTexts(10));
}

// Through a virtual ALSA port, where the machine has the sequencer. The
// port's thread stamps each message with the clock as it arrives; the clock
// is the test's, moved on only when the message before has arrived, so that
// the chord and its hold are the same however loaded the machine is.
TEST_F(MidiKeyEntryTest, AVirtualPortPlaysAChordIntoThePage) {
  if (!std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer on this machine";
  MidiInScript = nullptr;
  std::atomic<uint32_t> clock{5000};
  TimeGetTime = [&clock] { return clock.load(); };
  midi->SetClock([&clock] { return clock.load(); });
  RtMidiOut port(RtMidi::LINUX_ALSA, "Tonvale test keyboard");
  port.openVirtualPort("keys");
  const std::vector<std::string> ports = MidiInPortNames();
  int index = -1;
  for (size_t i = 0; i < ports.size(); ++i)
    if (ports[i].find("Tonvale test keyboard") != std::string::npos) index = static_cast<int>(i);
  ASSERT_GE(index, 0);
  MidiInDevice = index;
  MidiInDeviceName = ports[static_cast<size_t>(index)];
  SaveMidiIni();
  On();
  ASSERT_TRUE(MidiInIsOpen());
  auto sent = [this] {
    std::lock_guard<PriorityMutex> lock(MidiOutLock());
    std::vector<uint32_t> out;
    for (const auto& e : midi->messages) out.push_back(e.message);
    return out;
  };
  auto echoes = [&sent](uint32_t message) {
    const std::vector<uint32_t> all = sent();
    return std::count(all.begin(), all.end(), message);
  };
  {
    std::lock_guard<PriorityMutex> lock(MidiOutLock());
    midi->messages.clear();
  }
  // A message at time t, waited for until its echo comes back out.
  auto send = [&](uint32_t t, std::vector<unsigned char> m) {
    clock = t;
    const uint32_t packed = m[0] | static_cast<uint32_t>(m[1]) << 8 | static_cast<uint32_t>(m[2]) << 16;
    const auto before = echoes(packed);
    port.sendMessage(&m);
    EXPECT_TRUE(QTest::qWaitFor([&] { return echoes(packed) > before; }, 10000)) << "no echo of " << packed;
  };
  // Three keys 10 ms apart, held for half a second: a quarter-note chord.
  for (unsigned char key : {60, 64, 67}) send(clock + 10, {0x90, key, 100});
  const uint32_t release = clock + 480;
  for (unsigned char key : {60, 64, 67}) send(release, {0x80, key, 0});
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (int row : {kRowC, kRowE, kRowG})
          if (Cell(Start(), row, 0).符号类别 != 5 || Cell(Start(), row, 0).增减时线 != 12) return false;
        return true;
      },
      10000));
  for (int row : {kRowC, kRowE, kRowG}) {
    EXPECT_EQ(Cell(Start(), row, 0).符号类别, 5) << row;
    EXPECT_EQ(Cell(Start(), row, 0).增减时线, 12) << row;
  }
  // Every note came back out through the program's output.
  std::vector<uint32_t> echoed;
  for (uint32_t message : sent())
    if ((message & 0xEF) == 0x80) echoed.push_back(message);  // channel 1 notes
  EXPECT_EQ(echoed, (std::vector<uint32_t>{0x643C90, 0x644090, 0x644390, 0x3C80, 0x4080, 0x4380}));
  Press("a84");
  EXPECT_FALSE(MidiInIsOpen());
}

// A chord of C sharp, D sharp, F sharp and G sharp played two columns after
// an end repeat and a start repeat side by side, the cursor moved there with
// the arrow keys, two columns before a bar line with quarters right after
// it: its sharps stand in several columns and it has not the room they need,
// so the start repeat moves left and the end repeat with it. On the window
// nothing meets anything, and the entry leaves the page as a whole redraw
// draws it.
TEST_F(MidiKeyEntryTest, AChordPlayedAfterBarLinesSideBySideMovesThemBackTogether) {
  const int at = Start() + 6;  // the start repeat; the end repeat stands before it
  for (const auto& [tool, column] : {std::pair{"a62", at - 1}, std::pair{"a61", at}, std::pair{"a13", at + 4}}) {
    Press(tool);
    Click(column, 23, 0);
    ASSERT_NE(Cell(column, kBarRow, 0).符号类别, 0) << tool;
  }
  Press("a-3");
  for (int c = at + 5; c <= at + 6; ++c) {
    Click(c, 24, 0);
    ASSERT_EQ(Cell(c, 24, 0).符号类别, 5);
  }
  On();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  while (CursorColumn < at + 2) {
    const int was = CursorColumn;
    QTest::keyClick(KeyTarget(), Qt::Key_Right);
    ASSERT_GT(CursorColumn, was);
  }
  ASSERT_EQ(CursorColumn, at + 2);
  const unsigned char keys[] = {61, 63, 66, 68};
  for (unsigned char key : keys) Send(10000 + key, {0x90, key, 90});
  for (unsigned char key : keys) Send(10500, {0x80, key, 0});
  Deliver();
  Press("a84");
  ASSERT_EQ(NotesIn(at + 2, 0), 4);
  int signs = 0;
  for (unsigned char key : keys) signs += Cell(at + 2, RowOf(key), 0).升降记号 != 0;
  ASSERT_EQ(signs, 4);

  const QImage left = MainPicture.Image().copy();
  RecordingSurface window(15.0);
  Surface* const savedMain = MainSurface;
  MainSurface = &window;
  RedrawWholePage();
  MainSurface = savedMain;
  RedrawWholePage();
  EXPECT_TRUE(left == MainPicture.Image()) << "the entry left the page otherwise than a whole redraw draws it";
  const std::vector<InkCollision> collisions = FindInkCollisions(window);
  EXPECT_TRUE(collisions.empty()) << DescribeInkCollisions(collisions);
}

}  // namespace
