// Numbered notation sounds in the key its line shows: in a new score whose key
// is set with the key dialog, digits typed on the keyboard and clicked with the
// mouse sound the major scale of that key while they are entered, and
// "转换MIDI" writes them so, each at the length its marks show (read back with
// midicsv).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialog_controls.h"
#include "editing/entry_cursor.h"
#include "mainwindow/window_controls.h"
#include "midicsv_file.h"
#include "model/line_map.h"
#include "model/pitch_tables.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "page_input_fixture.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

void AcceptWizard(QDialog& d) {
  auto* box = Child<QLineEdit>(d, "Text4");
  box->selectAll();
  Type(box, "调");
  ::Click(d, "OKButton");
}

// The symbol codes of numbered digits.
bool IsDigit(int code) { return code == -1 || (code >= 1 && code <= 3); }

// The keys of the note-ons sent to the output since from.
std::vector<int> KeysSounded(const RecordingMidiOut& out, size_t from) {
  std::vector<int> keys;
  for (size_t i = from; i < out.messages.size(); ++i) {
    const uint32_t m = out.messages[i].message;
    if ((m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) != 0) keys.push_back(static_cast<int>((m >> 8) & 0x7F));
  }
  return keys;
}

class NumberedKeyTest : public PageInputTest {
 protected:
  void BeforeStart() override { QueueDialogScript(AcceptWizard); }
  void KeyToFocus(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == w ? focus : w, key);
  }
  // A new score from "开始新曲" with the wizard's defaults, its key set with
  // the key dialog (treble clef) and one click at the start of the first line.
  void NewScoreInKey(int keySignature) {
    NewScore();
    SetKey(keySignature, FirstNoteColumn + 1);
  }
  void NewScore() {
    Boxes().answers = {kNo};  // the last score is not saved
    QueueDialogScript(AcceptWizard);
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
  }
  // The key chosen in "五线谱调号" (treble clef) and applied by a click on
  // the first line at a column of its start.
  void SetKey(int keySignature, int column) {
    QueueDialogScript([keySignature](QDialog& d) {
      ::Click(d, "Command1(0)");
      auto* list = Child<QListWidget>(d, "List1");
      QListWidgetItem* item = list->item(7 - keySignature);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    });
    Press("a42");
    Click(column, 23, 0);
    Press("a42");  // the tool is put down again
  }
  void NumberedMode() {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
  }
  // "演奏电子琴" opened from the menu and closed again at once.
  void OpenAndCloseKeyboard() {
    bool shown = false;
    QueueDialogScript([&shown](QDialog& d) {
      shown = d.objectName() == "FORMDZQ";
      d.close();
    });
    w->MenuAction("xingshang")->trigger();
    EXPECT_TRUE(shown);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  // "转换MIDI" into a file of the test folder, read back with midicsv.
  std::optional<CsvFile> Export(const std::string& name) {
    const std::string path = TestFolder() + name;
    Dialogs().answers = {path};
    QueueDialogScript([](QDialog& d) { ::Click(d, "Command1"); });
    w->MenuAction("zhmidi")->trigger();
    return ReadWithMidicsv(path);
  }
};

}  // namespace

// For each key: 1..7 typed with lengths (quarter, two eighths, half, two
// sixteenths, eighth), then do and sol clicked with the mouse on the next
// line. Before the tonic came from the key signature, "1" sounded 58 in every
// key.
TEST_F(NumberedKeyTest, TypedAndClickedDigitsSoundTheMajorScaleOfTheKey) {
  struct Case {
    int keySignature;
    int tonic;  // MIDI key of "1" in the middle octave
  } const cases[] = {{0, 60}, {2, 62}, {-3, 63}};
  const std::vector<int> scale = {0, 2, 4, 5, 7, 9, 11};
  struct Typed {
    Qt::Key length;  // Qt::Key_unknown: no length key (a quarter)
    int quarters4;   // the length in sixteenths
  } const typed[] = {{Qt::Key_unknown, 4}, {Qt::Key_X, 2}, {Qt::Key_X, 2}, {Qt::Key_V, 8},
                     {Qt::Key_Z, 1},       {Qt::Key_Z, 1}, {Qt::Key_X, 2}};
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keySignature);
    NewScoreInKey(k.keySignature);
    ASSERT_EQ(Cell(FirstColumn, 5, 0).升降记号, k.keySignature);
    ASSERT_EQ(Cell(FirstColumn, 5, 1).升降记号, k.keySignature);

    // Typed, and heard while typed.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    size_t heard = midi->messages.size();
    for (int d = 1; d <= 7; ++d) {
      if (typed[d - 1].length != Qt::Key_unknown) KeyToFocus(typed[d - 1].length);
      KeyToFocus(static_cast<Qt::Key>(Qt::Key_0 + d));
    }
    std::vector<int> expected;
    for (int s : scale) expected.push_back(k.tonic + s);
    EXPECT_EQ(KeysSounded(*midi, heard), expected);
    QTest::keyClick(w, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);

    // Clicked, and heard when the button goes down.
    heard = midi->messages.size();
    Press("a31");
    Click(FirstNoteColumn + 1, 23, 1);
    Press("a35");
    Click(FirstNoteColumn + 5, 23, 1);
    const std::vector<int> clicked = KeysSounded(*midi, heard);
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(clicked.front(), k.tonic);
    EXPECT_EQ(clicked.back(), k.tonic + 7);

    // The exported file, as midicsv reads it.
    const std::optional<CsvFile> file = Export("key" + std::to_string(n++) + ".mid");
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->tracks.size(), 1u);
    const std::vector<CsvNote>& notes = file->tracks[0].notes;
    ASSERT_EQ(notes.size(), 9u);
    // Each typed digit lasts its written length until the next begins, and
    // sounds for the same share of it as the quarter does.
    for (int d = 0; d < 7; ++d) {
      EXPECT_EQ(notes[d].key, k.tonic + scale[d]) << "typed " << d + 1;
      if (d < 6) EXPECT_EQ((notes[d + 1].onset - notes[d].onset) * 4, file->division * typed[d].quarters4) << d + 1;
      EXPECT_EQ(notes[d].length * 4, notes[0].length * typed[d].quarters4) << "typed " << d + 1;
    }
    EXPECT_GT(notes[0].length * 8, file->division * 6);
    EXPECT_EQ(notes[7].key, k.tonic) << "clicked 1";
    EXPECT_EQ(notes[8].key, k.tonic + 7) << "clicked 5";
    EXPECT_EQ(notes[7].length, notes[0].length);
    EXPECT_EQ(notes[8].length, notes[0].length);
  }
}

// A melody typed in numbered mode while the key is applied at the start of
// the first line and the on-screen keyboard is opened and closed: neither
// moves the cursor, so every digit stands in a note column of its line and
// each bar holds four quarters. Applying the key once drew the next digit
// over the metre (a bar of five quarters); closing the keyboard sent the
// cursor back to the first note, which the next digit overwrote.
TEST_F(NumberedKeyTest, KeyClicksAndTheKeyboardLeaveTheCursorWhereTheMelodyGoes) {
  struct Case {
    int keySignature, tonic;
    std::vector<int> keyColumns;  // where the key is applied, between the digits
    bool keyboard;                // the keyboard opened and closed after the first key
  };
  const Case cases[] = {
      {2, 62, {FirstColumn, FirstNoteColumn}, false},
      {-3, 63, {FirstNoteColumn, FirstColumn + 3}, true},
      {0, 60, {FirstColumn + 1}, true},
  };
  const int scale[] = {0, 2, 4, 5, 7, 9, 11};
  const int typed = 12;  // three bars of 4/4 in quarters
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keySignature);
    NewScore();
    ASSERT_EQ(Sz(kMetreNumerator), 4);
    ASSERT_EQ(Sz(kMetreDenominator), 4);
    NumberedMode();
    ASSERT_EQ(JianpuInputMode, 1);
    // The key first, at the start of the melody; then the rest of the key
    // clicks and the keyboard after every few digits.
    SetKey(k.keySignature, k.keyColumns[0]);
    for (int d = 0; d < typed; ++d) {
      if (d == 3 && k.keyboard) OpenAndCloseKeyboard();
      if (d == 6 && k.keyColumns.size() > 1) SetKey(k.keySignature, k.keyColumns[1]);
      KeyToFocus(static_cast<Qt::Key>(Qt::Key_1 + d % 7));
    }
    ASSERT_EQ(Cell(FirstColumn, 5, 0).升降记号, k.keySignature);
    QTest::keyClick(w, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);

    // On the first line: digits only in note columns, four to a bar.
    std::vector<int> digits, bars;
    for (int c = FirstColumn; c <= ColumnsPerRow; ++c) {
      if (c >= FirstNoteColumn && Cell(c, 45, 0).符号类别 != 0) bars.push_back(c);
      for (int r = -3; r <= 44; ++r)
        if (IsDigit(Cell(c, r, 0).符号类别)) {
          EXPECT_EQ(r, 23) << "column " << c;
          digits.push_back(c);
        }
    }
    ASSERT_EQ(digits.size(), static_cast<size_t>(typed));
    ASSERT_GE(bars.size(), 3u);
    for (int c : digits) {
      EXPECT_GT(c, FirstNoteColumn) << "a digit in the line's start columns";
      EXPECT_EQ(Cell(c, 45, 0).符号类别, 0) << "a digit on a bar line, column " << c;
    }
    for (size_t b = 0; b < 3; ++b) {
      const int from = b == 0 ? FirstColumn : bars[b - 1];
      const long in = std::count_if(digits.begin(), digits.end(), [&](int c) { return c > from && c < bars[b]; });
      EXPECT_EQ(in, 4) << "bar " << b + 1;
    }

    // The export: the scale of the key, one quarter after another from the
    // first beat.
    const std::optional<CsvFile> file = Export("melody" + std::to_string(n++) + ".mid");
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->tracks.size(), 1u);
    const std::vector<CsvNote>& notes = file->tracks[0].notes;
    ASSERT_EQ(notes.size(), static_cast<size_t>(typed));
    for (int d = 0; d < typed; ++d) {
      EXPECT_EQ(notes[d].key, k.tonic + scale[d % 7]) << "digit " << d + 1;
      EXPECT_EQ(notes[d].onset, notes[0].onset + d * file->division) << "digit " << d + 1;
    }
  }
}

// A melody in D goes on, in D, on a line the score grew into: the score
// grown by the scroll bar moved to its end, by the cursor moved down past
// the last line, and by a paste into all voices that moves the score on. The
// digits typed on the first new line sound and export as the scale of D, and
// the line carries the clef and key of the line before it. Such lines once
// had a treble clef and no key, and the melody went on in C.
TEST_F(NumberedKeyTest, DigitsTypedOnALineTheScoreGrewIntoAreInItsKey) {
  struct Case {
    const char* way;
    std::function<void()> grow;
  } const cases[] = {
      {"the scroll bar moved to its end",
       [this] {
         auto* bar = w->findChild<QScrollBar*>("VScroll1");
         ASSERT_NE(bar, nullptr);
         bar->triggerAction(QAbstractSlider::SliderToMaximum);
         bar->triggerAction(QAbstractSlider::SliderToMinimum);
       }},
      {"the cursor moved down past the last line", [] {}},
      {"a paste into all voices",
       [this] {
         Press("a31");
         Click(FirstNoteColumn + 1, 23, 0);
         Click(FirstNoteColumn + 2, 23, 0);
         Press("a25");
         Click(FirstNoteColumn + 1, 23, 0);
         Click(FirstNoteColumn + 2, 23, 0);
         Press("a49");
         Click(30, 23, 0);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    NewScoreInKey(2);
    const int last = static_cast<int>(Sz(kLastLineIndex));
    c.grow();
    NumberedMode();
    ASSERT_EQ(JianpuInputMode, 1);
    // Down to the first line after the old last one.
    for (int l = 0; l <= last; ++l) KeyToFocus(Qt::Key_Down);
    ASSERT_GT(Sz(kLastLineIndex), last);
    ASSERT_EQ(LineMap(CursorLine), last + 1);
    const size_t heard = midi->messages.size();
    for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_3}) KeyToFocus(k);
    EXPECT_EQ(KeysSounded(*midi, heard), (std::vector<int>{62, 64, 66}));
    QTest::keyClick(w, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    // The lines the score grew into, as the line before them.
    for (int line = last + 1; line <= static_cast<int>(Sz(kLastLineIndex)); ++line) {
      EXPECT_EQ(Cell(FirstColumn, 5, line).符号类别, 19) << line;
      EXPECT_EQ(Cell(FirstColumn, 5, line).音符头, kClefTreble) << line;
      EXPECT_EQ(Cell(FirstColumn, 5, line).升降记号, 2) << line;
    }

    const std::optional<CsvFile> file = Export("grown" + std::to_string(n++) + ".mid");
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->tracks.size(), 1u);
    const std::vector<CsvNote>& notes = file->tracks[0].notes;
    ASSERT_GE(notes.size(), 3u);
    for (size_t d = 0; d < 3; ++d) EXPECT_EQ(notes[notes.size() - 3 + d].key, (std::vector<int>{62, 64, 66})[d]);
  }
}

