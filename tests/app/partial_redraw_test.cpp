// A redraw of the columns around one column, on the editor's page picture as
// main starts it: it leaves the page exactly as a whole redraw would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QScrollBar>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app_test_state.h"
#include "dialog_controls.h"
#include "dialogs/dialog_windows.h"
#include "dialogs/print_windows.h"
#include "editor_fixture.h"
#include "engraving/redraw_score.h"
#include "model/arc_labels.h"
#include "model/bar_numbers.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/surfaces.h"
#include "drawing/pass_cell.h"
#include "editing/entry_cursor.h"
#include "editing/tool_state.h"
#include "mainwindow/window_controls.h"
#include "midiin/midi_input.h"
#include "notation/bar_lines.h"
#include "notation/chord_signs.h"
#include "platform/user_paths.h"
#include "page_input_fixture.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"

namespace {

void Put(int column, int row, int line, int code) {
  ScoreCell& cell = Cells(column, row, line);
  if (cell.符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
  cell.符号类别 = static_cast<int16_t>(code);
}

// Empties the cell, as a deletion does.
void Take(int column, int row, int line) {
  ScoreCell& cell = Cells(column, row, line);
  if (cell.符号类别 != 0) Cells(column, 46, line).符号类别 -= 1;
  cell.符号类别 = 0;
  cell.文本串.clear();
}

void Note(int column, int row, int line) {
  Put(column, row, line, 5);
  ScoreCell& cell = Cells(column, row, line);
  cell.音符头 = 1;
  cell.增减时线 = 48;
}

// Notes, bar lines and a lyric line with wide and narrow characters on the
// first lines of the page.
void FillPage() {
  for (int line = 0; line <= 3; ++line) {
    for (int c = FirstNoteColumn; c < ColumnsPerRow; c += 3) Note(c, 17 + (c + line) % 9, line);
    for (int c = FirstNoteColumn + 11; c < ColumnsPerRow; c += 12) Put(c, 45, line, 4);
    LineTexts(line) = "一二三四五六七八九十 la la 十九八七六五四三二一";
  }
}

// Pixels where two pictures differ, and the leftmost and rightmost of them.
struct Difference {
  int count = 0, left = 1 << 30, right = -1;
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  EXPECT_EQ(a.size(), b.size());
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++d.count;
        d.left = std::min(d.left, x);
        d.right = std::max(d.right, x);
      }
  return d;
}

// The page the redraws left on the window (taken before anything else is
// drawn) against the one a whole redraw draws now: the same pixel for
// pixel, and, where `before` is given, another than that one.
void ExpectTheWholeRedrawsPage(const QImage* before = nullptr) {
  const QImage partial = MainPicture.Image().copy();
  RedrawWholePage();
  if (before != nullptr) EXPECT_GT(Compare(*before, MainPicture.Image()).count, 0);
  const Difference d = Compare(partial, MainPicture.Image());
  EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
}

// Four voices of eighths beamed in fours through ledger lines above and
// below the staff, in two-voice chords now and then, a lyric syllable under
// every note, bar lines after every eight.
void MusicPage() {
  Sz(451) = 4;
  for (int line = 0; line <= 7; ++line) {
    std::string lyric;
    for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
      const int k = (c - FirstNoteColumn) % 9;
      if (k == 8) {
        Put(c, 45, line, 4);
        lyric += "  ";
        continue;
      }
      auto rowAt = [line](int column) {
        const int step = (column * 5 + line * 3) % 46;
        return 12 + (step < 23 ? step : 45 - step);
      };
      const int row = rowAt(c);
      Note(c, row, line);
      ScoreCell& n = Cells(c, row, line);
      n.增减时线 = 24;
      n.共组合标 = static_cast<uint8_t>(k % 4 == 0 ? 1 : k % 4 == 3 ? 3 : 2);
      n.共颠倒标 = rowAt(c - k % 4) < 23 ? 1 : 0;
      if (c % 5 == 0) {
        Note(c, row + 1, line);  // a second
        Cells(c, row + 1, line).增减时线 = 24;
        Cells(c, row + 1, line).共组合标 = n.共组合标;
        Cells(c, row + 1, line).共颠倒标 = n.共颠倒标;
      }
      lyric += (line + c) % 3 == 0 ? "la" : "啊";
    }
    LineTexts(line) = lyric;
  }
}

// Marks of every kind beside notes and digits: accidentals, single and
// double dots, rests, unbeamed notes with flags, chords, a slur, a tie and
// a tuplet by their labels, repeat signs, free signs, digits with octave
// dots, underlines and dashes, text and palette marks, old-style spans.
void MarksPage() {
  auto note = [](int c, int r, int line, int value) -> ScoreCell& {
    Note(c, r, line);
    ScoreCell& n = Cells(c, r, line);
    n.增减时线 = static_cast<uint8_t>(value);
    return n;
  };
  for (int line = 0; line <= 5; line += 2) {
    note(4, 20, line, 12).升降记号 = 1;
    note(6, 25, line, 24).附点音符 = 1;
    note(8, 18, line, 48).附点音符 = 2;
    note(10, 26, line, 6).升降记号 = -1;
    note(10, 27, line, 6);
    note(12, 23, line, 12).音符头 = 2;  // a rest
    note(14, 14, line, 3);
    note(16, 33, line, 96);
    note(18, 21, line, 12).文本串 = WriteArcLabel(kSlurStartMark, 1, "U", 5.95, 0.38, 0.33, 0.38);
    note(24, 22, line, 12).文本串 = WriteArcLabel(kSlurEndMark, 1, "U", 5.95, 0.38, 0.33, 0.38);
    note(26, 24, line, 12).文本串 = WriteArcLabel(kTieStartMark, 2, "D");
    note(28, 24, line, 12).文本串 = WriteArcLabel(kTieEndMark, 2, "D");
    note(30, 20, line, 24).文本串 = WriteArcLabel(kTupletStartMark, 3);
    note(32, 21, line, 24);
    note(34, 22, line, 24).文本串 = WriteArcLabel(kTupletEndMark, 3);
    Put(36, 45, line, 241 + line % 11);
    Put(38, 22, line, 8);
    Put(40, 24, line, 13);
    Put(42, 11, line, 100);
    Put(44, 11, line, 90);
    Cells(44, 11, line).文本串 = "f~宋体~False~False~12~";
    Put(46, 30, line, 127);
    Put(50, 30, line, 127);
    Put(48, 20, line, 1016);
    Put(52, 40, line, 34);
    Put(55, 40, line, 35);
  }
  for (int line = 1; line <= 5; line += 2) {
    for (int c = FirstNoteColumn + 1; c < ColumnsPerRow; c += 3) {
      Put(c, 23, line, c % 4 == 0 ? 2 : 1);
      Cells(c, 23, line).音符头 = static_cast<uint8_t>(1 << (c % 7));
      Cells(c, 23, line).升降记号 = static_cast<int16_t>(c % 5 == 0 ? 1 : 0);
      Cells(c, 23, line).附点音符 = static_cast<uint8_t>(c % 7 == 0);
      Put(c, c % 2 ? 22 : 28, line, c % 2 ? 60 : 61);
      Put(c, 24, line, c % 11 == 0 ? 68 : 64 + c % 3);
    }
    // The last digit of each line leaves a cursor sprite of its own.
    Cells(55, 23, line).音符头 = 1;
  }
}

// A page with cells that draw with what the cell before them left (code
// 20): it is drawn whole even in a band.
void LeftOverPage() {
  FillPage();
  for (int line = 0; line <= 3; ++line) Put(13, 23, line, 20);
}

// Small notes of voice 3 among the page's notes: whole, half, quarter and
// flagged notes (the slash on the head or on the stem), on ledger lines,
// a chord of two, and one in a column of the page's notes.
void SmallNotesPage() {
  FillPage();
  const int values[] = {192, 96, 48, 24, 12};
  for (int line = 0; line <= 3; ++line) {
    int k = line;
    for (int c = FirstNoteColumn + 1; c < ColumnsPerRow; c += 4, ++k) {
      const int row = 10 + (c * 7 + line * 5) % 30;
      Note(c, row, line);
      Cells(c, row, line).共旋律号 = 3;
      Cells(c, row, line).增减时线 = static_cast<uint8_t>(values[k % 5]);
      if (k % 3 == 0 && row + 2 <= 40) {
        Note(c, row + 2, line);
        Cells(c, row + 2, line).共旋律号 = 3;
        Cells(c, row + 2, line).增减时线 = Cells(c, row, line).增减时线;
      }
    }
    Note(FirstNoteColumn + 9, 12, line);
    Cells(FirstNoteColumn + 9, 12, line).共旋律号 = 3;
  }
}

// Lyrics in a larger bold font, of the widest characters: their ink comes
// closest to the band from the columns beside it.
void WideLyricPage() {
  FillPage();
  TextStyles.Entry[2] = {TextStyles.Entry[2].Name, 16, 1};
  for (int line = 0; line <= 3; ++line) LineTexts(line) = "WWMM@@ ＷＭ—— 鬱鬱 W@W@ 一 _j_f ＠＠Ｗ";
}

// Line starts of every clef with key signatures of up to seven sharps and
// flats, before the notes of the first page.
void KeysPage() {
  FillPage();
  const int clefs[] = {0, 1, 2, 4, 5, 0, 2, 1};
  const int keys[] = {3, -2, 7, -7, 1, -5, 4, -1};
  for (int line = 0; line <= 7; ++line) {
    Put(FirstColumn, 5, line, 19);
    Cells(FirstColumn, 5, line).音符头 = static_cast<uint8_t>(clefs[line]);
    Cells(FirstColumn, 5, line).升降记号 = static_cast<int16_t>(keys[line]);
  }
}

// The page full of music with arcs over its beamed groups: in each bar a
// slur over the first group, a tuplet over three notes of the second and a
// tie between its last two notes.
void BeamedArcsPage() {
  MusicPage();
  auto top = [](int column, int line) {
    for (int r = -3; r <= 44; ++r)
      if (Cells.Read(column, r, line).符号类别 == 5) return r;
    return -100;
  };
  auto label = [&](int column, int line, const std::string& text) {
    const int r = top(column, line);
    if (r != -100) Cells(column, r, line).文本串 = Cells.Read(column, r, line).文本串.str() + text;
  };
  int id = 1;
  for (int line = 0; line <= 7; ++line)
    for (int c = FirstNoteColumn; c + 7 < ColumnsPerRow; c += 9, id += 3) {
      label(c, line, WriteArcLabel(kSlurStartMark, id, "U", 5.95, 0.38, 0.33, 0.38));
      label(c + 3, line, WriteArcLabel(kSlurEndMark, id, "U", 5.95, 0.38, 0.33, 0.38));
      label(c + 4, line, WriteArcLabel(kTupletStartMark, id + 1));
      label(c + 6, line, WriteArcLabel(kTupletEndMark, id + 1));
      label(c + 6, line, WriteArcLabel(kTieStartMark, id + 2, "D"));
      label(c + 7, line, WriteArcLabel(kTieEndMark, id + 2, "D"));
    }
  // As a score holding these labels keeps its arc IDs (a loaded one, or one
  // whose arcs were drawn with their tools).
  ArcIdCounter = id;
}

// Every stored cell with its place, all its fields.
std::vector<std::string> GridPicture() {
  std::vector<std::string> cells;
  for (const GridPlace& at : std::as_const(Cells).Occupied(0, 12, Cells.ColumnLo(), Cells.ColumnHi())) {
    const ScoreCell& c = at.Cell;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%d,%d,%d:%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%g,%d,%d,%d,%d", at.Column, at.Row, at.Line,
                  c.符号类别, c.音符头, c.升降记号, c.增减时线, c.附点音符, c.高低音点, c.共组合标, c.共颠倒标, c.共旋律号,
                  c.yingl, c.BeamShift, c.Duration, c.MidiKey, c.Velocity, c.SoundLength, c.CrossLineMark);
    cells.push_back(std::string(buf) + c.文本串.str());
  }
  return cells;
}

// The bar cells' numbers, line by line.
std::vector<float> BarNumbers() {
  std::vector<float> numbers;
  for (int line = 0; line <= Cells.LineHi(); ++line)
    for (int c = FirstColumn; c < ColumnsPerRow; ++c)
      if (Cells.Read(c, kBarRow, line).符号类别 == 4) numbers.push_back(Cells.Read(c, kBarRow, line).Duration);
  return numbers;
}

// The lines the page has not shown yet: they have no system start.
int LinesNotShown() {
  int n = 0;
  for (int line = 0; line <= static_cast<int>(Sz(kLastLineIndex)); ++line)
    n += Cells.Read(FirstColumn - 1, kBarRow, line).符号类别 != 252;
  return n;
}

class PartialRedrawTest : public EditorTest {};

// On pages of every kind, a redraw of any one column renews its band exactly
// as the whole redraw drew it, and leaves the score and the cursor sprite as
// the whole redraw leaves them.
TEST_F(PartialRedrawTest, EveryColumnRedrawLeavesTheWholeRedrawsPictureAndScore) {
  const std::pair<const char*, void (*)()> pages[] = {
      {"notes and lyrics", FillPage},
      {"beamed music in four voices", MusicPage},
      {"marks of every kind", MarksPage},
      {"cells that draw with what was left", LeftOverPage},
      {"small notes of voice 3", SmallNotesPage},
      {"wide lyric characters", WideLyricPage},
      {"clefs and key signatures", KeysPage},
  };
  for (const auto& [name, fill] : pages) {
    SCOPED_TRACE(name);
    Start();
    ASSERT_EQ(MainSurface, &MainPicture);
    fill();
    RedrawWholePage();
    RedrawWholePage();
    const QImage whole = MainPicture.Image().copy();
    const std::vector<std::string> score = GridPicture();
    const CursorSpriteRecord sprite = CursorSprite;
    for (int c = FirstColumn - 2; c <= ColumnsPerRow; ++c) {
      RedrawScore(0, 0, 0, c);
      const Difference d = Compare(MainPicture.Image(), whole);
      EXPECT_EQ(d.count, 0) << "column " << c << ": between x " << d.left << " and " << d.right;
      EXPECT_TRUE(GridPicture() == score) << "column " << c;
      EXPECT_EQ(CursorSprite.OffsetX, sprite.OffsetX) << "column " << c;
      EXPECT_EQ(CursorSprite.OffsetY, sprite.OffsetY) << "column " << c;
      EXPECT_EQ(CursorSprite.SourceX, sprite.SourceX) << "column " << c;
      EXPECT_EQ(CursorSprite.SourceY, sprite.SourceY) << "column " << c;
      if (d.count != 0) break;
    }
    CloseEditor();
    ResetAppState();
  }
}

TEST_F(PartialRedrawTest, TwentyColumnRedrawsLeaveTheWholeRedrawsPicture) {
  // The page of the first tests, and a page full of music.
  for (void (*fill)() : {FillPage, MusicPage}) {
    Start();
    ASSERT_EQ(MainSurface, &MainPicture);
    fill();
    RedrawWholePage();
    const QImage whole = MainPicture.Image().copy();
    for (int c : {3, 4, 5, 9, 10, 14, 17, 20, 21, 22, 26, 29, 30, 33, 38, 41, 47, 52, 55, 56}) RedrawScore(0, 0, 0, c);
    const Difference d = Compare(MainPicture.Image(), whole);
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
    CloseEditor();
    ResetAppState();
  }
}

TEST_F(PartialRedrawTest, ColumnRedrawShowsTheChangesAroundItsColumnAlone) {
  Start();
  FillPage();
  RedrawWholePage();
  // Two notes added far apart: a redraw at the first shows it and leaves the
  // second unseen, a redraw at the second completes the page.
  Note(20, 30, 0);
  Note(44, 30, 1);
  RedrawScore(0, 0, 0, 20);
  const QImage partial = MainPicture.Image().copy();
  RedrawScore(0, 0, 0, 44);
  const QImage both = MainPicture.Image().copy();
  RedrawWholePage();
  const QImage whole = MainPicture.Image().copy();
  const Difference d = Compare(partial, whole);
  EXPECT_GT(d.count, 0);
  EXPECT_GE(d.left, (XFromColumn(43, 1) - ColumnWidth(1) / 2) / 15.0);
  EXPECT_LE(d.right, (XFromColumn(45, 1) + ColumnWidth(1) / 2) / 15.0);
  EXPECT_EQ(Compare(both, whole).count, 0);

  // A note taken away is gone after the redraw of its column.
  Cells(20, 30, 0).符号类别 = 0;
  Cells(20, 46, 0).符号类别 -= 1;
  RedrawScore(0, 0, 0, 20);
  const QImage removed = MainPicture.Image().copy();
  RedrawWholePage();
  EXPECT_EQ(Compare(removed, MainPicture.Image()).count, 0);
  EXPECT_GT(Compare(removed, whole).count, 0);
}

// An edit that changes the room between lines (a low note under a verse,
// high notes under the verse of the line above, and each taken away again)
// moves the lines below it: the redraw of its columns draws the whole page,
// as a whole redraw does, and the lines stand where that one puts them.
TEST_F(PartialRedrawTest, AnEditThatMovesTheLinesBelowRedrawsTheWholePage) {
  Start();
  FillPage();
  RedrawWholePage();
  const double plain = YFromRowLine(23, 2);
  const struct {
    int column, row, line;
    bool moves;
  } edits[] = {{20, 35, 0, true}, {20, 35, 0, false}, {32, 9, 2, true}, {32, 9, 2, false}};
  for (const auto& e : edits) {
    SCOPED_TRACE(std::to_string(e.row) + (e.moves ? " added" : " taken away"));
    if (e.moves) {
      Note(e.column, e.row, e.line);
    } else {
      Cells(e.column, e.row, e.line).符号类别 = 0;
      Cells(e.column, 46, e.line).符号类别 -= 1;
    }
    RedrawScore(0, 0, 0, e.column);
    const QImage partial = MainPicture.Image().copy();
    const double moved = YFromRowLine(23, 2);
    RedrawWholePage();
    EXPECT_EQ(YFromRowLine(23, 2), moved);
    if (e.moves) EXPECT_GT(moved, plain);
    else EXPECT_EQ(moved, plain);
    const Difference d = Compare(partial, MainPicture.Image());
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
  }
}

// The room between lines follows each change it is worked out from, not
// only the notes: verses added under a line, their size, how far they hang
// and the spacing of the lines. A redraw of a few columns after each change
// (and after it is taken back) draws the page a whole redraw draws, with the
// lines below standing where that one puts them.
TEST_F(PartialRedrawTest, TheRoomFollowsTheVersesAndTheSettingsAsWellAsTheNotes) {
  Start();
  FillPage();
  RedrawWholePage();
  const double plain = YFromRowLine(23, 2);
  const std::string lyric = LineTexts(1);
  const TextStyle verse = TextStyles.Entry[2];
  const Single down = Sz(kLyricDown);
  const int32_t spacing = LineSpacing;
  const struct {
    const char* name;
    void (*change)();
  } changes[] = {
      {"three more verses", [] { LineTexts(1) += "\r\n一二三四五\r\n六七八九十\r\n十九八七六"; }},
      {"verses twice the size", [] { TextStyles.Entry[2].Size *= 2; }},
      {"verses hung lower", [] { Sz(kLyricDown) += 900; }},
      {"lines further apart", [] {
         LineSpacing += 600;
         ComputeLineHeights();
       }},
  };
  for (const auto& c : changes) {
    for (const bool taken : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (taken ? " taken back" : ""));
      if (!taken) {
        c.change();
      } else {
        LineTexts(1) = lyric;
        TextStyles.Entry[2] = verse;
        Sz(kLyricDown) = down;
        LineSpacing = spacing;
        ComputeLineHeights();
      }
      RedrawScore(0, 0, 0, FirstNoteColumn + 4);
      const QImage partial = MainPicture.Image().copy();
      const double moved = YFromRowLine(23, 2);
      RedrawWholePage();
      EXPECT_EQ(YFromRowLine(23, 2), moved);
      if (taken) EXPECT_EQ(moved, plain);
      else EXPECT_NE(moved, plain);
      const Difference d = Compare(partial, MainPicture.Image());
      EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
    }
  }
}

// A voice set to drums or back in the voice settings draws its line starts
// with the percussion clef and no key signature, or with its own clef and
// key again: the room after the systems' headers, and the page redrawn as
// the dialog hands back, are the ones drawn with nothing kept.
TEST_F(PartialRedrawTest, TheRoomFollowsAVoiceSetToDrumsOrBackInTheVoiceSettings) {
  for (const bool drumsBefore : {false, true}) {
    SCOPED_TRACE(drumsBefore ? "drums set back to an instrument" : "an instrument set to drums");
    MainWindow& w = Start();
    Boxes().answers = {kYes};
    w.MenuAction("DSBECZ")->trigger();
    QWidget* dialog = PlaybackSettingsWindow();
    ASSERT_NE(dialog, nullptr);
    Click(*dialog, "Command1");
    ASSERT_EQ(Sz(kVoices), 2);
    // Notes from the first column on; seven sharps on the first voice's
    // staves, none on the second's.
    FillPage();
    for (int line = 0; line <= 3; ++line) {
      Put(FirstColumn, kLineStartRow, line, 19);
      Cells(FirstColumn, kLineStartRow, line).音符头 = 0;
      Cells(FirstColumn, kLineStartRow, line).升降记号 = static_cast<int16_t>(line % 2 == 0 ? 7 : 0);
      for (int r = 17; r <= 25; ++r)
        if (Cells.Read(FirstNoteColumn, r, line).符号类别 != 0) Take(FirstNoteColumn, r, line);
      for (int r : {17, 19, 21, 23}) {
        Note(FirstNoteColumn, r, line);
        Cells(FirstNoteColumn, r, line).升降记号 = 1;
      }
    }
    // The first system's metre stands after its header: its lines start
    // with rests.
    for (int line = 0; line <= 1; ++line)
      for (int c = FirstNoteColumn; c < FirstNoteColumn + 6; ++c)
        for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r)
          if (Cells.Read(c, r, line).符号类别 != 0) Take(c, r, line);
    Sz(kDrumFlagBase) = drumsBefore ? 1 : 0;
    ChangeMarkTable(0).DrumFlag[0] = drumsBefore ? 1 : 0;
    RedrawWholePage();
    RedrawWholePage();
    const int32_t roomBefore = HeaderRoom;

    w.MenuAction("DSBECZ")->trigger();
    ASSERT_TRUE(dialog->isVisible());
    Click(*dialog, "SSPanel1(0)");
    Click(*dialog, "Command1");
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(Sz(kDrumFlagBase), drumsBefore ? 0 : 1);
    const QImage shown = MainPicture.Image().copy();
    const int32_t room = HeaderRoom;

    Cells = ScoreGrid(std::as_const(Cells));
    RedrawWholePage();
    EXPECT_EQ(room, HeaderRoom);
    // The key signature of the voice's staff is what the room was made for.
    if (drumsBefore) {
      EXPECT_GT(HeaderRoom, roomBefore);
    } else {
      EXPECT_LT(HeaderRoom, roomBefore);
    }
    const Difference d = Compare(shown, MainPicture.Image());
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
    CloseEditor();
    ResetAppState();
  }
}

// An edit of one note, as the keyboard-play and MIDI-key entries make it
// before they redraw the note's columns alone.
struct NoteEdit {
  const char* name;
  int line, column;
  int rows;     // the top note moves by this many rows (up when negative)
  int group;    // then takes this beam-group mark, or keeps its own (-1)
  bool remove;  // or the top note is taken away
};

// The column's top note, by row; -100 when the column has none.
int TopNote(int column, int line) {
  for (int r = -3; r <= 44; ++r)
    if (Cells.Read(column, r, line).符号类别 == 5) return r;
  return -100;
}

void Apply(const NoteEdit& e) {
  const int row = TopNote(e.column, e.line);
  ASSERT_NE(row, -100) << e.name;
  if (e.remove) {
    Cells(e.column, row, e.line).符号类别 = 0;
    Cells(e.column, row, e.line).文本串 = "";
    Cells(e.column, 46, e.line).符号类别 -= 1;
    return;
  }
  ScoreCell moved = Cells.Read(e.column, row, e.line);
  if (e.group >= 0) moved.共组合标 = static_cast<uint8_t>(e.group);
  if (e.rows != 0) {
    ASSERT_EQ(Cells.Read(e.column, row + e.rows, e.line).符号类别, 0) << e.name;
    Cells(e.column, row, e.line).符号类别 = 0;
    Cells(e.column, row, e.line).文本串 = "";
  }
  Cells(e.column, row + e.rows, e.line) = moved;
}

// On a 1400 x 1300 window holding the music page (its groups' bar lines
// joined through their staves where asked), drawn whole, makes the edits in
// turn, each followed by the redraw of its columns as the entries do; a
// single edit must change the page. The page the redraws leave is the one
// drawn with nothing kept (the score replaced by a copy of itself, as the
// file commands restore one), pixel for pixel.
void ExpectEditsRedrawnAsWithNothingKept(const std::vector<NoteEdit>& edits, bool joined) {
  StartEditor("");
  MainWindow* w = EditorWindow();
  ASSERT_NE(w, nullptr);
  w->resize(1400, 1300);
  QApplication::processEvents();
  ASSERT_EQ(MainSurface, &MainPicture);
  MusicPage();
  if (joined) {
    Sz(kJoinGroupBarLines) = 1;
    for (int v = 0; v < 4; ++v) Sz(kGroupKindBase + v) = 2;
  }
  RedrawWholePage();
  RedrawWholePage();
  const QImage before = MainPicture.Image().copy();
  for (const NoteEdit& e : edits) {
    SCOPED_TRACE(e.name);
    Apply(e);
    RedrawScore(0, 0, 0, e.column);
  }
  const QImage partial = MainPicture.Image().copy();
  if (edits.size() == 1) {
    EXPECT_GT(Compare(before, partial).count, 0);
  }
  Cells = ScoreGrid(std::as_const(Cells));
  RedrawWholePage();
  const Difference d = Compare(partial, MainPicture.Image());
  EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
  CloseEditor();
  ResetAppState();
}

// A note of a beamed group moved, regrouped or taken away, and the columns
// around it redrawn: the page is the whole redraw's, pixel for pixel (the
// group's old beam, its stems, and the arcs over it are renewed, wherever
// they reach).
TEST_F(PartialRedrawTest, AColumnRedrawAfterAnEditInABeamedGroupLeavesTheWholeRedrawsPicture) {
  const NoteEdit edits[] = {
      {"three rows down, line 2, column 9", 2, 9, 3, -1, false},
      {"three rows up, line 2, column 9", 2, 9, -3, -1, false},
      {"a group's first note", 0, 21, -5, -1, false},
      {"a group's last note", 1, 15, 4, -1, false},
      {"the top of a second", 3, 35, -2, -1, false},
      {"a middle note on another line", 5, 41, 6, -1, false},
      {"a group's last note written anew, ungrouped", 2, 24, 0, 0, false},
      {"a group's first note written anew, ungrouped", 5, 30, 0, 0, false},
      {"a group's last note taken away", 4, 42, 0, -1, true},
  };
  for (void (*fill)() : {MusicPage, BeamedArcsPage}) {
    for (const NoteEdit& e : edits) {
      SCOPED_TRACE(std::string(e.name) + (fill == MusicPage ? "" : ", arcs over the groups"));
      // A window tall enough for every line edited: the page's crowded lines
      // stand apart.
      Start().resize(1400, 1300);
      QApplication::processEvents();
      ASSERT_EQ(MainSurface, &MainPicture);
      fill();
      RedrawWholePage();
      const QImage before = MainPicture.Image().copy();
      ASSERT_LT(YFromRowLine(kBottomPitchRow, LineMapInverse(e.line)) / 15, MainPicture.Image().height());
      Apply(e);
      RedrawScore(0, 0, 0, e.column);
      ExpectTheWholeRedrawsPage(&before);
      CloseEditor();
      ResetAppState();
    }
  }
}

// What a pass keeps of a line's cells from one redraw to the next is worked
// out again once an edit writes to the line: where the piece ends on it
// (the bar lines after its final bar stand on no staff, and its staff lines
// end there), and whether it holds digits (its staff lines give way behind
// them). The notes page, its second line's notes ending four columns before
// a plain bar line, drawn whole twice; after each edit the page drawn whole
// is another than before, and the page drawn whole with nothing kept, pixel
// for pixel.
TEST_F(PartialRedrawTest, AWholeRedrawAfterAnEditRenewsWhatItKeptOfTheLinesCells) {
  static int kEnd;
  kEnd = FirstNoteColumn + 35;
  const struct {
    const char* name;
    void (*edit)();
  } edits[] = {
      {"a final bar closing the piece before that bar line", [] { Put(kEnd, kBarRow, 1, kFinalBarKind); }},
      {"a digit on a staff line",
       [] {
         Put(FirstNoteColumn + 1, 23, 2, 1);
         Cells(FirstNoteColumn + 1, 23, 2).音符头 = 1;
       }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    Start().resize(1400, 1000);
    QApplication::processEvents();
    ASSERT_EQ(MainSurface, &MainPicture);
    FillPage();
    for (int c = kEnd; c < ColumnsPerRow; ++c)
      for (int r = kTopPitchRow; r <= kBarRow; ++r)
        if (Cells.Read(c, r, 1).符号类别 != 0) Take(c, r, 1);
    Put(kEnd + 4, kBarRow, 1, 4);
    RedrawWholePage();
    RedrawWholePage();
    const QImage before = MainPicture.Image().copy();
    e.edit();
    RedrawWholePage();
    const QImage kept = MainPicture.Image().copy();
    Cells = ScoreGrid(std::as_const(Cells));
    RedrawWholePage();
    EXPECT_GT(Compare(before, MainPicture.Image()).count, 0);
    const Difference d = Compare(kept, MainPicture.Image());
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
    CloseEditor();
    ResetAppState();
    if (HasFatalFailure()) return;
  }
}

// The group marks of every note of the column of the line (a chord's notes
// share theirs).
void SetGroupMarks(int column, int line, int group) {
  for (int r = -3; r <= 44; ++r)
    if (Cells.Read(column, r, line).符号类别 == 5) Cells(column, r, line).共组合标 = static_cast<uint8_t>(group);
}

// On the music page, the third line's groups of its second bar stand apart:
// the first of four notes (columns 9 to 12 of the line's notes), two
// columns without notes, and the second of two. A column redraw plans the
// line and keeps what it read of it; then the two groups are joined into
// one (its last note and the next one's first made middle notes), and the
// columns around the first group's end redrawn: the page is the one the
// whole redraw with nothing kept leaves, pixel for pixel (the joined group
// reaches columns far from those redrawn).
TEST_F(PartialRedrawTest, GroupsJoinedAfterAColumnRedrawAreRenewedWhereTheJoinedGroupReaches) {
  constexpr int kLine = 2;
  Start().resize(1400, 1300);
  QApplication::processEvents();
  ASSERT_EQ(MainSurface, &MainPicture);
  MusicPage();
  for (const int column : {FirstNoteColumn + 13, FirstNoteColumn + 14})
    for (int r = -3; r <= 44; ++r)
      if (Cells.Read(column, r, kLine).符号类别 == 5) Take(column, r, kLine);
  SetGroupMarks(FirstNoteColumn + 15, kLine, 1);
  RedrawWholePage();
  RedrawScore(0, 0, 0, FirstNoteColumn + 12);
  const QImage before = MainPicture.Image().copy();
  SetGroupMarks(FirstNoteColumn + 12, kLine, 2);
  SetGroupMarks(FirstNoteColumn + 15, kLine, 2);
  RedrawScore(0, 0, 0, FirstNoteColumn + 12);
  Cells = ScoreGrid(std::as_const(Cells));
  ExpectTheWholeRedrawsPage(&before);
  CloseEditor();
  ResetAppState();
}

// Twenty edits, each followed by the redraw of its columns, leave the page
// of one whole redraw.
TEST_F(PartialRedrawTest, TwentyColumnRedrawsAfterEditsLeaveTheWholeRedrawsPicture) {
  for (void (*fill)() : {MusicPage, BeamedArcsPage}) {
    Start();
    fill();
    RedrawWholePage();
    int k = 0;
    for (int c : {3, 4, 5, 9, 10, 14, 17, 20, 21, 22, 26, 29, 30, 33, 38, 41, 47, 52, 55, 56}) {
      const int line = k % 8;
      const NoteEdit e{"edit", line, c, k % 3 == 0 ? -3 : 2, k % 5 == 4 ? 0 : -1, false};
      ++k;
      if (TopNote(c, line) == -100 || TopNote(c, line) + e.rows < -3) continue;
      if (Cells.Read(c, TopNote(c, line) + e.rows, line).符号类别 != 0) continue;
      Apply(e);
      RedrawScore(0, 0, 0, c);
    }
    ExpectTheWholeRedrawsPage();
    CloseEditor();
    ResetAppState();
  }
}

// What a redraw keeps from the passes before it (the reach of each line,
// kept column by column, the room after the systems' headers, the digests
// of the groups, what the verses clear) stands only while what it was
// worked out from does: after each edit and the redraw of its columns, the
// page is the one drawn with nothing kept (the score replaced by a copy of
// itself, as the file commands restore one), pixel for pixel.
TEST_F(PartialRedrawTest, AColumnRedrawAfterAnEditDrawsWhatARedrawWithNothingKeptDraws) {
  const NoteEdit edits[] = {
      {"a middle note moved far below the staff", 2, 22, 12, -1, false},
      {"a middle note moved far above the staff", 5, 41, -12, -1, false},
      {"a group's last note moved under the verse", 1, 15, 9, -1, false},
      {"the first column's note moved up by the header", 1, FirstNoteColumn, -10, -1, false},
      {"the first column's note moved down by the header", 3, FirstNoteColumn, 10, -1, false},
      {"the second column's note moved up by the header", 2, FirstNoteColumn + 1, -9, -1, false},
      {"the top of a second taken away", 3, 35, 0, -1, true},
      {"a note on the first line moved up", 0, 9, -8, -1, false},
  };
  for (const NoteEdit& e : edits) {
    SCOPED_TRACE(e.name);
    ExpectEditsRedrawnAsWithNothingKept({e}, false);
    if (HasFatalFailure()) return;
  }
}

// The stretch renewed over an edited group is as high as the notes of the
// group's columns reach, now and as the page shows them, and another line
// draws in it only where its ink, or a bar line of its own (which may run
// on over the staves it joins), reaches it. After edits in turn, each
// followed by the redraw of its columns, the page is the one drawn with
// nothing kept, pixel for pixel, with bar lines joined across the staves
// and not.
TEST_F(PartialRedrawTest, ColumnRedrawsOverAnEditedGroupRenewWhatEveryLineDrewThere) {
  struct Case {
    const char* name;
    std::vector<NoteEdit> edits;
  };
  const Case cases[] = {
      {"a note moved far up, then back", {{"up", 2, 22, -12, -1, false}, {"back", 2, 22, 12, -1, false}}},
      {"a note moved far down, then back", {{"down", 1, 14, 12, -1, false}, {"back", 1, 14, -12, -1, false}}},
      {"the last note before a bar line moved up and down",
       {{"up", 1, 10, -5, -1, false}, {"down", 1, 10, 9, -1, false}}},
      {"the first note after a bar line moved down", {{"down", 2, 12, 7, -1, false}}},
      {"notes of two lines moved towards each other",
       {{"down", 1, 18, 10, -1, false}, {"up", 2, 18, -10, -1, false}}},
  };
  for (const bool joined : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (joined ? ", bar lines joined" : ""));
      ExpectEditsRedrawnAsWithNothingKept(c.edits, joined);
      if (HasFatalFailure()) return;
    }
  }
}

// Makes the edit and redraws the columns around the edited one, as the
// entries do; then redraws the whole page. The picture the columns' redraw
// left.
QImage EditRedrawnAtItsColumn(void (*edit)(), int column) {
  edit();
  RedrawScore(0, 0, 0, column);
  const QImage partial = MainPicture.Image().copy();
  RedrawWholePage();
  return partial;
}

// Edits that move a line's verses: with the score's lyric drop of 0 the
// verses hang just clear of the notes, so a low note added, a text typed
// under it, an mf put under it, and each taken away again move them down and
// back up; the verses taken away and typed again, each redrawn at a column
// far from the low note, go and come back under it; an octave line below the
// notes, its end put right of the low note and then its sign left of it,
// moves them down, and up with it as the note is taken away, and further up
// as the line is taken away. The redraw of
// the edited columns renews the verses along the whole line and leaves the
// page of a whole redraw, pixel for pixel.
TEST_F(PartialRedrawTest, AnEditThatMovesALinesVersesRenewsThemAlongTheLine) {
  Start();
  FillPage();
  Sz(kLyricDown) = 0;
  RedrawWholePage();
  static constexpr int kColumn = 20, kLine = 1;
  static const std::string verses = LineTexts(kLine);
  struct Edit {
    const char* name;
    void (*edit)();
    int column;  // the column redrawn
    bool moves = true;  // the verses move
  } const edits[] = {
      {"a low note", [] { Note(kColumn, 33, kLine); }, kColumn},
      {"a text typed under it",
       [] {
         Put(kColumn + 3, 36, kLine, 90);
         Cells(kColumn + 3, 36, kLine).文本串 = "mp~宋体~False~False~12~";
       },
       kColumn + 3},
      {"the text taken away", [] { Take(kColumn + 3, 36, kLine); }, kColumn + 3},
      {"an mf under the note", [] { Put(kColumn, 37, kLine, 1040); }, kColumn},
      {"the verses taken away", [] { LineTexts(kLine) = ""; }, 40},
      {"the verses typed again", [] { LineTexts(kLine) = verses; }, 40},
      {"the mf taken away", [] { Take(kColumn, 37, kLine); }, kColumn},
      {"an octave line's end right of the note", [] { Put(kColumn + 6, 30, kLine, 129); }, kColumn + 6, false},
      {"its sign left of the note", [] { Put(kColumn - 6, 30, kLine, 127); }, kColumn - 6},
      {"the note taken away", [] { Take(kColumn, 33, kLine); }, kColumn},
      {"the octave line's sign taken away", [] { Take(kColumn - 6, 30, kLine); }, kColumn - 6},
      {"its end taken away", [] { Take(kColumn + 6, 30, kLine); }, kColumn + 6},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    const QImage before = MainPicture.Image().copy();
    const QImage partial = EditRedrawnAtItsColumn(e.edit, e.column);
    // The verses moved, far to the left of the columns redrawn.
    if (e.moves)
      EXPECT_LT(Compare(partial, before).left, XFromColumn(FirstNoteColumn + 2, LineMapInverse(kLine)) / 15);
    const Difference d = Compare(partial, MainPicture.Image());
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
  }
}

// The notes of a chord at the rows, each with that sign (0 for none).
void Chord(int column, std::initializer_list<int> rows, int line, int sign) {
  for (int row : rows) {
    if (Cells.Read(column, row, line).符号类别 != 5) Note(column, row, line);
    Cells(column, row, line).升降记号 = static_cast<int16_t>(sign);
  }
}

// Texts typed over the notes of one line and under those of the next, and
// edits that move them: a high note (a low one) put under a text's end and
// taken away, sharps (flats) put on a chord two columns right of its end,
// three abreast, the first of them reaching left under it. Each text stands
// clear of what is under it, so it moves, starting far left of the edited
// column; the redraw of that column renews it where the whole redraw puts
// it, pixel for pixel.
TEST_F(PartialRedrawTest, AnEditUnderATextRenewsTheTextWhereTheWholeRedrawPutsIt) {
  Start();
  static constexpr int kColumn = 20, kOver = 1, kUnder = 2;
  for (int c = kColumn - 2; c <= kColumn + 10; c += 2) {
    Note(c, 21, kOver);
    Note(c, 25, kUnder);
  }
  Put(kColumn, 16, kOver, 90);
  Cells(kColumn, 16, kOver).文本串 = "渐慢渐慢~宋体~False~False~12~";
  Put(kColumn, 30, kUnder, 90);
  Cells(kColumn, 30, kUnder).文本串 = "稍慢稍慢~宋体~False~False~12~";
  RedrawWholePage();
  struct Edit {
    const char* name;
    void (*edit)();
    int column, line;  // the column redrawn, on that line
    bool moves = true;  // the text moves
  } const edits[] = {
      {"a high note under the end of the text over the notes", [] { Note(kColumn + 4, 12, kOver); }, kColumn + 4,
       kOver},
      {"the high note taken away", [] { Take(kColumn + 4, 12, kOver); }, kColumn + 4, kOver},
      {"a high chord right of the text", [] { Chord(kColumn + 7, {15, 17, 19}, kOver, 0); }, kColumn + 7, kOver,
       false},
      {"sharps on it", [] { Chord(kColumn + 7, {15, 17, 19}, kOver, 1); }, kColumn + 7, kOver},
      {"a low note under the end of the text under the notes", [] { Note(kColumn + 4, 35, kUnder); }, kColumn + 4,
       kUnder},
      {"the low note taken away", [] { Take(kColumn + 4, 35, kUnder); }, kColumn + 4, kUnder},
      {"a low chord right of the text", [] { Chord(kColumn + 7, {27, 29, 31}, kUnder, 0); }, kColumn + 7, kUnder,
       false},
      {"flats on it", [] { Chord(kColumn + 7, {27, 29, 31}, kUnder, -1); }, kColumn + 7, kUnder},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    const QImage before = MainPicture.Image().copy();
    const QImage partial = EditRedrawnAtItsColumn(e.edit, e.column);
    // The text moved (the picture changed within its first column), or
    // stayed.
    const double textFirst = XFromColumn(kColumn + 1, e.line) / 15;
    if (e.moves) EXPECT_LT(Compare(MainPicture.Image(), before).left, textFirst);
    else EXPECT_GT(Compare(MainPicture.Image(), before).left, textFirst);
    const Difference d = Compare(partial, MainPicture.Image());
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
  }
}

// Octave lines over the notes of one line and under those of the next, and
// edits that move them: an mf put in the way of each line over (under) a
// note near its end, and taken away; a high (low) note put there, and taken
// away. Each line goes on past what it meets, so it moves, its sign far left
// of the edited column; the redraw of that column renews the whole line
// where the whole redraw puts it, pixel for pixel.
TEST_F(PartialRedrawTest, AnEditUnderAnOctaveLineRenewsTheWholeLineWhereTheWholeRedrawPutsIt) {
  Start();
  static constexpr int kColumn = 20, kOver = 1, kUnder = 2;
  for (int c = kColumn - 4; c <= kColumn + 6; c += 2) {
    Note(c, 21, kOver);
    Note(c, 25, kUnder);
  }
  Put(kColumn - 5, 16, kOver, 129);
  Put(kColumn + 7, 16, kOver, 127);
  Put(kColumn - 5, 30, kUnder, 127);
  Put(kColumn + 7, 30, kUnder, 129);
  RedrawWholePage();
  struct Edit {
    const char* name;
    void (*edit)();
    int column, line;  // the column redrawn, on that line
  } const edits[] = {
      {"an mf over a note under the line above", [] { Put(kColumn + 4, 18, kOver, 1040); }, kColumn + 4, kOver},
      {"the mf taken away", [] { Take(kColumn + 4, 18, kOver); }, kColumn + 4, kOver},
      {"a high note under the line above", [] { Note(kColumn + 5, 15, kOver); }, kColumn + 5, kOver},
      {"the high note taken away", [] { Take(kColumn + 5, 15, kOver); }, kColumn + 5, kOver},
      {"an mf under a note over the line below", [] { Put(kColumn + 4, 28, kUnder, 1040); }, kColumn + 4, kUnder},
      {"the mf taken away", [] { Take(kColumn + 4, 28, kUnder); }, kColumn + 4, kUnder},
      {"a low note over the line below", [] { Note(kColumn + 5, 31, kUnder); }, kColumn + 5, kUnder},
      {"the low note taken away", [] { Take(kColumn + 5, 31, kUnder); }, kColumn + 5, kUnder},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    const QImage before = MainPicture.Image().copy();
    const QImage partial = EditRedrawnAtItsColumn(e.edit, e.column);
    // The line moved: the picture changed at its sign.
    EXPECT_LT(Compare(MainPicture.Image(), before).left, XFromColumn(kColumn - 4, e.line) / 15);
    const Difference d = Compare(partial, MainPicture.Image());
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
  }
}

// Groups of four eighths on the middle line, the stems of each group up or
// down in turn: all along line 1, and on lines 0, 2 and 3 from the fifth
// group on; on line 1 the note of the group from column `first` at `moved`
// starts `rows` rows off the middle line. A chord near the end of line 1
// reaches from the top row to the bottom one: the line's room holds however
// far a group's stems move, so that a move redraws its columns alone.
void FlatGroupsPage(int first, int moved, int rows) {
  Note(ColumnsPerRow - 2, kTopPitchRow + 3, 1);
  Note(ColumnsPerRow - 2, kBottomPitchRow, 1);
  for (int line = 0; line <= 3; ++line)
    for (int c = line == 1 ? FirstNoteColumn : FirstNoteColumn + 16; c + 3 < ColumnsPerRow; ++c) {
      const int k = (c - FirstNoteColumn) % 4, start = c - k;
      const int row = line == 1 && c == moved && start == first ? 23 + rows : 23;
      Note(c, row, line);
      ScoreCell& n = Cells(c, row, line);
      n.增减时线 = 24;
      n.共组合标 = static_cast<uint8_t>(k == 0 ? 1 : k == 3 ? 3 : 2);
      n.共颠倒标 = static_cast<uint8_t>((start - FirstNoteColumn) / 4 % 2);
    }
}

// The highest and the lowest pixel rows that hold ink within pixel columns
// left..right (both included) and rows top..bottom; {-1, -1} for none.
std::pair<int, int> InkRows(const QImage& image, int left, int right, int top, int bottom) {
  const QRgb back = image.pixel(2, 2);
  int highest = -1, lowest = -1;
  for (int y = std::max(top, 0); y <= bottom && y < image.height(); ++y)
    for (int x = std::max(left, 0); x <= right && x < image.width(); ++x)
      if (image.pixel(x, y) != back) {
        if (highest < 0) highest = y;
        lowest = y;
        break;
      }
  return {highest, lowest};
}

// A note at one end of a beamed group moved far up or down, and the columns
// around it redrawn: the group's beam takes another height over the
// columns at the group's other end, which the redraw's band leaves out. Its
// new stems and beam, where they reach higher or lower than any ink the
// group had there, and the old ones, where they reached further, are
// renewed: the page is the whole redraw's, pixel for pixel.
TEST_F(PartialRedrawTest, AMoveThatTakesABeamHigherOrLowerOverColumnsOutsideTheBandRenewsIt) {
  const int up = FirstNoteColumn + 8, down = FirstNoteColumn + 4;  // the groups' first columns
  const struct {
    const char* name;
    int first, moved;  // the group's first column and the moved note's
    int from, by;      // the note starts `from` rows off the middle line and moves `by` rows
  } moves[] = {
      {"the last note of a group with stems up raised", up, up + 3, 0, -12},
      {"the first note of a group with stems up raised", up, up, 0, -12},
      {"a raised last note of a group with stems up brought back", up, up + 3, -12, 12},
      {"the last note of a group with stems down lowered", down, down + 3, 0, 12},
      {"the first note of a group with stems down lowered", down, down, 0, 12},
      {"a lowered first note of a group with stems down brought back", down, down, 12, -12},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    Start().resize(1400, 1300);
    QApplication::processEvents();
    ASSERT_EQ(MainSurface, &MainPicture);
    FlatGroupsPage(m.first, m.moved, m.from);
    RedrawWholePage();
    RedrawWholePage();
    const int line = 1, shown = LineMapInverse(line);
    const int row = 23 + m.from;
    // The note moved from row `from` to row `to` of line 1, and its columns
    // redrawn, as the keyboard moves it.
    auto move = [&](int from, int to) {
      ASSERT_EQ(Cells.Read(m.moved, from, line).符号类别, 5);
      const ScoreCell note = Cells.Read(m.moved, from, line);
      Cells(m.moved, from, line).符号类别 = 0;
      Cells(m.moved, to, line) = note;
      RedrawScore(0, 0, 0, m.moved);
    };
    // The move follows others: the page then shows the groups as earlier
    // partial redraws left them, as it does while the user moves a note
    // step by step.
    move(row, row - 1);
    move(row - 1, row);
    const QImage before = MainPicture.Image().copy();
    const double lineY = YFromRowLine(23, shown);
    move(row, row + m.by);
    // The lines stay where they were: the move redrew its columns alone.
    ASSERT_EQ(YFromRowLine(23, shown), lineY);
    const QImage partial = MainPicture.Image().copy();
    RedrawWholePage();
    const QImage& whole = MainPicture.Image();

    // The group's columns that the band (the moved column and those beside
    // it) leaves out, in pixels, between the staff of line 1 and the staff
    // above it (stems up) or below it (stems down), where the group's stems
    // end and nothing else stands.
    const double half = ColumnWidth(shown) / 2;
    const bool leftOut = m.moved != m.first;  // the columns left out lie left of the band
    const int left = static_cast<int>(std::floor((leftOut ? XFromColumn(m.first, shown) - half
                                                          : XFromColumn(m.moved + 1, shown) + half) / 15)) + 1;
    const int right = static_cast<int>(std::ceil((leftOut ? XFromColumn(m.moved - 1, shown) - half
                                                          : XFromColumn(m.first + 3, shown) + half) / 15)) - 1;
    const bool stemsUp = m.first == up;
    const int top = static_cast<int>(std::ceil(
                        (stemsUp ? YFromRowLine(StaffBottomRow, shown - 1) : YFromRowLine(StaffBottomRow, shown)) / 15)) + 2;
    const int bottom = static_cast<int>(std::floor((stemsUp ? YFromRowLine(19, shown) : YFromRowLine(19, shown + 1)) / 15)) - 2;
    const auto [oldTop, oldBottom] = InkRows(before, left, right, top, bottom);
    const auto [newTop, newBottom] = InkRows(whole, left, right, top, bottom);
    ASSERT_GE(oldTop, 0);
    ASSERT_GE(newTop, 0);
    // The edge of the stems' ends (the top of a group with stems up) moves
    // up or down there.
    const int moved = stemsUp ? newTop - oldTop : newBottom - oldBottom;
    EXPECT_GT(std::abs(moved), 3) << "the beam's edge moves " << moved << " pixels over the columns left out";

    const Difference d = Compare(partial, whole);
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
    CloseEditor();
    ResetAppState();
  }
}

// A beamed group of ten eighths on line 1, its first note far off the
// middle line, and a note of the line above or below standing over the
// group's far end, the lines kept just apart by the room between them: the
// group's second note moved towards the first and its columns redrawn. The
// group's stems change to its far end, where it is renewed as high as its
// notes reach, over the edge of the other line's note too, which is drawn
// there again though its column lies far from the columns redrawn: the
// page is the whole redraw's, pixel for pixel.
TEST_F(PartialRedrawTest, ANoteOfTheLineBesideAGroupsRenewedStretchIsDrawnThereAgain) {
  const int first = FirstNoteColumn + 8, last = first + 9, under = last - 1;
  const struct {
    const char* name;
    int flip;        // the group's stems: 0 up, 1 down
    int off;         // the first note's row off the middle line
    int other, row;  // the other line's note
  } cases[] = {
      {"stems up, a low note on the line above", 0, -12, 0, kBottomPitchRow},
      {"stems down, a high note on the line below", 1, 12, 2, kTopPitchRow},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Start().resize(1400, 1300);
    QApplication::processEvents();
    ASSERT_EQ(MainSurface, &MainPicture);
    const int line = 1, shown = LineMapInverse(line);
    for (int c = first; c <= last; ++c) {
      const int row = c == first ? 23 + k.off : 23;
      Note(c, row, line);
      ScoreCell& n = Cells(c, row, line);
      n.增减时线 = 24;
      n.共组合标 = static_cast<uint8_t>(c == first ? 1 : c == last ? 3 : 2);
      n.共颠倒标 = static_cast<uint8_t>(k.flip);
    }
    Note(under, k.row, k.other);
    RedrawWholePage();
    RedrawWholePage();
    const double lineY = YFromRowLine(23, shown);
    // The second note moved half way to the first, as the keyboard moves it.
    const ScoreCell note = Cells.Read(first + 1, 23, line);
    Cells(first + 1, 23, line).符号类别 = 0;
    Cells(first + 1, 23 + k.off / 2, line) = note;
    RedrawScore(0, 0, 0, first + 1);
    // The lines stay where they were: the move redrew its columns alone.
    ASSERT_EQ(YFromRowLine(23, shown), lineY);
    Cells = ScoreGrid(std::as_const(Cells));
    ExpectTheWholeRedrawsPage();
    CloseEditor();
    ResetAppState();
    if (HasFatalFailure()) return;
  }
}

// A pixel of the picture where the whole redraw leaves the background, near
// the column's x on a line, within the staff's height.
QPoint BackgroundNear(int column, int line) {
  const int shown = LineMapInverse(line);
  const QImage& image = MainPicture.Image();
  const int x0 = static_cast<int>(XFromColumn(column, shown) / 15), y0 = static_cast<int>(YFromRowLine(22, shown) / 15);
  const QRgb back = image.pixel(2, 2);
  for (int dy = 0; dy < 40; ++dy)
    for (int dx = 0; dx < 8; ++dx)
      if (image.pixel(x0 + dx, y0 + dy) == back) return {x0 + dx, y0 + dy};
  ADD_FAILURE() << "no background near column " << column << " of line " << line;
  return {x0, y0};
}

// A beamed group of a line with lyrics whose last note is edited: the
// group's beam crosses the left edge of the band around that note. The
// redraw of the note's columns renews the group on its own line (the page
// is the whole redraw's there, pixel for pixel) and leaves the lines far
// from it alone, and a redraw with nothing changed renews its band alone.
TEST_F(PartialRedrawTest, AnEditInAGroupCrossingTheBandsEdgeRenewsTheGroupOnItsLineAlone) {
  // A window tall enough for the far line: the page's crowded lines stand
  // apart.
  Start().resize(1400, 1300);
  QApplication::processEvents();
  ASSERT_EQ(MainSurface, &MainPicture);
  MusicPage();
  RedrawWholePage();
  // The second bar's first group: columns first..first + 3, with a syllable
  // under each note.
  const int first = FirstNoteColumn + 9, edited = first + 3, line = 2, farLine = 5;
  ASSERT_LT(LineMapInverse(farLine), Sz(kFirstShown) + VisibleLineCount());
  ASSERT_FALSE(LineTexts(line).empty());
  ASSERT_EQ(Cells.Read(edited, TopNote(edited, line), line).共组合标, 3);
  // Marks in the group's columns outside the band (edited - 1..edited + 1),
  // on the edited line and on a line far from it.
  const QPoint near = BackgroundNear(first, line), away = BackgroundNear(first, farLine);
  const QRgb mark = qRgb(255, 0, 0);
  // Written straight into the picture's pixels: a mark no drawing made.
  QImage& pixels = const_cast<QImage&>(MainPicture.Image());
  for (const QPoint& p : {near, away}) pixels.setPixel(p, mark);
  ASSERT_EQ(MainPicture.Image().pixel(near), mark);
  ASSERT_EQ(MainPicture.Image().pixel(away), mark);

  // Nothing changed: the group is not renewed outside the band.
  RedrawScore(0, 0, 0, edited);
  EXPECT_EQ(MainPicture.Image().pixel(near), mark);
  EXPECT_EQ(MainPicture.Image().pixel(away), mark);

  // The group's last note three rows down: its beam's slope and every stem
  // change, on its line only.
  Apply({"the last note of a group crossing the band's edge", line, edited, 3, -1, false});
  RedrawScore(0, 0, 0, edited);
  const QImage partial = MainPicture.Image().copy();
  EXPECT_NE(partial.pixel(near), mark);
  EXPECT_EQ(partial.pixel(away), mark);
  RedrawWholePage();
  QImage whole = MainPicture.Image().copy();
  whole.setPixel(away, mark);
  const Difference d = Compare(partial, whole);
  EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
}

// The notes of voices 1 and 2 take their stems from their voice whenever a
// page draws them: a column redraw far from them sets them as the whole
// redraw does.
TEST_F(PartialRedrawTest, AColumnRedrawSetsTheStemsOfFarNotesAsTheWholeRedraw) {
  Start();
  MusicPage();
  for (int line = 0; line <= 3; ++line)
    for (int c = 4; c <= 10; c += 3) {
      Note(c, 21, line);
      ScoreCell& n = Cells(c, 21, line);
      n.增减时线 = 12;
      n.共旋律号 = static_cast<uint8_t>(1 + c % 2);
      n.共颠倒标 = static_cast<uint8_t>(c % 2);  // the other way than the voice sets
    }
  const std::vector<std::string> before = GridPicture();
  RedrawScore(0, 0, 0, 45);
  const std::vector<std::string> afterColumn = GridPicture();
  EXPECT_FALSE(afterColumn == before);
  RedrawWholePage();
  EXPECT_TRUE(GridPicture() == afterColumn);
}

// A step of the scroll bar onto lines the page has not shown before gives
// them their starts without numbering every bar of the score again at the
// next page: the step back writes nothing in the bar rows (a numbering
// writes every bar's number), and the numbers are those a numbering of the
// whole score gives.
TEST_F(PartialRedrawTest, AScrollStepOntoLinesNotShownBeforeNumbersNoBarAgain) {
  MainWindow& w = Start();
  QApplication::processEvents();
  MusicPage();
  RedrawWholePage();
  const int notShown = LinesNotShown();
  ASSERT_GT(notShown, 0);
  w.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QApplication::processEvents();
  ASSERT_EQ(Controls.ScrollValue, 1);
  EXPECT_LT(LinesNotShown(), notShown);
  const uint64_t revision = Cells.BarRowsRevision();
  w.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  QApplication::processEvents();
  ASSERT_EQ(Controls.ScrollValue, 0);
  EXPECT_EQ(Cells.BarRowsRevision(), revision);
  const std::vector<float> numbers = BarNumbers();
  ASSERT_FALSE(numbers.empty());
  Sz(kRunningBarNumber) = 0;
  NumberBars();
  EXPECT_EQ(BarNumbers(), numbers);
}

// A wide palette symbol under the staff reaches over the low note two
// columns after it, and moves down past the note's head as the marks keep
// clear of the notes, and on past an articulation moved off its own low
// note before it. A redraw of the edited columns (the note's, the symbol's, the
// articulation's) leaves the page of a whole redraw, pixel for pixel, though the
// notes the symbol clears lie outside the columns redrawn; a note added far
// away meanwhile stays unseen, so each redraw is one of a few columns.
TEST_F(PartialRedrawTest, AMarkClearingNotesAndMarksBeyondTheColumnsRedrawnStandsWhereTheWholeRedrawPutsIt) {
  Start();
  static constexpr int kColumn = 20, kLine = 1, kFar = 44, kFarLine = 3;
  for (int c = kColumn - 6; c <= kColumn + 8; c += 2) Note(c, 25, kLine);
  RedrawWholePage();
  struct Edit {
    const char* name;
    void (*edit)();
    int column;  // the column redrawn
  } const edits[] = {
      {"a low note", [] { Note(kColumn + 2, 33, kLine); }, kColumn + 2},
      {"the wide symbol two columns before it", [] { Put(kColumn, 30, kLine, 1078); }, kColumn},
      {"a low note before the symbol", [] { Note(kColumn - 2, 34, kLine); }, kColumn - 2},
      {"an articulation under it", [] { Put(kColumn - 2, 35, kLine, 103); }, kColumn - 2},
      {"the symbol redrawn at its column", [] {}, kColumn},
      {"the first low note taken away", [] { Take(kColumn + 2, 33, kLine); }, kColumn + 2},
      {"the articulation taken away", [] { Take(kColumn - 2, 35, kLine); }, kColumn - 2},
  };
  bool far = false;
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    // A change far right of the columns redrawn, left for the whole redraw.
    far = !far;
    if (far)
      Note(kFar, 30, kFarLine);
    else
      Take(kFar, 30, kFarLine);
    const QImage partial = EditRedrawnAtItsColumn(e.edit, e.column);
    const Difference d = Compare(partial, MainPicture.Image());
    EXPECT_GT(d.count, 0);
    EXPECT_GE(d.left, (XFromColumn(kFar - 1, kFarLine) - ColumnWidth(kFarLine) / 2) / 15.0)
        << d.count << " pixels differ between x " << d.left << " and " << d.right;
  }
}

}  // namespace

namespace {

// The editor as main starts it, a key or clef set in "五线谱调号" by a click
// at a line's start.
class HeaderRedrawTest : public PageInputTest {
 protected:
  // The clef (the dialog's button `clef`) and key set on `line` and, as
  // the dialog leaves ticked, every later line of its voice, or with the
  // tick taken off on `line` alone.
  void SetClefAndKey(int line, int clef, int key, bool alone) {
    QueueDialogScript([clef, key, alone](QDialog& d) {
      ::Click(d, QString("Command1(%1)").arg(clef));
      auto* later = Child<QCheckBox>(d, "Check1");
      if (later->isChecked() == alone) QTest::mouseClick(later, Qt::LeftButton, {}, QPoint(4, later->height() / 2));
      auto* list = Child<QListWidget>(d, "List1");
      QListWidgetItem* item = list->item(7 - key);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    });
    Press("a42");
    Click(FirstNoteColumn + 1, 23, line);
    Press("a42");
  }
  // The window at 1400 x 1300, drawing on the music picture.
  void Show1400By1300() {
    w->resize(1400, 1300);
    QApplication::processEvents();
    ASSERT_EQ(MainSurface, &MainPicture);
  }
};

// Notes on the first six lines, each line a system of its own; lines 4 and 5
// start with a chord of sharpened notes, which stands clear of a wide key
// signature only with room after the header. The line starts hold treble
// clefs and `key` from line `keyFrom` on, none before.
void SharpsLaterPage(int keyFrom, int key) {
  for (int line = 0; line <= 5; ++line) {
    for (int c = FirstNoteColumn + 2; c < ColumnsPerRow; c += 3) Note(c, 17 + (c + line) % 9, line);
    for (int c = FirstNoteColumn + 11; c < ColumnsPerRow; c += 12) Put(c, 45, line, 4);
    if (Cells.Read(FirstColumn, kLineStartRow, line).符号类别 == 0) Put(FirstColumn, kLineStartRow, line, 19);
    Cells(FirstColumn, kLineStartRow, line).音符头 = 0;
    Cells(FirstColumn, kLineStartRow, line).升降记号 = static_cast<int16_t>(line >= keyFrom ? key : 0);
    if (line < 4) continue;
    for (int r : {17, 19, 21, 23}) {
      Note(FirstNoteColumn, r, line);
      Cells(FirstNoteColumn, r, line).升降记号 = 1;
    }
  }
}

// A key or a clef set on a system further down the page changes that
// system's header alone: the room after every system's header, and the
// page the editor shows then and after a note is added further on (a
// redraw of its columns), are those drawn with nothing kept, pixel for
// pixel.
TEST_F(HeaderRedrawTest, AKeyOrClefSetOnALaterSystemRedrawsTheRoomAfterEveryHeader) {
  const struct {
    const char* name;
    int keyFrom, key;               // the page before the edit
    int line, clef, setKey;         // the edit
    bool alone;                     // on its line alone
    int roomChange;                 // how the room after the headers changes: -1, 0 or 1
  } cases[] = {
      {"seven sharps set from the fifth line on", 99, 0, 4, 0, 7, false, 1},
      {"seven sharps set on the sixth line alone", 99, 0, 5, 0, 7, true, 1},
      {"seven flats from the fifth line on taken back to none", 4, -7, 4, 0, 0, false, -1},
      {"seven flats taken back to none on the fifth line alone", 4, -7, 4, 0, 0, true, 0},
      {"an alto clef set with seven sharps on the fifth line", 4, 7, 4, 2, 7, false, 0},
      {"the percussion clef set on the fifth line, the voice made drums", 4, 7, 4, 3, 7, false, -1},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) w = &Start();
    first = false;
    ASSERT_NO_FATAL_FAILURE(Show1400By1300());
    SharpsLaterPage(c.keyFrom, c.key);
    RedrawWholePage();
    RedrawWholePage();
    ASSERT_LT(YFromRowLine(kBottomPitchRow, LineMapInverse(5)) / 15, MainPicture.Image().height());
    const int32_t roomBefore = HeaderRoom;
    const QImage before = MainPicture.Image().copy();
    if (c.clef == 3) Boxes().answers = {kYes};  // the voice made drums with the percussion clef
    SetClefAndKey(c.line, c.clef, c.setKey, c.alone);
    EXPECT_EQ(Cells.Read(FirstColumn, kLineStartRow, c.line).升降记号, c.setKey);
    EXPECT_EQ(Cells.Read(FirstColumn, kLineStartRow, 5).升降记号, c.line == 4 && c.alone ? c.key : c.setKey);
    const QImage shown = MainPicture.Image().copy();
    EXPECT_GT(Compare(before, shown).count, 0);
    EXPECT_EQ(HeaderRoom > roomBefore ? 1 : HeaderRoom < roomBefore ? -1 : 0, c.roomChange)
        << "room " << roomBefore << " -> " << HeaderRoom;
    // A note added further on, its columns redrawn.
    Note(FirstNoteColumn + 4, 20, c.line);
    RedrawScore(0, 0, 0, FirstNoteColumn + 4);
    const QImage partial = MainPicture.Image().copy();
    const int32_t room = HeaderRoom;

    Cells = ScoreGrid(std::as_const(Cells));
    RedrawWholePage();
    EXPECT_EQ(room, HeaderRoom);
    const Difference d = Compare(partial, MainPicture.Image());
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
    CloseEditor();
    ResetAppState();
    if (HasFatalFailure()) return;
  }
}


// A system whose columns stand elsewhere than those of the system above or
// below it (another key signature set on its line alone, the first
// system's indent): a note added on either of them, its head reaching down
// into the band of the line below, and its columns redrawn, leaves the page
// a whole redraw leaves, pixel for pixel.
TEST_F(HeaderRedrawTest, ANoteBesideASystemWhoseColumnsStandElsewhereIsRedrawnWhole) {
  const struct {
    const char* name;
    int keyFrom, key;  // the page before the edit
    int indent;        // of the first system, set in the page set-up
    int line, clef, setKey;  // the edit on its line alone; no edit for line -1
  } cases[] = {
      {"seven sharps set on the fifth line alone", 99, 0, 0, 4, 0, 7},
      {"seven flats taken back to none on the fifth line alone", 4, -7, 0, 4, 0, 0},
      {"an alto clef with seven sharps set on the fifth line alone", 99, 0, 0, 4, 2, 7},
      {"seven sharps set on the second line alone, below the first system", 99, 0, 0, 1, 0, 7},
      {"the first system indented", 99, 0, 20, -1, 0, 0},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) w = &Start();
    first = false;
    ASSERT_NO_FATAL_FAILURE(Show1400By1300());
    if (c.indent != 0) {
      w->MenuAction("dysz")->trigger();
      QDialog* setup = PageSetupWindow();
      ASSERT_NE(setup, nullptr);
      Child<QScrollBar>(*setup, "HScroll7")->setValue(c.indent);
      setup->close();
      ASSERT_EQ(FirstLineIndent, c.indent);
    }
    SharpsLaterPage(c.keyFrom, c.key);
    RedrawWholePage();
    RedrawWholePage();
    const int line = c.line < 0 ? 1 : c.line;
    if (c.line >= 0) SetClefAndKey(c.line, c.clef, c.setKey, true);
    ASSERT_EQ(Cells.Read(FirstColumn, kLineStartRow, line).升降记号, c.line < 0 ? 0 : c.setKey);
    // The columns of the line and of a line beside it stand apart.
    const double x = XFromColumn(FirstNoteColumn + 4, line);
    ASSERT_GT(std::max(std::abs(x - XFromColumn(FirstNoteColumn + 4, line - 1)),
                       std::abs(x - XFromColumn(FirstNoteColumn + 4, line + 1))),
              15);
    for (const int on : {line - 1, line}) {
      SCOPED_TRACE("a note on line " + std::to_string(on));
      const QImage before = MainPicture.Image().copy();
      // As keyboard entry redraws the columns of the note it enters.
      Note(FirstNoteColumn + 4, 20, on);
      RedrawScore(0, 0, 0, FirstNoteColumn + 4);
      const QImage partial = MainPicture.Image().copy();
      EXPECT_GT(Compare(before, partial).count, 0);
      Cells = ScoreGrid(std::as_const(Cells));
      RedrawWholePage();
      const Difference d = Compare(partial, MainPicture.Image());
      EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
    }
    CloseEditor();
    ResetAppState();
    if (HasFatalFailure()) return;
  }
}

}  // namespace

namespace {

// The editor as main starts it, notes entered at its entry cursor by the
// computer keyboard or by the MIDI keyboard: a key shows its note at once
// and redraws the note's columns alone.
class EntryRedrawTest : public PageInputTest {
 protected:
  void TearDown() override {
    MidiInScript = nullptr;
    PageInputTest::TearDown();
  }
  enum class Way { kKeyboard, kMidi };
  // The entry mode of `way` on, the cursor moved by the arrow keys to the
  // column of the shown line.
  void EntryOn(Way way, int column, int shown) {
    if (way == Way::kMidi) {
      // The scripted keyboard is the saved device: no device dialog.
      MidiInScript = &script;
      QFile ini(QString::fromStdString(UserFile("MidiPort.ini")));
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write("0,\"Scripted keyboard\"\r\n");
      ini.close();
      Press("a84");
      ASSERT_EQ(Sz(kMidiKeyInput), 1);
    } else {
      Press("a20");
      ASSERT_EQ(Sz(kKeyboardPlayMode), 1);
    }
    for (int k = 0; k < shown; ++k) QTest::keyClick(KeyTarget(), Qt::Key_Down);
    while (CursorColumn < column) QTest::keyClick(KeyTarget(), Qt::Key_Right);
    ASSERT_EQ(CursorColumn, column);
    ASSERT_EQ(CursorLine, shown);
  }
  // The key pressed and held, or let go (a computer key of the on-screen
  // keyboard, or that MIDI key): held, its note is shown at once, a quarter.
  void KeyDown(Way way, Qt::Key computerKey, int midiKey, bool down = true) {
    now += down ? 2000 : 300;
    if (way == Way::kKeyboard) {
      if (down) QTest::keyPress(KeyTarget(), computerKey);
      else QTest::keyRelease(KeyTarget(), computerKey);
    } else {
      std::vector<unsigned char> b = {static_cast<unsigned char>(down ? 0x90 : 0x80),
                                      static_cast<unsigned char>(midiKey), static_cast<unsigned char>(down ? 100 : 0)};
      MidiInReceived(b.data(), b.size());
      QApplication::processEvents();
    }
  }
  // The window of a case of a table: the fixture's own for the first
  // (`started` still true), one started anew for each after it, at the size
  // the band tests draw at.
  void WindowForCase(bool& started) {
    if (!started) w = &Start();
    started = false;
    w->resize(1400, 1000);
    QApplication::processEvents();
    ASSERT_EQ(MainSurface, &MainPicture);
  }

  // A note entered by `way` at the cursor on the column of the shown line
  // (the key's note lands on `row` with `sign`), the page drawn whole twice
  // before: the page the entry leaves, its key still down, is the page
  // drawn whole with nothing kept, pixel for pixel, and the whole page
  // differs from the page before the entry beyond the columns the entry
  // redraws.
  void ExpectAnEntryToRedrawAsAWhole(Way way, int column, int shown, Qt::Key key, int midiKey, int row, int sign) {
    const int line = LineMap(shown);
    RedrawWholePage();
    RedrawWholePage();
    EntryOn(way, column, shown);
    if (HasFatalFailure()) return;
    const QImage before = MainPicture.Image().copy();
    KeyDown(way, key, midiKey);
    ASSERT_EQ(Cells.Read(column, row, line).符号类别, 5);
    ASSERT_EQ(Cells.Read(column, row, line).升降记号, sign);
    const QImage partial = MainPicture.Image().copy();
    const std::vector<std::string> score = GridPicture();
    Cells = ScoreGrid(std::as_const(Cells));
    RedrawWholePage();
    ASSERT_TRUE(GridPicture() == score);
    const QImage& whole = MainPicture.Image();
    // The columns the entry redraws, in pixels.
    const double half = ColumnWidth(shown) / 2;
    const int bandLeft = static_cast<int>(std::floor((XFromColumn(column - 1, line) - half) / 15));
    const int bandRight = static_cast<int>(std::ceil((XFromColumn(column + 1, line) + half) / 15));
    const Difference moved = Compare(before, whole);
    EXPECT_TRUE(moved.left < bandLeft || moved.right > bandRight)
        << "the page changed between x " << moved.left << " and " << moved.right << " alone, the band " << bandLeft
        << " to " << bandRight;
    const Difference d = Compare(partial, whole);
    EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right << ", the band " << bandLeft << " to "
                          << bandRight;
    KeyDown(way, key, midiKey, false);
  }
  // `step` on the shown lines 0 and 2, entering by the computer keyboard
  // and by the MIDI keyboard, each on a new window with a new score.
  template <class Step>
  void OnTwoLinesEachWay(const std::string& name, Step step) {
    const struct {
      const char* name;
      Way way;
    } ways[] = {{"computer keyboard", Way::kKeyboard}, {"MIDI keyboard", Way::kMidi}};
    for (const int shown : {0, 2})
      for (const auto& way : ways) {
        SCOPED_TRACE(name + ", line " + std::to_string(shown) + ", " + way.name);
        if (!started_) w = &Start();
        started_ = false;
        w->resize(1400, 1000);
        QApplication::processEvents();
        ASSERT_EQ(MainSurface, &MainPicture);
        step(shown, way.way);
        CloseEditor();
        ResetAppState();
        if (HasFatalFailure()) return;
      }
  }
  bool started_ = true;  // the fixture's window not yet used
  // Keys go where the platform sends them: to the control with the focus,
  // or to the window.
  QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == w ? focus : w;
  }
  ScriptedMidiInput script;
};

// Quarter notes at the rows of the column, each with that sign (0 for
// none), in that beam group (0 for none).
void Quarters(int column, std::initializer_list<int> rows, int line, int sign, int group = 0) {
  for (int row : rows) {
    Note(column, row, line);
    ScoreCell& n = Cells(column, row, line);
    n.增减时线 = static_cast<uint8_t>(group == 0 ? 12 : 24);
    n.升降记号 = static_cast<int16_t>(sign);
    n.共组合标 = static_cast<uint8_t>(group);
  }
}

// A note entered at the cursor (an A or an A flat, in the space below the
// middle line, as its computer key and its MIDI key give it) makes chords
// move beyond the columns the entry redraws: the chords with flats after
// it, which keep their flats clear of its head (one column or two on, and
// the chord after one that moved, whose flats keep clear of it in turn),
// with the group they are beamed in; the quarter after it, which the note
// pushes on where the chord before it moved right for the chord before that
// (the note moving on to leave it room); and
// the note itself, a flat right after a second, which stands right of its
// column for its sign, its head past the columns redrawn. Each entered by
// the computer keyboard and by the MIDI keyboard, on the first system and a
// later one: the page the entry leaves, its key still down, is the page
// drawn whole with nothing kept, pixel for pixel, and the whole page
// differs from the page before the entry beyond the columns redrawn (the
// chords moved).
TEST_F(EntryRedrawTest, AnEntryThatMovesChordsBeyondItsColumnsRedrawsThemWhereTheyStand) {
  static int kEntered;  // the cursor's column
  kEntered = FirstNoteColumn + 24;  // between the bar lines of a new score
  const struct {
    const char* name;
    void (*page)(int line);
    bool flat;  // the note entered is a flat (a natural otherwise)
  } cases[] = {
      {"a chord with flats two columns on", [](int line) { Quarters(kEntered + 2, {23, 25}, line, -1); }, false},
      {"a chord with flats one column on", [](int line) { Quarters(kEntered + 1, {23, 25}, line, -1); }, false},
      {"chords with flats two and four columns on",
       [](int line) {
         Quarters(kEntered + 2, {23, 25}, line, -1);
         Quarters(kEntered + 4, {23, 25}, line, -1);
       },
       false},
      {"a falling beamed group of eight from a chord with flats two columns on",
       [](int line) {
         Quarters(kEntered + 2, {17, 19}, line, -1, 1);
         for (int c = kEntered + 3; c <= kEntered + 8; ++c) Quarters(c, {c - kEntered + 16}, line, 0, 2);
         Quarters(kEntered + 9, {27}, line, 0, 3);
       },
       false},
      {"a chord with flats two columns before, moved its most for the chord before it, a quarter right after "
       "the note, which the note pushes on",
       [](int line) {
         Quarters(kEntered - 3, {17, 19, 21, 23, 25}, line, 0);
         Quarters(kEntered - 2, {18, 20, 22, 24}, line, -1);
         Quarters(kEntered + 1, {24}, line, 0);
       },
       false},
      {"a flat right after a second", [](int line) { Quarters(kEntered - 1, {25, 26}, line, 0); }, true},
  };
  for (const auto& c : cases) {
    OnTwoLinesEachWay(c.name, [&](int shown, Way way) {
      c.page(LineMap(shown));
      // A4 flat (the key 6) or A4 (the key Y): on the row below the middle line.
      ExpectAnEntryToRedrawAsAWhole(way, kEntered, shown, c.flat ? Qt::Key_6 : Qt::Key_Y, c.flat ? 68 : 69, 24,
                                    c.flat ? -1 : 0);
    });
    if (HasFatalFailure()) return;
  }
}

// Dotted notes at the rows of the column, a quarter each, their stems up.
void DottedQuarters(int column, std::initializer_list<int> rows, int line, int dots) {
  Quarters(column, rows, line, 0);
  for (int row : rows) Cells(column, row, line).附点音符 = static_cast<uint8_t>(dots);
}

// A note entered at the cursor whose column then draws signs or dots past
// the columns the entry redraws: an F beside a dotted E, which makes a
// second whose upper head stands right of the stem and takes the dots on
// past it (one dot and two); an E under a dotted F, the same from below;
// an A flat between two flats, whose signs then stand in three columns
// before the heads. Each entered by the computer keyboard and by the MIDI
// keyboard, on the first system and a later one: the page the entry
// leaves is the page drawn whole with nothing kept, pixel for pixel.
TEST_F(EntryRedrawTest, AnEntryWhoseSignsAndDotsReachPastItsColumnsRedrawsThemWhole) {
  static int kEntered;  // the cursor's column
  kEntered = FirstNoteColumn + 24;  // between the bar lines of a new score
  const struct {
    const char* name;
    void (*page)(int line);
    Qt::Key key;
    int midiKey, row, sign;  // and the note's row and sign
  } cases[] = {
      {"F beside a dotted E", [](int line) { DottedQuarters(kEntered, {27}, line, 1); }, Qt::Key_R, 65, 26, 0},
      {"F beside a double-dotted E", [](int line) { DottedQuarters(kEntered, {27}, line, 2); }, Qt::Key_R, 65, 26, 0},
      {"E under a dotted F", [](int line) { DottedQuarters(kEntered, {26}, line, 1); }, Qt::Key_E, 64, 27, 0},
      {"A flat between G flat and B flat",
       [](int line) { Quarters(kEntered, {23, 25}, line, -1); }, Qt::Key_6, 68, 24, -1},
  };
  for (const auto& c : cases) {
    OnTwoLinesEachWay(c.name, [&](int shown, Way way) {
      c.page(LineMap(shown));
      ExpectAnEntryToRedrawAsAWhole(way, kEntered, shown, c.key, c.midiKey, c.row, c.sign);
    });
    if (HasFatalFailure()) return;
  }
}

}  // namespace

namespace {

// Systems of two staves under seven flats, quarters along each staff.
void TwoStaffFlatsPage() {
  Sz(kVoices) = 2;
  for (int line = 0; line <= 3; ++line) {
    for (int c = FirstNoteColumn + 3; c < ColumnsPerRow; c += 3) Quarters(c, {17 + (c + line) % 9}, line, 0);
    if (Cells.Read(FirstColumn, kLineStartRow, line).符号类别 == 0) Put(FirstColumn, kLineStartRow, line, 19);
    Cells(FirstColumn, kLineStartRow, line).升降记号 = -7;
  }
}

// What a redraw keeps from the passes before it for a line of a system, or
// a column of it, while the system's other lines are edited, is worked out
// again where an entry writes to that line or column: the room after the
// headers a line's first chord needs, and whether a chord may move right
// for its signs. A flat entered at the cursor by the computer keyboard on
// a system whose other staff was edited just before (its columns
// redrawn); the page the entry leaves, its key still
// down, is the page drawn whole with nothing kept, pixel for pixel, with
// the same room after the headers.
TEST_F(EntryRedrawTest, AnEntryRenewsWhatTheRedrawKeptOfItsLineAndColumn) {
  const struct {
    const char* name;
    void (*page)();
    int shown, column;  // where the flat is entered
    int otherShown;     // the staff of its system edited before
    int roomChange;     // how the entry changes the room after the headers: -1, 0 or 1
    bool moves;         // the chord entered into stands right of its column for its flat
  } cases[] = {
      {"next to the header of a system's second staff", TwoStaffFlatsPage, 1, 1, 0, 1, false},
      {"into a plain chord right after a second, on a system's second staff",
       [] {
         TwoStaffFlatsPage();
         Quarters(FirstNoteColumn + 23, {25, 26}, 3, 0);
       },
       3, 24, 2, 0, true},
  };
  bool started = true;
  for (const auto& c : cases) {
    {
      SCOPED_TRACE(c.name);
      WindowForCase(started);
      if (HasFatalFailure()) return;
      c.page();
      RedrawWholePage();
      RedrawWholePage();
      const int column = FirstNoteColumn + c.column;
      EntryOn(Way::kKeyboard, column, c.shown);
      if (HasFatalFailure()) return;
      // The other staff of the system edited, its columns redrawn: what the
      // redraw keeps of the entry's line stands from before.
      const int other = LineMap(c.otherShown);
      Quarters(FirstNoteColumn + 30, {21}, other, 0);
      RedrawScore(0, 0, 0, FirstNoteColumn + 30);
      const int32_t roomBefore = HeaderRoom;
      // A4 flat (the key 6): on the row below the middle line.
      KeyDown(Way::kKeyboard, Qt::Key_6, 68);
      const int line = LineMap(c.shown);
      ASSERT_EQ(Cells.Read(column, 24, line).符号类别, 5);
      ASSERT_EQ(Cells.Read(column, 24, line).升降记号, -1);
      const QImage partial = MainPicture.Image().copy();
      const int32_t room = HeaderRoom;
      EXPECT_EQ(room > roomBefore ? 1 : room < roomBefore ? -1 : 0, c.roomChange)
          << "room " << roomBefore << " -> " << room;
      EXPECT_EQ(ChordShiftX(column, line, c.shown) > 0, c.moves);
      Cells = ScoreGrid(std::as_const(Cells));
      RedrawWholePage();
      EXPECT_EQ(HeaderRoom, room);
      const Difference d = Compare(partial, MainPicture.Image());
      EXPECT_EQ(d.count, 0) << "between x " << d.left << " and " << d.right;
      KeyDown(Way::kKeyboard, Qt::Key_6, 68, false);
      CloseEditor();
      ResetAppState();
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace


namespace {

// Systems of two staves under the key (sharps above 0, flats below),
// quarters along each staff from the fourth column, and a chord of three
// notes with that sign at the first note column of each system's lower
// staff.
void TwoStaffKeyPage(int key, int sign) {
  Sz(kVoices) = 2;
  for (int line = 0; line <= 3; ++line) {
    for (int c = FirstNoteColumn + 3; c < ColumnsPerRow; c += 3) Quarters(c, {17 + (c + line) % 9}, line, 0);
    if (Cells.Read(FirstColumn, kLineStartRow, line).符号类别 == 0) Put(FirstColumn, kLineStartRow, line, 19);
    Cells(FirstColumn, kLineStartRow, line).升降记号 = static_cast<int16_t>(key);
  }
  for (int line = 1; line <= 3; line += 2) Quarters(FirstNoteColumn, {17, 19, 21}, line, sign);
}

// The tempo mark over the first line moves up off the notes under it. A
// note entered under it at the cursor, by the computer keyboard or by the
// MIDI keyboard, whose stem reaches up to the mark, moves the mark up; where
// a key of seven flats or seven sharps, and the signs of a chord at the
// first note column of the lower staff, widen the room after the headers
// and so narrow the columns, the mark's number stands beyond the columns
// the entry redraws: on two-staff systems under such a key. The page the
// entry leaves, its key still down, is the page drawn whole with nothing
// kept, pixel for pixel, and the whole page differs from the page before
// the entry beyond the columns redrawn (the mark moved).
TEST_F(EntryRedrawTest, AnEntryUnderTheTempoMarkRenewsTheMarkWhereTheWholeRedrawPutsIt) {
  const struct {
    const char* name;
    int key, chordSign;
    Way way;
    int sign;  // what the entry writes in the note's sign field
  } cases[] = {
      {"seven flats, sharps on the lower staff, keyed", -7, 1, Way::kKeyboard, -1},
      {"seven flats, sharps on the lower staff, played on the MIDI keyboard", -7, 1, Way::kMidi, 0},
      {"seven sharps, flats on the lower staff, keyed", 7, -1, Way::kKeyboard, 0},
      {"seven sharps, flats on the lower staff, played on the MIDI keyboard", 7, -1, Way::kMidi, -1},
  };
  bool started = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowForCase(started);
    if (HasFatalFailure()) return;
    TwoStaffKeyPage(c.key, c.chordSign);
    // A4 flat (the key 6) under flats, A4 (the key Y) under sharps: on the
    // row below the middle line.
    const Qt::Key key = c.key < 0 ? Qt::Key_6 : Qt::Key_Y;
    const int midiKey = c.key < 0 ? 68 : 69;
    ExpectAnEntryToRedrawAsAWhole(c.way, FirstNoteColumn + 1, 0, key, midiKey, 24, c.sign);
    CloseEditor();
    ResetAppState();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
