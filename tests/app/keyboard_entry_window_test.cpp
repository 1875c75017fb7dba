// Entering music from the computer keyboard in the window that main builds:
// the numbered-notation key map at the "V" cursor, the cursor toolbar, the
// staff-mode shortcuts, and the input-mode buttons.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <string>
#include <vector>

#include "editing/cursor_control.h"
#include "editing/entry_cursor.h"
#include "editing/tool_state.h"
#include "mainwindow/control_state.h"
#include "mainwindow/input_modes.h"
#include "mainwindow/keyboard_entry.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_controls.h"
#include "midiin/midi_input.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/score_file.h"
#include "model/score_tables.h"
#include "model/line_map.h"
#include "platform/user_paths.h"
#include "page_input_fixture.h"
#include "scripted_prompter.h"

namespace {

class KeyboardEntryTest : public PageInputTest {
 protected:
  void SetUp() override {
    PageInputTest::SetUp();
    // The device dialog lists no ports.
    MidiInPortSource = [] { return std::vector<std::string>{}; };
  }
  void TearDown() override {
    MidiInScript = nullptr;
    MidiInPortSource = nullptr;
    PageInputTest::TearDown();
  }
  ScriptedMidiInput script;
  // Keys go where the platform sends them: to the control with the focus,
  // or to the window.
  QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == w ? focus : w;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(KeyTarget(), key, modifiers);
  }
  void Keys(std::initializer_list<Qt::Key> keys) {
    for (Qt::Key k : keys) Key(k);
  }
  void NumberedModeOn() {
    // The menu's shortcut acts in the active window.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(JianpuInputMode, 1);
  }
  void Cursor(const std::string& command) {
    QAction* action = w->CursorAction(command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
  }
  bool Down(const std::string& key) { return Controls.Button(key).Pressed; }
  int Start() const { return FirstNoteColumn + 1; }
};

TEST_F(KeyboardEntryTest, NumberedModeShowsTheCursorAndEntersDigitsWithTheirModifiers) {
  NumberedModeOn();
  EXPECT_EQ(CursorColumn, Start());
  EXPECT_EQ(CursorLine, 0);
  EXPECT_TRUE(w->CursorToolbar()->isVisible());
  Tick();
  w->Refresh(true);
  EXPECT_TRUE(w->Marker()->isVisible());
  EXPECT_EQ(w->Marker()->text(), "V");

  // W then G: sol one octave up, the cursor four columns on, "a7" let go.
  Key(Qt::Key_W);
  EXPECT_TRUE(Down("a7"));
  Key(Qt::Key_G);
  EXPECT_EQ(Cell(Start(), 23, 0).符号类别, -1);
  EXPECT_EQ(Cell(Start(), 23, 0).音符头, 16);
  EXPECT_EQ(Cell(Start(), 22, 0).符号类别, 60);
  EXPECT_EQ(CursorColumn, Start() + 4);
  EXPECT_FALSE(Down("a7"));
  EXPECT_EQ(Sz(1110), 0);

  // Q while "a8" is down keeps it down; E lets it go.
  Key(Qt::Key_Q);
  Key(Qt::Key_Q);
  EXPECT_TRUE(Down("a8"));
  Key(Qt::Key_E);
  EXPECT_FALSE(Down("a8"));

  // The keypad's + steps the duration cycle: "a23" first, then "a22".
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_TRUE(Down("a23"));
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_TRUE(Down("a22"));
  EXPECT_FALSE(Down("a23"));
  Key(Qt::Key_C);
  EXPECT_FALSE(Down("a22"));

  // Backspace moves back and deletes nothing.
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(CursorColumn, Start());
  EXPECT_EQ(Cell(Start(), 23, 0).符号类别, -1);

  // The menu item again ends the mode.
  Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(JianpuInputMode, 0);
  EXPECT_FALSE(w->CursorToolbar()->isVisible());
}

// While an input mode waits for a key, the timer's ticks find the marker
// where it stands and leave the window as it is (each tick refreshed the
// whole window before); a key that moves the cursor moves the marker at the
// next tick.
TEST_F(KeyboardEntryTest, TheTimerRefreshesTheWindowOnlyWhenTheMarkerMoves) {
  NumberedModeOn();
  Tick();
  const int revision = Form1.Revision;
  const QPoint standing = w->Marker()->pos();
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Form1.Revision, revision);
  Key(Qt::Key_G);
  Tick();
  EXPECT_GT(w->Marker()->x(), standing.x());
  const int moved = Form1.Revision;
  Tick();
  EXPECT_EQ(Form1.Revision, moved);
}

TEST_F(KeyboardEntryTest, TheDurationModifierSetsHowFarTheCursorMoves) {
  struct {
    Qt::Key modifier;  // 0: none
    int wide, narrow;
  } cases[] = {{Qt::Key(0), 4, 1}, {Qt::Key_X, 2, 2}, {Qt::Key_Z, 1, 1}, {Qt::Key_M, 1, 1},
               {Qt::Key_V, 8, 4},  {Qt::Key_B, 12, 6}, {Qt::Key_N, 16, 8}};
  NumberedModeOn();
  for (bool wide : {true, false}) {
    if (!wide) Cursor("输入音符间距方式");
    ASSERT_EQ(Sz(kEntrySpacingMode), wide ? 0 : 1);
    for (const auto& c : cases) {
      CursorColumn = 10;
      CursorLine = 0;
      if (c.modifier != 0) Key(c.modifier);
      Key(Qt::Key_1);
      EXPECT_EQ(CursorColumn, 10 + (wide ? c.wide : c.narrow)) << "key " << c.modifier << " wide " << wide;
      EXPECT_EQ(Sz(1112), 0);
    }
  }
}

TEST_F(KeyboardEntryTest, AWholeNoteNearTheLineEndGoesOnToTheNextLineOfItsVoice) {
  Sz(451) = 2;
  NumberedModeOn();
  CursorColumn = 50;
  CursorLine = 1;
  Key(Qt::Key_N);
  Key(Qt::Key_5, Qt::KeypadModifier);
  EXPECT_EQ(Cell(50, 23, 1).符号类别, -1);
  EXPECT_EQ(CursorColumn, FirstNoteColumn + 1);
  EXPECT_EQ(CursorLine, 3);
}

TEST_F(KeyboardEntryTest, ADegreeOnABarLineColumnGoesTwoColumnsRight) {
  NumberedModeOn();
  Cells(12, 45, 0).符号类别 = 241;
  CursorColumn = 12;
  Key(Qt::Key_A);
  EXPECT_EQ(Cell(12, 23, 0).符号类别, 0);
  EXPECT_EQ(Cell(13, 23, 0).符号类别, 0);
  EXPECT_EQ(Cell(14, 23, 0).符号类别, -1);
  EXPECT_EQ(CursorColumn, 18);
}

TEST_F(KeyboardEntryTest, TheBarLineCheckReadsTheGridLineWhereLinesAreHidden) {
  // Line 1 hidden: display position 1 shows grid line 2.
  LineStyleTable(1).LineKind = 1;
  BuildLineMap();
  ASSERT_EQ(LineMap(1), 2);
  Cells(12, 45, 2).符号类别 = 241;
  NumberedModeOn();
  CursorColumn = 12;
  CursorLine = 1;
  Key(Qt::Key_S);
  EXPECT_EQ(Cell(14, 23, 2).符号类别, -1);
  EXPECT_EQ(Cell(12, 23, 2).符号类别, 0);
}

TEST_F(KeyboardEntryTest, CursorCommandsKeepTheCursorOnItsVoice) {
  Sz(451) = 2;
  NumberedModeOn();
  // "回头" at the first note column of a later system: the end of the
  // previous line of the voice.
  CursorLine = 3;
  CursorColumn = FirstNoteColumn;
  Cursor("回头");
  EXPECT_EQ(CursorLine, 1);
  EXPECT_EQ(CursorColumn, ColumnsPerRow);
  // At the start of the first system it stays on the line.
  CursorLine = 1;
  CursorColumn = FirstNoteColumn;
  Cursor("回头");
  EXPECT_EQ(CursorLine, 1);
  EXPECT_EQ(CursorColumn, FirstNoteColumn + 1);
  // "大回头" goes to the start of the voice's first line, inside the grid.
  CursorLine = 5;
  CursorColumn = 30;
  Cursor("大回头");
  EXPECT_EQ(CursorLine, 1);
  EXPECT_EQ(CursorColumn, FirstNoteColumn + 1);
  Key(Qt::Key_D);
  EXPECT_EQ(Cell(FirstNoteColumn + 1, 23, 1).符号类别, -1);
  // "上一行" at position 0 stays.
  CursorLine = 0;
  Cursor("上一行");
  EXPECT_EQ(CursorLine, 0);
  // The metronome commands.
  Cursor("停止节拍器");
  EXPECT_EQ(Sz(kAccompanimentOff), 1);
  Cursor("打开节拍器");
  EXPECT_EQ(Sz(kAccompanimentOff), 0);
}

// The columns before a line's first note hold its clef, key and metre: the
// cursor moved back from the first note stays there on the first line and
// goes to the end of the previous line on a later one, and no digit is typed
// into them.
TEST_F(KeyboardEntryTest, BackFromTheFirstNoteNeverEntersTheLineStart) {
  NumberedModeOn();
  Key(Qt::Key_1);
  for (int i = 0; i < 6; ++i) Key(Qt::Key_Left);
  EXPECT_EQ(CursorColumn, Start());
  EXPECT_EQ(CursorLine, 0);
  Key(Qt::Key_5);
  for (int c = FirstColumn; c < Start(); ++c) EXPECT_EQ(Cell(c, 23, 0).符号类别, 0) << c;
  EXPECT_EQ(Cell(Start(), 23, 0).音符头, 16);  // sol where the cursor was
  CursorLine = 2;
  CursorColumn = Start();
  Key(Qt::Key_Backspace);
  EXPECT_EQ(CursorLine, 1);
  EXPECT_EQ(CursorColumn, ColumnsPerRow);
}

TEST_F(KeyboardEntryTest, MovingDownPastTheLastLineGrowsTheScoreAndScrolls) {
  NumberedModeOn();
  const Single last = Sz(62);
  CursorLine = LineMapInverse(static_cast<int>(last));
  Key(Qt::Key_Down);
  EXPECT_EQ(Sz(62), last + 16);
  EXPECT_EQ(LineMap(CursorLine), static_cast<int>(last) + 1);
  EXPECT_GE(CursorLine, Sz(61));
  EXPECT_LE(CursorLine, Sz(61) + VisibleLineCount() - 1);
  EXPECT_EQ(Controls.ScrollValue, static_cast<int>(Sz(61)));
}

TEST_F(KeyboardEntryTest, GrowthStopsAtTheLastLineTheTablesAllow) {
  ASSERT_TRUE(GrowScoreLines(kMaxLastLine - 5));
  BuildLineMap();
  ComputeLineHeights();
  NumberedModeOn();
  CursorLine = LineMapInverse(kMaxLastLine - 5);
  for (int i = 0; i < 12; ++i) Key(Qt::Key_Down);
  EXPECT_LE(Sz(62), kMaxLastLine);
  EXPECT_LE(LineMap(CursorLine), static_cast<int>(Sz(62)));
  EXPECT_EQ(LineMap(CursorLine), static_cast<int>(Sz(62)));
}

TEST_F(KeyboardEntryTest, StaffShortcutsActOnKeyUp) {
  struct {
    Qt::Key key;
    const char* button;
  } cases[] = {{Qt::Key_1, "a-1"}, {Qt::Key_2, "a-2"}, {Qt::Key_3, "a-3"}, {Qt::Key_4, "a-4"},
               {Qt::Key_5, "a-5"}, {Qt::Key_6, "a-6"}, {Qt::Key_7, "a-7"}, {Qt::Key_BracketLeft, "a13"}};
  for (const auto& c : cases) {
    QTest::keyPress(KeyTarget(), c.key);
    EXPECT_FALSE(Down(c.button)) << c.button << " before the key-up";
    QTest::keyRelease(KeyTarget(), c.key);
    EXPECT_TRUE(Down(c.button)) << c.button;
  }
  EXPECT_EQ(CurrentTool, 52);
  // With Shift held nothing is chosen.
  Key(Qt::Key_1, Qt::ShiftModifier);
  EXPECT_TRUE(Down("a13"));
}

// The shortcuts that numbered and staff entry share: in each mode the key
// chooses what a click on its button chooses, numbered entry on the key's
// press, staff entry on its release. ("/" deletes the marked block and
// shows nothing without one, so it has no row here.)
TEST_F(KeyboardEntryTest, SharedShortcutsChooseTheirButtonsInBothModes) {
  struct {
    Qt::Key key;
    const char* button;
  } const cases[] = {{Qt::Key_L, "a39"},     {Qt::Key_Semicolon, "a11"}, {Qt::Key_Apostrophe, "a12"},
                     {Qt::Key_Comma, "a27"}, {Qt::Key_Period, "a51"},
                     {Qt::Key_I, "a26"},     {Qt::Key_O, "a49"},         {Qt::Key_P, "a50"}};
  // What a choice shows: the tool, the button's state and the boxes shown.
  struct Choice {
    int tool;
    bool down;
    size_t boxes;
  };
  for (bool numbered : {true, false}) {
    if (numbered) NumberedModeOn();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(numbered ? "numbered: " : "staff: ") + c.button);
      // From the note tool, by the button and then by the key.
      Press("a-3");
      const int before = CurrentTool;
      size_t boxes = Boxes().shown.size();
      Press(c.button);
      const Choice byButton{CurrentTool, Down(c.button), Boxes().shown.size() - boxes};
      ASSERT_TRUE(byButton.tool != before || byButton.down || byButton.boxes != 0);
      Press("a-3");
      ASSERT_EQ(CurrentTool, before);
      boxes = Boxes().shown.size();
      QTest::keyPress(KeyTarget(), c.key);
      if (!numbered) EXPECT_EQ(CurrentTool, before) << "before the key-up";
      QTest::keyRelease(KeyTarget(), c.key);
      EXPECT_EQ(CurrentTool, byButton.tool);
      EXPECT_EQ(Down(c.button), byButton.down);
      EXPECT_EQ(Boxes().shown.size() - boxes, byButton.boxes);
    }
    if (numbered) Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(JianpuInputMode, 0);
  }
}

TEST_F(KeyboardEntryTest, LiveEntryPassesKeysOnExceptTheKeyUpsOfBackspaceAndInsert) {
  Press("a20");
  ASSERT_EQ(Sz(kKeyboardPlayMode), 1);
  std::vector<std::pair<std::string, int>> routes;
  SetCommandWatch([&](const std::string& name, const std::string&, int index, bool) {
    if (name.rfind("FORMDZQ.", 0) == 0) routes.emplace_back(name, index);
  });
  Key(Qt::Key_A);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Insert);
  SetCommandWatch(nullptr);
  const std::vector<std::pair<std::string, int>> expected = {
      {"FORMDZQ.KeyDown", 65}, {"FORMDZQ.KeyUp", 65}, {"FORMDZQ.KeyDown", 8}, {"FORMDZQ.KeyDown", 45}};
  EXPECT_EQ(routes, expected);
}

TEST_F(KeyboardEntryTest, KeyboardInputModesLockTheWindowAndPlaceTheCursor) {
  for (const char* mode : {"a20", "a84"}) {
    MidiInScript = &script;
    CursorColumn = 30;
    CursorLine = 3;
    Press(mode);
    w->Refresh(true);
    EXPECT_EQ(CursorLine, 0) << mode;
    EXPECT_EQ(CursorColumn, FirstNoteColumn + 1) << mode;
    EXPECT_TRUE(w->CursorToolbar()->isVisible()) << mode;
    EXPECT_TRUE(Form1.Label1.Visible) << mode;
    EXPECT_FALSE(w->SpeedSlider()->isEnabled()) << mode;
    for (int n = -19; n <= 87; ++n) {
      const std::string key = "a" + std::to_string(n);
      if (QAction* action = w->ButtonAction(key)) {
        EXPECT_EQ(action->isEnabled(), key == mode) << mode << " " << key;
      }
    }
    Press(mode);
    w->Refresh(true);
    EXPECT_FALSE(w->CursorToolbar()->isVisible()) << mode;
    EXPECT_FALSE(Form1.Label1.Visible) << mode;
    EXPECT_TRUE(w->ButtonAction("a13")->isEnabled()) << mode;
    EXPECT_TRUE(w->SpeedSlider()->isEnabled()) << mode;
    MidiInScript = nullptr;
  }
}

TEST_F(KeyboardEntryTest, LyricInputOnAndOffLeavesTextsAndLayoutAsTheyWere) {
  LineTexts(0) = "春眠不觉晓";
  LineTexts(2) = "处处闻啼鸟";
  const int32_t width = ScoreWidth, indent = FirstLineIndent = 3;
  std::vector<std::string> before;
  for (int i = 0; i <= 6; ++i) before.push_back(LineTexts(LineMap(i)));
  Press("a59");
  w->Refresh(true);
  EXPECT_EQ(FixedSpacing, 1);
  EXPECT_EQ(FirstLineIndent, 0);
  EXPECT_TRUE(w->LyricBox(0)->isVisible());
  EXPECT_EQ(w->LyricBox(0)->toPlainText().toStdString(), "春眠不觉晓");
  EXPECT_TRUE(Down("a-10"));
  Press("a-10");
  w->Refresh(true);
  EXPECT_EQ(FixedSpacing, 0);
  EXPECT_EQ(ScoreWidth, width);
  EXPECT_EQ(FirstLineIndent, indent);
  EXPECT_FALSE(w->LyricBox(0)->isVisible());
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(LineTexts(LineMap(i)), before[static_cast<size_t>(i)]) << i;
  EXPECT_FALSE(Down("a59"));
}

TEST_F(KeyboardEntryTest, OpeningAPaletteCategoryClosesTheOpenOne) {
  ASSERT_EQ(Sz(1238), 1);
  Form1.Toolbar1[10].Visible = true;
  Form1.Toolbar1[5].Visible = true;
  Press("a98");
  for (int m : {8, 9}) EXPECT_TRUE(Form1.Toolbar1[m].Visible) << m;
  for (int m : {3, 4, 5, 6, 7, 11, 12, 13, 14}) EXPECT_FALSE(Form1.Toolbar1[m].Visible) << m;
  EXPECT_TRUE(Form1.Toolbar1[10].Visible);
  EXPECT_EQ(Sz(1238), 0);
  EXPECT_EQ(Sz(1240), 1);
  EXPECT_FALSE(Down("a100"));
  EXPECT_TRUE(Down("a98"));
  // The open one again closes it: no palette is left.
  Form1.Toolbar1[10].Visible = false;
  Press("a98");
  for (int m = 3; m <= 14; ++m) EXPECT_FALSE(Form1.Toolbar1[m].Visible) << m;
  EXPECT_FALSE(Down("a98"));
}

TEST_F(KeyboardEntryTest, LineSettingsModeKeepsTheTopLineOrStartsAtTheNextShownOne) {
  // Line 3 is hidden; the page starts at it while every line is shown.
  LineStyleTable(3).LineKind = 1;
  Press("a58");
  ASSERT_EQ(Sz(1237), 1);
  EXPECT_TRUE(Form1.Command1[0].Visible);
  SetVScroll1Value(3);
  ASSERT_EQ(LineMap(static_cast<int>(Sz(61))), 3);
  Press("a58");
  EXPECT_EQ(Sz(1237), 0);
  EXPECT_FALSE(Form1.Command1[0].Visible);
  EXPECT_EQ(LineMap(static_cast<int>(Sz(61))), 4);
  EXPECT_EQ(Controls.ScrollValue, static_cast<int>(Sz(61)));
  // A line shown in both maps stays at the top.
  Press("a58");
  EXPECT_EQ(LineMap(static_cast<int>(Sz(61))), 4);
}

// The notes the score holds on its first two lines (staff notes and
// numbered digits).
int NotesEntered() {
  int n = 0;
  for (int line = 0; line <= 1; ++line)
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
      for (int r = -3; r <= 44; ++r) {
        const int code = Cells.Read(c, r, line).符号类别;
        n += code == 5 || code == -1 || (code >= 1 && code <= 3);
      }
  return n;
}

std::string FileBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// In every input mode the window's timer keeps counting to the autosave and
// writes it at its tick, between two notes: the autosave then holds the
// score exactly as entered so far, and the entry goes on where it stood.
// The timer once returned before its count while numbered, keyboard or
// MIDI-keyboard input was on, so a crash after minutes of typing left an
// empty page; in the lyric input the verses typed into the boxes were not in
// the score until the input ended.
TEST_F(KeyboardEntryTest, EveryInputModeKeepsAutosavingWhatWasEntered) {
  Sz(1129) = 0;  // protection on
  FirstLineIndent = 2;  // which the lyric input's page sets aside
  const std::string autosave = UserFile("temp.mus");
  QFile ini(QString::fromStdString(UserFile("MidiPort.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("0,\"Scripted keyboard\"\r\n");
  ini.close();
  MidiInScript = &script;
  auto midiNote = [this](unsigned char key) {
    for (unsigned char velocity : {100, 0}) {
      now += 250;
      std::vector<unsigned char> b = {0x90, key, velocity};
      MidiInReceived(b.data(), b.size());
      // The note handed over to the window, and nothing else: the window's
      // timer runs only when the test ticks it.
      QCoreApplication::sendPostedEvents();
    }
  };
  auto playedKey = [this](Qt::Key key) {
    now += 250;
    QTest::keyPress(KeyTarget(), key);
    now += 250;
    QTest::keyRelease(KeyTarget(), key);
  };
  struct Mode {
    const char* name;
    std::function<void()> on;
    std::function<void(int)> enter;  // the k-th note or verse
    std::function<void()> off;
    std::function<int()> entered;
    // Takes back in the mode what was entered after the autosave, where the
    // score shows what was entered only once the mode ends (empty: the score
    // shows it at once).
    std::function<void()> takeBack;
  } const modes[] = {
      {"numbered input",
       [this] { NumberedModeOn(); },
       [this](int k) { Key(static_cast<Qt::Key>(Qt::Key_1 + k % 7)); },
       [this] { Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier); },
       NotesEntered, nullptr},
      {"computer keyboard input",
       [this] { Press("a20"); },
       [&playedKey](int k) { playedKey(k % 2 ? Qt::Key_S : Qt::Key_D); },
       [this] { Press("a20"); },
       NotesEntered, nullptr},
      {"MIDI keyboard input",
       [this] { Press("a84"); },
       [&midiNote](int k) { midiNote(static_cast<unsigned char>(60 + 2 * (k % 5))); },
       [this] { Press("a84"); },
       NotesEntered, nullptr},
      {"lyric input",
       [this] {
         Press("a59");
         w->Refresh(true);
         w->LyricBox(1)->setFocus();
       },
       [this](int k) { QTest::keyClicks(w->LyricBox(1), k == 0 ? "la" : " la"); },
       [this] { Press("a59"); },
       [this] { return static_cast<int>(w->LyricBox(1)->toPlainText().size()); },
       [this] {
         for (int i = 0; i < 3; ++i) QTest::keyClick(w->LyricBox(1), Qt::Key_Backspace);
       }},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    QFile::remove(QString::fromStdString(autosave));
    // The first mode is entered over a whole interval; the others, which
    // count the same way, over its last 300 ticks.
    if (&m != &modes[0]) Sz(1128) = static_cast<Single>(2600 * (static_cast<int>(Sz(1128)) / 2600 + 1) - 300);
    m.on();
    const std::string before = ScoreFileBytes();
    // Entered through the window's own timer, up to the autosave's tick.
    const int ticksBefore = 2600 - static_cast<int>(Sz(1128)) % 2600 - 1;
    for (int k = 0; k < 4; ++k) {
      m.enter(k);
      for (int t = 0; t < (k < 3 ? ticksBefore / 3 : ticksBefore - 3 * (ticksBefore / 3)); ++t) Tick();
    }
    ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(autosave))) << "written before its tick";
    m.enter(4);
    const int count = m.entered();
    Tick();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(autosave)));
    const std::string saved = FileBytes(autosave);
    EXPECT_NE(saved, before);
    if (!m.takeBack) EXPECT_EQ(saved, ScoreFileBytes());
    // The entry goes on after the write.
    m.enter(5);
    EXPECT_GT(m.entered(), count);
    if (m.takeBack) m.takeBack();
    m.off();
    if (m.takeBack) EXPECT_EQ(saved, ScoreFileBytes());
  }
  MidiInScript = nullptr;
}

}  // namespace
