// Entering music with the mouse in the window that main builds: clicks on the
// page, the tools' writes, the preview on the MIDI output, undo and redo.
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "editing/entry_cursor.h"
#include "editing/symbol_edits.h"
#include "engraving/redraw_score.h"
#include "engraving/text_marks.h"
#include "model/undo_rings.h"
#include "mainwindow/control_state.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_controls.h"
#include "model/bar_numbers.h"
#include "model/cell_routines.h"
#include "model/pitch_tables.h"
#include "model/score_tables.h"
#include "page_input_fixture.h"
#include "editing/tool_state.h"
#include "model/editor_modes.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "playback/change_marks.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"
#include "app_test_state.h"

namespace {

using MouseEntryTest = PageInputTest;

int DarkPixels(const QImage& image, QPoint centre, int half) {
  int dark = 0;
  for (int y = centre.y() - half; y <= centre.y() + half; ++y)
    for (int x = centre.x() - half; x <= centre.x() + half; ++x)
      if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) ++dark;
  return dark;
}

std::vector<uint32_t> Messages(const RecordingMidiOut& m, int status) {
  std::vector<uint32_t> out;
  for (const auto& e : m.messages)
    if ((e.message & 0xF0) == static_cast<uint32_t>(status)) out.push_back(e.message);
  return out;
}

TEST_F(MouseEntryTest, AQuarterNoteClickedOnTheStaffShowsAndCtrlZTakesItBack) {
  const QPoint p = At(22, 21, 0);
  const int before = DarkPixels(MainWindowPicture(), p, 8);
  Click(22, 21, 0);
  EXPECT_EQ(Cell(22, 21, 0).符号类别, 5);
  EXPECT_EQ(Cell(22, 21, 0).增减时线, 12);
  EXPECT_EQ(Cell(22, 46, 0).符号类别, 1);
  EXPECT_GT(DarkPixels(MainWindowPicture(), p, 8), before + 20);
  EXPECT_TRUE(w->ButtonAction("a53")->isEnabled());
  EXPECT_TRUE(w->MenuAction("undofh")->isEnabled());

  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(22, 21, 0).符号类别, 0);
  EXPECT_EQ(Cell(22, 46, 0).符号类别, 0);
  EXPECT_EQ(DarkPixels(MainWindowPicture(), p, 8), before);
  EXPECT_FALSE(w->ButtonAction("a53")->isEnabled());
  EXPECT_TRUE(w->ButtonAction("a54")->isEnabled());

  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Cell(22, 21, 0).符号类别, 5);
  EXPECT_FALSE(w->ButtonAction("a54")->isEnabled());
}

TEST_F(MouseEntryTest, ClicksOffTheEntryAreaChangeNothing) {
  const int pageBottom = w->Page()->height();
  struct Case {
    const char* what;
    QPoint at;
  } cases[] = {
      {"last column", At(ColumnsPerRow, 21, 1)},
      {"top of the page", QPoint(At(20, 21, 0).x(), (PageOriginY + 1200) / 15)},
      {"near the window's bottom", QPoint(At(20, 21, 0).x(), pageBottom - 10)},
      {"left of the page", QPoint(2, At(20, 21, 1).y())},
  };
  // The counts of the columns as the start left them (the bar lines).
  std::vector<int> counts;
  for (int l = 0; l <= 5; ++l)
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c) counts.push_back(Cell(c, 46, l).符号类别);
  for (const Case& c : cases) {
    Sz(kScoreModified) = 0;
    QTest::mouseClick(w->Page(), Qt::LeftButton, {}, c.at);
    EXPECT_EQ(Sz(kScoreModified), 0) << c.what;
  }
  size_t i = 0;
  for (int l = 0; l <= 5; ++l)
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c) EXPECT_EQ(Cell(c, 46, l).符号类别, counts[i++]) << c << " " << l;
}

// Lines whose ink would meet stand further apart on the window (a low note
// with a mark pushed under it on the first line, high notes with a fermata
// on the second), and the pointer follows the page as drawn: a click on a
// row of either line, in the room between them included (a row of the first
// line that the second line's band held before), enters the note on that
// row of that line.
TEST_F(MouseEntryTest, ClicksFollowTheRoomBetweenCrowdedLines) {
  auto put = [](int c, int r, int line, int code) {
    if (Cells(c, r, line).符号类别 == 0) Cells(c, 46, line).符号类别 += 1;
    Cells(c, r, line).符号类别 = static_cast<int16_t>(code);
    if (code == 5) {
      Cells(c, r, line).音符头 = 1;
      Cells(c, r, line).增减时线 = 12;
    }
  };
  put(10, 35, 0, 5);
  put(10, 37, 0, 1040);
  put(14, 12, 1, 5);
  Cells(14, 12, 1).共颠倒标 = 1;
  put(14, 7, 1, 141);
  RedrawWholePage();
  const double plain = YFromRowLine(23, 1) - YFromRowLine(23, 0);
  ASSERT_GT(plain, LineSpacing + 300) << "the lines got room";
  Press("a-3");
  const struct {
    int column, row, line;
  } clicks[] = {{30, 21, 1}, {34, 14, 1}, {42, 38, 0}, {46, 25, 0}};
  for (const auto& k : clicks) {
    SCOPED_TRACE(std::to_string(k.column) + " " + std::to_string(k.row) + " " + std::to_string(k.line));
    Click(k.column, k.row, k.line);
    EXPECT_EQ(Cell(k.column, k.row, k.line).符号类别, 5);
    EXPECT_EQ(CursorLine, k.line);
  }
}

TEST_F(MouseEntryTest, RowZeroOnlyMovesTheCursorAndTheStepOpensWithFourCells) {
  // The top edge of a line's band lies on no row of it: row 0.
  const Single undoIndex = Sz(kUndoIndex);
  for (const char* tool : {"a-3", "a31"}) {
    Press(tool);
    Sz(kScoreModified) = 0;
    Click(30, 11, 1);
    EXPECT_EQ(Sz(kScoreModified), 1);
    EXPECT_EQ(CursorColumn, 30);
    EXPECT_EQ(CursorLine, 1);
    EXPECT_EQ(Sz(kUndoIndex), undoIndex);
    for (int r = -3; r <= 46; ++r) EXPECT_EQ(Cell(30, r, 1).符号类别, 0) << tool << " row " << r;
  }
  Press("a-3");

  Click(25, 21, 1);
  const Ctrlz& step = *UndoRing.at(static_cast<size_t>(Sz(kUndoIndex)));
  ASSERT_GE(step.count, 4);
  const int rows[] = {20, 22, 21, 46};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(step.Record(i + 1).Row, rows[i]);
    EXPECT_EQ(step.Record(i + 1).Column, 25);
    EXPECT_EQ(step.Record(i + 1).Line, 1);
  }
}

TEST_F(MouseEntryTest, EnteredNotesSoundWithTheirHeldNoteOff) {
  const ScoreCell& start = Cell(FirstColumn, 5, 0);
  const int key = RowToPitch(start.音符头, start.升降记号, 23);
  const uint32_t on = 144 + 256 * key + 65536 * 119;
  const uint32_t off = 128 + 256 * key + 65536 * 119;
  struct Case {
    const char* durationKey;
    uint32_t length;
  } cases[] = {{nullptr, 600}, {"a68", 2400}};
  int column = 10;
  for (const Case& c : cases) {
    if (c.durationKey) Press(c.durationKey);
    Click(column, 23, 1);
    midi->messages.erase(midi->messages.begin(), midi->messages.end() - 1);  // the note-on
    column += 4;
    const uint32_t start = now;
    ASSERT_EQ(Messages(*midi, 144).size(), 1u);
    EXPECT_EQ(Messages(*midi, 144)[0], on);
    now = start + c.length - 1;
    Tick();
    EXPECT_TRUE(Messages(*midi, 128).empty()) << c.length;
    now = start + c.length + 1;
    Tick();
    ASSERT_EQ(Messages(*midi, 128).size(), 1u) << c.length;
    EXPECT_EQ(Messages(*midi, 128)[0], off);
    now += 100;
  }

  // A rest sounds nothing.
  w->NoteHeadAction(2)->trigger();
  midi->messages.clear();
  Click(30, 23, 1);
  EXPECT_EQ(Cell(30, 23, 1).音符头, 2);
  EXPECT_TRUE(Messages(*midi, 144).empty());
}

TEST_F(MouseEntryTest, APitchBeyondTheMidiRangeSoundsNothing) {
  Sz(408) = 3;  // with three octaves up of the digit: key 132
  Press("a31");
  Press("a55");
  midi->messages.clear();
  Click(10, 23, 0);
  EXPECT_EQ(Cell(10, 23, 0).符号类别, -1);
  EXPECT_EQ(Cell(10, 22, 0).符号类别, 58);
  for (const auto& e : midi->messages) EXPECT_NE(e.message & 0xF0, 0x90u) << std::hex << e.message;
  now += 5000;
  Tick();
  for (const auto& e : midi->messages) EXPECT_NE(e.message & 0xF0, 0x80u) << std::hex << e.message;
}

TEST_F(MouseEntryTest, ChordDigitsStackWithTheirMarksAndARepeatIsTakenBack) {
  Sz(kChordStackMode) = 1;
  Press("a31");  // do
  Click(10, 30, 0);
  Press("a33");  // mi
  Click(10, 30, 0);
  EXPECT_EQ(Cell(10, 23, 0).音符头, 1);
  EXPECT_EQ(Cell(10, 17, 0).音符头, 4);
  Press("a35");  // sol, an octave up, two underlines
  Press("a7");
  Press("a22");
  Click(10, 30, 0);
  EXPECT_EQ(Cell(10, 10, 0).符号类别, 60);
  EXPECT_EQ(Cell(10, 11, 0).符号类别, -1);
  EXPECT_EQ(Cell(10, 11, 0).音符头, 16);
  EXPECT_EQ(Cell(10, 12, 0).符号类别, 65);
  EXPECT_EQ(Sz(kSlotRerouted), 1);

  // The same digit with the same mark again: the entry is taken back.
  Click(10, 30, 0);
  EXPECT_EQ(Cell(10, 5, 0).符号类别, 0);
  EXPECT_EQ(Cell(10, 4, 0).符号类别, 0);
  EXPECT_EQ(Cell(10, 11, 0).音符头, 16);
  EXPECT_TRUE(w->ButtonAction("a54")->isEnabled());
  Press("a54");
  EXPECT_EQ(Cell(10, 5, 0).符号类别, -1);
}

TEST_F(MouseEntryTest, ADigitSortsIntoTheChordWithoutLeavingGaps) {
  // A chord with a gap at row 17: sol at 23 and do at 11.
  auto digit = [](int row, int bit, int mark) {
    Cells(10, row, 0).符号类别 = -1;
    Cells(10, row, 0).音符头 = static_cast<uint8_t>(bit);
    Cells(10, row - 1, 0).符号类别 = static_cast<int16_t>(mark);
  };
  digit(23, 16, 0);
  digit(11, 1, 0);
  Cells(10, 46, 0).符号类别 = 3;
  Sz(kChordStackMode) = 1;
  Press("a31");
  Press("a9");  // do an octave down, clicked on the do of row 11
  Click(10, 11, 0);
  EXPECT_EQ(Cell(10, 23, 0).符号类别, -1);
  EXPECT_EQ(Cell(10, 23, 0).音符头, 1);
  EXPECT_EQ(Cell(10, 22, 0).符号类别, 61);
  EXPECT_EQ(Cell(10, 17, 0).符号类别, -1);
  EXPECT_EQ(Cell(10, 17, 0).音符头, 16);
  EXPECT_EQ(Cell(10, 16, 0).符号类别, 0);
  EXPECT_EQ(Cell(10, 11, 0).符号类别, 0);
  EXPECT_EQ(Cell(10, 11, 0).音符头, 0);
  EXPECT_EQ(Cell(10, 10, 0).符号类别, 0);
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(10, 23, 0).音符头, 16);
  EXPECT_EQ(Cell(10, 11, 0).音符头, 1);
  EXPECT_EQ(Cell(10, 17, 0).符号类别, 0);
}

TEST_F(MouseEntryTest, ARestDigitSoundsNoNote) {
  Press("a37");
  midi->messages.clear();
  Click(12, 23, 1);
  EXPECT_EQ(Cell(12, 23, 1).音符头, 128);
  EXPECT_TRUE(Messages(*midi, 144).empty());
}

TEST_F(MouseEntryTest, AccidentalDotAndBarLineTools) {
  Click(10, 21, 1);
  Press("a45");
  Click(9, 21, 1);
  EXPECT_EQ(Cell(10, 21, 1).升降记号, 1);
  EXPECT_EQ(Cell(10, 46, 1).符号类别, 2);

  Press("a15");
  for (int expected : {1, 2, 1}) {
    Click(11, 21, 1);
    EXPECT_EQ(Cell(10, 21, 1).附点音符, expected);
  }

  Sz(451) = 3;
  Press("a13");
  Click(24, 23, 5);
  for (int l = 2; l <= 6; ++l) EXPECT_EQ(Cell(24, 45, l).符号类别, l >= 3 && l <= 5 ? 4 : 0) << l;
  // A bar line never goes on a column with a note.
  Click(10, 23, 1);
  EXPECT_EQ(Cell(10, 45, 1).符号类别, 0);
}

// The page numbers its bars only when the bar lines change: after every
// entry, undo and redo the numbers it drew with are those a numbering of the
// score as it stands gives.
TEST_F(MouseEntryTest, BarNumbersFollowBarLinesEnteredUndoneAndRedone) {
  auto numbers = [] {
    std::vector<float> n;
    for (int line = 0; line <= 8; ++line)
      for (int c = FirstColumn; c < ColumnsPerRow; ++c) n.push_back(Cells.Read(c, 45, line).Duration);
    n.push_back(Sz(1137));
    return n;
  };
  auto expectFresh = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<float> drawn = numbers();
    Sz(1137) = 0;
    NumberBars();
    EXPECT_EQ(drawn, numbers());
  };
  Press("a13");
  // A new score has bar lines in columns 20, 38 and 56 of every line.
  Click(28, 23, 0);
  expectFresh("a bar line entered");
  const float at28 = Cells.Read(28, 45, 0).Duration;
  EXPECT_EQ(Cells.Read(38, 45, 0).Duration, at28 + 1);
  Click(10, 23, 0);
  expectFresh("a bar line entered before it");
  EXPECT_EQ(Cells.Read(28, 45, 0).Duration, at28 + 1);
  Click(12, 23, 2);
  expectFresh("a bar line entered on a later line");
  const float at12 = Cells.Read(12, 45, 2).Duration;
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  expectFresh("the later bar line undone");
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  expectFresh("the bar line before undone");
  EXPECT_EQ(Cells.Read(28, 45, 0).Duration, at28);
  Press("a54");
  expectFresh("a bar line redone");
  Press("a54");
  expectFresh("the later bar line redone");
  EXPECT_EQ(Cells.Read(12, 45, 2).Duration, at12);
}

TEST_F(MouseEntryTest, DeleteToolRemovesAndWarnsOnAnEmptySpotOutsideTheStaff) {
  Click(10, 21, 1);
  Press("a29");
  Click(10, 21, 1);
  EXPECT_EQ(Cell(10, 21, 1).符号类别, 0);
  Boxes().shown.clear();
  Click(14, 21, 1);
  EXPECT_TRUE(Boxes().shown.empty());
  Click(14, 13, 1);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, kNothingToDelete);
}

TEST_F(MouseEntryTest, DeletingOctaveLineEndsDotsAndAccidentalsIsUndone) {
  Cells(20, 14, 1).符号类别 = 129;
  Cells(20, 46, 1).符号类别 = 1;
  Click(10, 21, 1);
  Press("a15");
  Click(11, 21, 1);
  ASSERT_EQ(Cell(10, 21, 1).附点音符, 1);
  Press("a29");
  Click(20, 14, 1);
  EXPECT_EQ(Cell(20, 14, 1).符号类别, 0);
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(20, 14, 1).符号类别, 129);
  Click(11, 21, 1);  // right of the dotted note
  EXPECT_EQ(Cell(10, 21, 1).附点音符, 0);
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(10, 21, 1).附点音符, 1);

  // A sharp, deleted by a click left of its note, comes back with undo
  // and goes again with redo; the note stays throughout.
  Press("a-3");
  Click(14, 21, 1);
  Press("a45");
  Click(14, 21, 1);
  ASSERT_EQ(Cell(14, 21, 1).升降记号, 1);
  Press("a29");
  Click(13, 21, 1);
  EXPECT_EQ(Cell(14, 21, 1).升降记号, 0);
  EXPECT_EQ(Cell(14, 21, 1).符号类别, 5);
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(14, 21, 1).升降记号, 1);
  EXPECT_EQ(Cell(14, 21, 1).符号类别, 5);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Cell(14, 21, 1).升降记号, 0);
  EXPECT_EQ(Cell(14, 21, 1).符号类别, 5);
}

// Every occupied cell of the first six lines with its edited fields, and
// with counts every column's count: what an undo gives back. (An open counts
// the columns afresh, so a save keeps the cells, not the counts.)
std::vector<std::string> GridDump(bool counts = true) {
  std::vector<std::string> out;
  for (int l = 0; l <= 5; ++l)
    for (int c = FirstColumn; c <= ColumnsPerRow - 1; ++c)
      for (int r = -3; r <= (counts ? 46 : 45); ++r) {
        const ScoreCell& x = Cells.Read(c, r, l);
        if (x.符号类别 == 0) continue;
        std::string d = std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(l) + ":";
        for (int v : {int(x.符号类别), int(x.yingl), int(x.音符头), int(x.升降记号), int(x.增减时线), int(x.高低音点),
                      int(x.共组合标), int(x.共颠倒标), int(x.附点音符), int(x.共旋律号)})
          d += std::to_string(v) + " ";
        out.push_back(d + x.文本串.str());
      }
  return out;
}

// Notes at the edges of the lines (the first note column and the last one
// before the closing bar lines of the last column, the top and the bottom
// of the staff, the first line and a lower one) with sharps, flats (each
// clicked on its note or left of it) and a dot. Undoing every entry gives
// back the score as it was, redoing gives the entries back, and saving and
// opening through the menu gives them back again, with the bar lines of the
// last column.
TEST_F(MouseEntryTest, SymbolsAtTheLinesEdgesComeBackFromUndoAndFromTheFile) {
  const int first = FirstNoteColumn, last = ColumnsPerRow - 2;
  ASSERT_NE(Cell(last + 1, 45, 0).符号类别, 0);  // the closing bar line
  struct Entry {
    const char* tool;
    int column, row, line;
  } entries[] = {
      {"a-3", first, 17, 0}, {"a45", first, 17, 0}, {"a-3", last, 29, 0}, {"a46", last - 1, 29, 0},
      {"a-3", first, 29, 5}, {"a46", first, 29, 5}, {"a-3", last, 17, 5}, {"a45", last - 1, 17, 5},
      {"a15", last, 17, 5},
  };
  // The score before each entry and after the last.
  std::vector<std::vector<std::string>> states{GridDump()};
  for (const Entry& e : entries) {
    Press(e.tool);
    Click(e.column, e.row, e.line);
    states.push_back(GridDump());
  }
  for (int c : {first, last})
    for (int l : {0, 5}) {
      const int row = (c == first) == (l == 0) ? 17 : 29;
      EXPECT_EQ(Cell(c, row, l).符号类别, 5) << c << " " << l;
      EXPECT_EQ(Cell(c, row, l).升降记号, row == 17 ? 1 : -1) << c << " " << l;
    }
  EXPECT_EQ(Cell(last, 17, 5).附点音符, 1);
  const std::vector<std::string> enteredCells = GridDump(false);

  for (size_t i = std::size(entries); i >= 1; --i) {
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(GridDump(), states[i - 1]) << "undoing " << entries[i - 1].tool << " at " << entries[i - 1].column;
  }
  for (size_t i = 1; i <= std::size(entries); ++i) {
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(GridDump(), states[i]) << "redoing " << entries[i - 1].tool << " at " << entries[i - 1].column;
  }

  const std::string path = TestFolder() + "edges.mus";
  ScoreTitle = "边缘";
  Dialogs().answers = {path};
  w->MenuAction("CXWJ")->trigger();
  ASSERT_EQ(Sz(kScoreModified), 0);
  QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_NE(GridDump(false), enteredCells);
  Dialogs().answers = {path};
  w->MenuAction("m12")->trigger();
  EXPECT_EQ(GridDump(false), enteredCells);
}

TEST_F(MouseEntryTest, InsertModeOpensAGapAndEntersInIt) {
  Click(10, 21, 1);
  Click(11, 23, 1);
  Sz(kInsertDeleteAmount) = 1;
  Press("a57");
  Press("a-2");
  Click(10, 25, 1);
  EXPECT_EQ(Cell(10, 25, 1).符号类别, 5);
  EXPECT_EQ(Cell(10, 25, 1).增减时线, 6);
  EXPECT_EQ(Cell(11, 21, 1).符号类别, 5);
  EXPECT_EQ(Cell(12, 23, 1).符号类别, 5);
  EXPECT_EQ(Sz(kInsertMode), 1);
  Press("a53");
  EXPECT_EQ(Cell(10, 25, 1).符号类别, 0);
  EXPECT_EQ(Cell(11, 21, 1).符号类别, 5);
  Press("a53");
  EXPECT_EQ(Cell(10, 21, 1).符号类别, 5);
  EXPECT_EQ(Cell(11, 23, 1).符号类别, 5);
  EXPECT_EQ(Cell(12, 23, 1).符号类别, 0);
}

// A column inserted in all voices moves every later cell of the score on;
// its undo step keeps one record per moved column (and the line starts of
// the lines it adds), and taking it back (and
// doing it again) leaves the score exactly as it was, as its saved file
// shows byte for byte: texts, beam shifts and cross-line marks included.
TEST_F(MouseEntryTest, AColumnInsertedInAllVoicesIsUndoneAndRedoneByteForByte) {
  Sz(451) = 4;
  GrowScoreLines(11);
  for (int line = 0; line <= 11; ++line) {
    for (int c = FirstNoteColumn; c < ColumnsPerRow; c += line % 3 + 1) {
      if (Cells.Read(c, 45, line).符号类别 != 0) continue;
      const int row = 17 + (c * 5 + line) % 13;
      ScoreCell& note = Cells(c, row, line);
      note.符号类别 = 5;
      note.音符头 = 1;
      note.增减时线 = static_cast<uint8_t>(c % 4 == 0 ? 24 : 12);
      note.共旋律号 = static_cast<uint8_t>(line % 2);
      note.附点音符 = static_cast<uint8_t>(c % 7 == 0);
      note.升降记号 = static_cast<int16_t>(c % 5 == 0 ? -1 : 0);
      note.BeamShift = static_cast<int16_t>(c % 3);
      note.CrossLineMark = static_cast<uint8_t>(c % 11 == 0 ? 101 : 0);
      if (c % 9 == 0) note.文本串 = "~圆滑头~0001~U~+5.95~0.38~+0.33~0.38";
      Cells(c, 46, line).符号类别 += 1;
    }
    LineTexts(line) = "一二三 la";
  }
  RedrawWholePage();
  const std::string folder = TestFolder();
  auto saved = [&](const char* name) {
    WriteTestScore(folder + name, "column");
    QFile f(QString::fromStdString(folder + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
  };
  const QByteArray before = saved("before.mus");
  const int noteRow = 17 + (21 * 5) % 13;
  ASSERT_EQ(Cells.Read(21, noteRow, 0).符号类别, 5);

  Sz(kInsertDeleteAmount) = 1;
  Press("a27");
  Click(21, 23, 0);
  EXPECT_EQ(Cells.Read(21, noteRow, 0).符号类别, 0);
  EXPECT_EQ(Cells.Read(22, noteRow, 0).符号类别, 5);  // moved on by one column
  const QByteArray inserted = saved("inserted.mus");
  EXPECT_NE(inserted, before);
  const Ctrlz& step = *UndoRing[static_cast<size_t>(Sz(kUndoIndex))];
  EXPECT_GT(step.count, 0);
  for (int i = 1; i <= step.count; ++i) {
    const UndoRecord r = step.Record(i);
    // Besides the moves, the lines the insert added to the score keep their
    // line starts (and the counts of their first column) with the step.
    const bool addedLineStart = r.Column == FirstColumn && r.Line > 11 && (r.Row == 5 || r.Row == 46);
    EXPECT_TRUE(r.IsColumnMove || addedLineStart) << i;
  }

  Press("a53");
  EXPECT_EQ(saved("undone.mus"), before);
  Press("a54");
  EXPECT_EQ(saved("redone.mus"), inserted);
  Press("a53");
  EXPECT_EQ(saved("undone_again.mus"), before);
}

TEST_F(MouseEntryTest, ABlockCopiedByTwoCornersPastesWhereClicked) {
  Click(10, 21, 1);
  Click(12, 23, 1);
  Press("a26");
  Click(12, 23, 1);  // the later corner first
  EXPECT_EQ(Sz(kBlockMarked), 1);
  Click(10, 21, 1);
  EXPECT_EQ(Sz(213), 10);
  EXPECT_EQ(Sz(203), 12);
  // A one-voice block pastes into one voice only.
  EXPECT_TRUE(w->ButtonAction("a50")->isEnabled());
  EXPECT_FALSE(w->ButtonAction("a49")->isEnabled());
  EXPECT_FALSE(w->ButtonAction("a26")->isChecked());
  EXPECT_TRUE(w->ButtonAction("a-3")->isChecked());
  Press("a50");
  Click(30, 21, 1);
  EXPECT_EQ(Cell(30, 21, 1).符号类别, 5);
  EXPECT_EQ(Cell(32, 23, 1).符号类别, 5);
  EXPECT_EQ(Sz(kPasteMode), 0);
  EXPECT_FALSE(w->ButtonAction("a50")->isChecked());
  Press("a53");
  EXPECT_EQ(Cell(30, 21, 1).符号类别, 0);

  // An all-voice block copied with another number of staves is refused.
  Press("a25");
  Click(10, 21, 1);
  Click(12, 23, 1);
  ASSERT_TRUE(w->ButtonAction("a49")->isEnabled());
  Sz(451) = 2;
  Press("a49");
  Click(40, 21, 1);
  EXPECT_EQ(Cell(40, 21, 1).符号类别, 0);
  EXPECT_EQ(Sz(kPasteMode), 0);
  EXPECT_FALSE(w->ButtonAction("a49")->isChecked());
}

// A paste into all voices moves the rest of the score on, the bar lines of
// the last line too, and so adds a line. Its undo takes that line back with
// the cells (the score's file before the paste and after the undo are the
// same bytes, the status bar counts the lines it counted), and its redo
// brings the line back.
TEST_F(MouseEntryTest, APasteThatAddsALineTakesItBackOnUndo) {
  Click(10, 21, 0);
  Click(12, 23, 0);
  const std::string folder = TestFolder();
  auto saved = [&](const char* name) {
    WriteTestScore(folder + name, "paste");
    QFile f(QString::fromStdString(folder + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
  };
  auto linesShown = [&] { return w->StatusPanel(6)->text().toStdString(); };
  const Single last = Sz(kLastLineIndex);
  const std::string shown = linesShown();
  ASSERT_EQ(shown, "共 " + std::to_string(static_cast<int>(last) + 1) + "行");
  Press("a25");
  Click(10, 21, 0);
  Click(12, 23, 0);
  const QByteArray before = saved("before.mus");

  Press("a49");
  Click(30, 21, 0);
  ASSERT_EQ(Cell(30, 21, 0).符号类别, 5);
  const Single grown = Sz(kLastLineIndex);
  ASSERT_GT(grown, last);
  EXPECT_NE(linesShown(), shown);
  const QByteArray pasted = saved("pasted.mus");

  Press("a53");
  EXPECT_EQ(Sz(kLastLineIndex), last);
  EXPECT_EQ(linesShown(), shown);
  EXPECT_EQ(saved("undone.mus"), before);
  Press("a54");
  EXPECT_EQ(Sz(kLastLineIndex), grown);
  EXPECT_EQ(saved("redone.mus"), pasted);
  Press("a53");
  EXPECT_EQ(saved("undone_again.mus"), before);
}

TEST_F(MouseEntryTest, ThirtyOneClicksThirtyUndosAndNoRedoAfterANewClick) {
  // Thirty-one note columns of line 1, past the bar line of column 20.
  for (int i = 0; i < 31; ++i) Click(FirstNoteColumn + 1 + i + (i >= 16 ? 1 : 0), 21, 1);
  int restored = 0;
  for (int i = 0; i < 31; ++i) {
    const bool enabled = w->ButtonAction("a53")->isEnabled();
    Press("a53");
    restored += enabled;
  }
  EXPECT_EQ(restored, 30);
  EXPECT_EQ(Cell(FirstNoteColumn + 1, 21, 1).符号类别, 5);  // the first click stays
  EXPECT_EQ(Cell(FirstNoteColumn + 2, 21, 1).符号类别, 0);

  Press("a54");
  Press("a54");
  Press("a53");
  Press("a53");
  Click(40, 25, 2);
  EXPECT_FALSE(w->ButtonAction("a54")->isEnabled());
  EXPECT_FALSE(w->MenuAction("redofh")->isEnabled());
  Press("a54");
  EXPECT_EQ(Cell(FirstNoteColumn + 2, 21, 1).符号类别, 0);
}

// The fields of a free text's cell text, split at every "~".
std::vector<std::string> Fields(const std::string& cellText) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = cellText.find('~', start)) != std::string::npos; start = at + 1)
    out.push_back(cellText.substr(start, at - start));
  return out;
}

// Clicks the toolbar button of the key, wherever its toolbar lies.
void ClickToolButton(MainWindow& w, const std::string& key) {
  QAction* action = w.ButtonAction(key);
  ASSERT_NE(action, nullptr) << key;
  for (QToolBar* bar : w.findChildren<QToolBar*>())
    if (QWidget* button = bar->widgetForAction(action)) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button for " << key;
}

// A script for the text dialog: checks what its box shows, replaces it with
// typed keys and presses "确  定".
std::function<void(QDialog&)> TypeText(std::string expectShown, QString typed) {
  return [expectShown, typed](QDialog& d) {
    auto* box = d.findChild<QPlainTextEdit*>("Text1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText().toStdString(), expectShown);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    for (QChar ch : typed) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &press);
    }
    auto* ok = d.findChild<QPushButton*>("Command1");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
  };
}

TEST_F(MouseEntryTest, TheTextToolShowsTheClickedTextAndKeepsATypedTildeInsideItsField) {
  const std::string path = TestFolder() + "text.mus";
  ClickToolButton(*w, "a76");
  ASSERT_EQ(CurrentTool, 976);
  QueueDialogScript(TypeText("", "a~b"));
  Click(22, 15, 0);
  QueueDialogScript(TypeText("a~b", "旁"));
  Click(30, 15, 0);
  ASSERT_EQ(Fields(Cell(30, 15, 0).文本串).size(), 5u);

  // The box holds "旁" now; a click on the first text shows that one again,
  // decoded, and the answer replaces it.
  QueueDialogScript(TypeText("a~b", "c~d~"));
  Click(22, 15, 0);
  EXPECT_EQ(Cell(22, 15, 0).符号类别, 90);
  EXPECT_EQ(Cell(22, 46, 0).符号类别, 1);  // replaced, not counted twice
  EXPECT_EQ(FreeTextShown(Cell(22, 15, 0).文本串), "c~d~");

  CurrentPath = path;
  ClickToolButton(*w, "a1");
  ASSERT_EQ(Sz(793), 0);
  Cells(22, 15, 0).文本串.clear();
  Dialogs().answers = {path};
  ClickToolButton(*w, "a2");
  ASSERT_EQ(CurrentPath, path);
  const std::vector<std::string> fields = Fields(Cell(22, 15, 0).文本串);
  ASSERT_EQ(fields.size(), 5u) << Cell(22, 15, 0).文本串;
  EXPECT_EQ(DecodeFreeTextField(fields[0]), "c~d~");
  EXPECT_EQ(fields[1], TextFont);
  EXPECT_EQ(fields[2], "False");
  EXPECT_EQ(fields[3], "False");
  EXPECT_EQ(FreeTextShown(Cell(30, 15, 0).文本串), "旁");
  EXPECT_EQ(DialogsRun(), (std::vector<std::string>{"向导", "Form10", "Form10", "Form10"}));
}

}  // namespace
