// The collision audit on a dense score: the editor as main starts it draws a
// page of every sign in chords and seconds, dotted seconds, clusters, marks
// on chords that move for their signs, low and high notes with ledger lines
// under and over lyrics and marks, repeat bars, numbered notation on and off
// the staff, and verses in Chinese (with full-width spaces) and in Latin
// syllables; the window's page and every printed page on A4 and 16K are
// audited: nothing is drawn over anything it does not belong to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drawn_ink.h"
#include "editor_fixture.h"
#include "ink_collisions.h"
#include "dialogs/new_score_wizard.h"
#include "dialogs/print_score.h"
#include "engraving/line_room.h"
#include "engraving/redraw_score.h"
#include "model/arc_labels.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/option_settings.h"
#include "model/page_table.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"

namespace {

class InkCollisionTest : public EditorTest {
 protected:
  RecordingSurface window{15.0};
  RecordingSurface paper{1440.0 / 600, true, 600};
  Surface* savedMain_ = nullptr;
  Surface* savedOutput_ = nullptr;
  PrinterSide savedPrinter_;

  void SetUp() override {
    EditorTest::SetUp();
    Start();
    savedMain_ = MainSurface;
    savedOutput_ = OutputTarget;
    savedPrinter_ = Printer;
    MainSurface = &window;
    OutputTarget = &paper;
  }
  void TearDown() override {
    MainSurface = savedMain_;
    OutputTarget = savedOutput_;
    Printer = savedPrinter_;
    PrintFlag = 0;
    PrintMode = 0;
    ScoreTitle.clear();
    MusicBy.clear();
    WordsBy.clear();
    EditorTest::TearDown();
  }

  static ScoreCell& Put(int c, int r, int line, int code) {
    ScoreCell& cell = Cells(c, r, line);
    if (cell.符号类别 == 0) Cells(c, 46, line).符号类别 += 1;
    cell.符号类别 = static_cast<int16_t>(code);
    return cell;
  }
  static ScoreCell& Note(int c, int r, int line, int sign = 0, int flip = 0, int value = 12, int dots = 0) {
    ScoreCell& cell = Put(c, r, line, 5);
    cell.音符头 = 1;
    cell.增减时线 = static_cast<uint8_t>(value);
    cell.共颠倒标 = static_cast<uint8_t>(flip);
    cell.升降记号 = static_cast<int16_t>(sign);
    cell.附点音符 = static_cast<uint8_t>(dots);
    return cell;
  }
  static void Bar(int c, int line, int kind = 4) { Put(c, 45, line, kind); }
  static ScoreCell& Digit(int c, int line, int degreeBit, int code = -1) {
    ScoreCell& cell = Put(c, 23, line, code);
    cell.音符头 = static_cast<uint8_t>(degreeBit);
    cell.增减时线 = 12;
    return cell;
  }

  // The dense score: three lines of staff notes and one of digits on the
  // staff, with a heading.
  void DenseScore() {
    NewScore();
    Sz(kHideLineLabels) = 1;
    ScoreTitle = "小星星";
    MusicBy = "曲：王一";
    WordsBy = "词：李二";
    // Line 0: every sign in chords, seconds and clusters.
    Note(6, 25, 0, 1);
    Note(6, 23, 0, 1);
    Note(6, 21, 0, 1);
    Note(10, 24, 0, -1);
    Note(10, 25, 0, 3);
    Note(14, 22, 0, 2, 1);
    Note(14, 23, 0, -2, 1);
    Note(14, 24, 0, 3, 1);
    Bar(18, 0);
    // Dotted seconds, stems up and down, and a dotted cluster.
    Note(22, 24, 0, 0, 0, 12, 1);
    Note(22, 25, 0, 0, 0, 12, 1);
    Note(26, 20, 0, 0, 1, 12, 1);
    Note(26, 21, 0, 0, 1, 12, 1);
    Note(30, 22, 0, 1, 0, 6, 2);
    Note(30, 23, 0, 0, 0, 6, 2);
    Note(30, 24, 0, -1, 0, 6, 2);
    Bar(35, 0, 242);
    // Chords that move right for their signs, with marks above and below.
    Note(38, 23, 0);
    Note(39, 19, 0, 1, 1);
    Note(39, 21, 0, 1, 1);
    Note(39, 23, 0, -1, 1);
    Put(39, 13, 0, 141);
    Put(39, 33, 0, 1040);
    Note(43, 25, 0, 3);
    Note(44, 24, 0, 1);
    Note(44, 26, 0, -1);
    Put(44, 14, 0, 1021);
    Bar(48, 0, 241);
    Note(51, 23, 0);
    LineTexts(0) = "一\u3000闪 一 闪 亮 晶 晶\r\nTwin kle twin kle lit tle star";
    // Line 1: low and high notes with ledger lines, marks under and over
    // them, under verses.
    Note(6, 33, 1);
    Put(6, 37, 1, 1040);
    Note(10, 31, 1, 1);
    Note(14, 13, 1, 0, 1);
    Put(14, 8, 1, 141);
    Note(18, 15, 1, -1, 1);
    Put(18, 10, 1, 1021);
    Note(22, 35, 1, 0, 0, 12, 1);
    Note(26, 11, 1, 0, 1, 12, 1);
    Bar(30, 1, 243);
    for (int k = 0; k < 6; ++k) Note(33 + 3 * k, 29 + (k % 3), 1, k % 4 == 1 ? 1 : 0);
    // Below them, at heights of their own: a dynamic typed as text, an
    // octave line under the low notes (the sharp of the last among them
    // reaching lower than any head) and a hairpin.
    Put(10, 36, 1, 90).文本串 = "mp~宋体~False~False~12~";
    Put(33, 30, 1, 127);
    Put(50, 30, 1, 129);
    Put(14, 35, 1, 36);
    Put(20, 36, 1, 37);
    LineTexts(1) = "满 天 都 是 小 星 星\u3000\u3000挂 在 天 上\r\nup a bove the world so high";
    // Line 2: numbered notation on the staff: underlines, octave dots, dots.
    Digit(6, 2, 1);
    Digit(9, 2, 2);
    Put(9, 24, 2, 64);
    Put(9, 22, 2, 62);
    Digit(12, 2, 4);
    Put(12, 24, 2, 65);
    Put(12, 22, 2, 60);
    Digit(15, 2, 8).附点音符 = 1;
    Digit(18, 2, 16);
    Put(18, 22, 2, 61);
    Bar(21, 2);
    Digit(24, 2, 32);
    Put(24, 24, 2, 67);
    Bar(34, 2);
    LineTexts(2) = "一 闪 一 闪";
    BuildLineMap();
    ComputeLineHeights();
  }

  void AuditWindow(const std::string& where, const std::vector<std::string>& known = {}) {
    window.ops.clear();
    RedrawWholePage();
    ExpectNoInkCollisions(window, where + ", window", known);
  }

  // Draws the lines the window shows on the window, or as the printed page
  // that holds them on the paper, and gives the surface drawn on.
  RecordingSurface& DrawShown(bool printing) {
    CurrentPage = 0;
    PageTable(0) = PageRecord{0, ScreenLineCount, ScreenLineCount};
    RecordingSurface& s = printing ? paper : window;
    s.ops.clear();
    PrintFlag = printing ? 1 : 0;
    PrintMode = printing ? 1 : 0;
    RedrawWholePage();
    PrintFlag = 0;
    PrintMode = 0;
    return s;
  }

  // Prints every page on the paper (A4 or 16K) and audits each.
  void AuditPrint(const std::string& where, const std::vector<std::string>& known = {}) {
    for (int paper16k : {0, 1}) {
      Sz(kPaper16K) = static_cast<Single>(paper16k);
      paper.ops.clear();
      const std::vector<size_t> pageStarts = PrintEveryPage(paper);
      ASSERT_GE(pageStarts.size(), 2u);
      for (size_t p = 0; p + 1 < pageStarts.size(); ++p)
        ExpectNoInkCollisions(paper, where + (paper16k ? ", 16K" : ", A4") + " page " + std::to_string(p + 1), known,
                              pageStarts[p], pageStarts[p + 1] - 1);
    }
    Sz(kPaper16K) = 0;
  }
};

TEST_F(InkCollisionTest, DenseScoreOnTheWindowAndOnPaper) {
  DenseScore();
  AuditWindow("dense score");
  AuditPrint("dense score");
}

TEST_F(InkCollisionTest, NumberedNotationOffTheStaff) {
  DenseScore();
  Sz(kPlainNotes) = 1;
  AuditWindow("plain notes");
  AuditPrint("plain notes");
}

// The lowest ink of a line's verses as the page's layout reckons it before
// the page is drawn is that of the verses drawn: never above their ink on
// the window or on paper, and at most six tenths of an em of the lyrics
// below the lower of the two (a text cell's foot, under the lowest
// descender, lies about that far below the ink of characters without one).
TEST_F(InkCollisionTest, VersesBottomIsWhereTheDrawnVersesEnd) {
  DenseScore();
  // By shown line, the lowest ink of its verses below its staff's bottom
  // line on the window and on paper.
  double drawn[3][2];
  for (const bool printing : {false, true}) {
    const std::vector<Drawn> all = WhatWasDrawn(DrawShown(printing));
    for (int shown = 0; shown <= 2; ++shown) {
      double staff = -1e18, verses = -1e18;
      for (const Drawn& d : all) {
        if (d.tag.shown != shown) continue;
        if (d.tag.kind == InkKind::kStaffLine && IsHorizontal(d)) staff = std::max(staff, d.ink.center().y());
        if (d.tag.kind == InkKind::kLyric && !d.ink.isEmpty()) verses = std::max(verses, d.ink.bottom());
      }
      ASSERT_GT(staff, -1e17);
      ASSERT_GT(verses, -1e17);
      drawn[shown][printing] = verses - staff;
    }
  }
  for (int shown = 0; shown <= 2; ++shown) {
    SCOPED_TRACE(shown);
    const double reckoned = VersesBottom(LineMap(shown), shown) - YFromRowLine(StaffBottomRow, shown);
    EXPECT_GE(reckoned, drawn[shown][0]) << "window";
    EXPECT_GE(reckoned, drawn[shown][1]) << "paper";
    EXPECT_LE(reckoned, std::max(drawn[shown][0], drawn[shown][1]) + 0.6 * 200);
  }
}

// Lines given extra spacing, each with notes far below its staff: a printed
// page holds only the lines whose lowest notes it has room for above the
// page number, with the spacing the page is drawn with.
TEST_F(InkCollisionTest, LowNotesOnSpacedLinesStayClearOfThePageNumber) {
  NewScore();
  Sz(kHideLineLabels) = 1;
  for (int line = 0; line < 24; ++line) {
    for (int c = 6; c < 52; c += 4) Note(c, 40 + (c / 4) % 2, line, 0, c % 8 == 2 ? 1 : 0);
    Bar(52, line);
    LineStyleTable(line).ExtraSpacing = 300 + 60 * (line % 3);
    LineStyleTable(line).HasSettings = 1;
  }
  if (Sz(kLastLineIndex) < 23) Sz(kLastLineIndex) = 23;
  BuildLineMap();
  ComputeLineHeights();
  AuditPrint("low notes");
}

// A chord moved right for its signs takes its marks with it: the fermata
// over it and the mark under it stand centred on its heads, on the window
// and on paper.
TEST_F(InkCollisionTest, MarksGoWithTheirChordWhereItsSignsMoveIt) {
  DenseScore();
  for (const bool printing : {false, true}) {
    RecordingSurface& s = DrawShown(printing);
    const std::vector<Drawn> all = WhatWasDrawn(s);
    for (const int column : {39, 44}) {
      SCOPED_TRACE(std::string(printing ? "paper" : "window") + " column " + std::to_string(column));
      double heads = 0;
      int n = 0;
      std::vector<double> marks;
      for (const Drawn& d : all) {
        if (d.tag.shown != 0 || d.tag.column != column) continue;
        if (d.tag.kind == InkKind::kHead) heads += d.ink.center().x(), ++n;
        if (d.tag.kind == InkKind::kMark) marks.push_back(d.ink.center().x());
      }
      ASSERT_GT(n, 0);
      ASSERT_FALSE(marks.empty());
      heads /= n;
      // The chord did move.
      EXPECT_GT(heads - XFromColumn(column, 0), 30);
      for (const double x : marks) EXPECT_NEAR(x, heads, 15);
    }
  }
}

// The window and the paper place every item alike: the same page drawn on
// both puts each item's ink within a pixel of the window's (15 twips) of the
// other's, every kind of item: chords moved for their signs, their signs,
// the heads of seconds, the marks over and under them, both verses'
// characters, and the signs of key signatures of seven sharps and of seven
// flats.
TEST_F(InkCollisionTest, WindowAndPaperPlaceEveryItemAlike) {
  DenseScore();
  // Treble clefs with seven sharps on the first line, seven flats on the
  // second.
  Put(FirstColumn, 5, 0, 19).升降记号 = 7;
  Put(FirstColumn, 5, 1, 19).升降记号 = -7;
  CurrentPage = 0;
  PageTable(0) = PageRecord{0, ScreenLineCount, ScreenLineCount};
  window.ops.clear();
  paper.ops.clear();
  RedrawWholePage();
  PrintFlag = 1;
  PrintMode = 1;
  RedrawWholePage();
  PrintFlag = 0;
  PrintMode = 0;
  // By name, the inks of the items of that name in the order drawn.
  auto placed = [](const RecordingSurface& s) {
    std::map<std::string, std::vector<QRectF>> at;
    for (const Drawn& d : WhatWasDrawn(s))
      if (!d.white && !d.ink.isEmpty() && d.tag.kind != InkKind::kEditing) at[InkItemName(d)].push_back(d.ink);
    return at;
  };
  const auto onWindow = placed(window), onPaper = placed(paper);
  std::map<InkKind, int> compared;
  for (const auto& [name, inks] : onWindow) {
    auto p = onPaper.find(name);
    ASSERT_NE(p, onPaper.end()) << name;
    ASSERT_EQ(p->second.size(), inks.size()) << name;
    for (size_t i = 0; i < inks.size(); ++i) {
      EXPECT_NEAR(inks[i].center().x(), p->second[i].center().x(), 15) << name << " #" << i;
      EXPECT_NEAR(inks[i].center().y(), p->second[i].center().y(), 15) << name << " #" << i;
    }
  }
  for (const Drawn& d : WhatWasDrawn(window)) ++compared[d.tag.kind];
  for (const InkKind k : {InkKind::kHead, InkKind::kSign, InkKind::kDot, InkKind::kMark, InkKind::kLyric,
                          InkKind::kKey, InkKind::kDigit, InkKind::kText})
    EXPECT_GT(compared[k], 0) << InkKindName(k);
}

// The signs of notes on and beyond ledger lines stand clear of the ledger
// lines of their chord, which reach past the heads (on the compact staff of
// the wizard's second style a column's half, further than on the first), on
// the window and on paper. Rows of the chord's notes, each with the sign.
TEST_F(InkCollisionTest, SignsStandClearOfTheLedgerLinesOfTheirChord) {
  const struct {
    std::vector<int> rows;
    int sign;
  } cases[] = {{{13}, 3}, {{15}, 1}, {{11}, -1}, {{31}, 2}, {{33}, -2}, {{29, 31}, 3}, {{12, 13}, 1}, {{32, 34}, -1}};
  for (const bool compact : {false, true}) {
    for (const auto& k : cases) {
      std::string name = std::string(compact ? "style 2, " : "style 1, ") + "sign " + std::to_string(k.sign) +
                         " on rows";
      for (const int r : k.rows) name += " " + std::to_string(r);
      SCOPED_TRACE(name);
      NewScore();
      if (compact) 向导::设置风格2();
      Sz(kHideLineLabels) = 1;
      for (const int r : k.rows) Note(8, r, 0, k.sign);
      BuildLineMap();
      ComputeLineHeights();
      ExpectNoInkCollisionsOnWindowAndPaper(name);
    }
  }
  向导::设置风格1();
}

// The tempo mark over the first line stands clear of the staff's top line in
// both styles of the wizard (the second's staff is compact), with notes
// under it low or high, on the window and on paper.
TEST_F(InkCollisionTest, TheTempoMarkStandsClearOfItsStaffInEitherStyle) {
  for (const bool compact : {false, true})
    for (const int row : {0, 27, 17}) {
      const std::string name = std::string(compact ? "style 2" : "style 1") + (row ? ", notes on row " + std::to_string(row) : "");
      SCOPED_TRACE(name);
      NewScore();
      if (compact) 向导::设置风格2();
      Sz(kHideLineLabels) = 1;
      if (row != 0)
        for (int c = FirstNoteColumn + 1; c < FirstNoteColumn + 9; c += 2) Note(c, row, 0);
      BuildLineMap();
      ComputeLineHeights();
      ExpectNoInkCollisionsOnWindowAndPaper(name);
    }
  向导::设置风格1();
}

// A mark under a low note with ledger lines moves down, away from the staff,
// clear of the note, wherever under the staff it was placed: never up into
// the staff. Rows: the note's, the mark's.
TEST_F(InkCollisionTest, AMarkUnderALowNoteMovesAwayFromTheStaff) {
  const struct { int note, mark; } cases[] = {{33, 32}, {33, 34}, {31, 30}, {35, 33}};
  for (const auto& k : cases) {
    for (const bool printing : {false, true}) {
      SCOPED_TRACE(std::to_string(k.note) + " " + std::to_string(k.mark) + (printing ? " paper" : " window"));
      NewScore();
      Sz(kHideLineLabels) = 1;
      Note(6, k.note, 0);
      Put(6, k.mark, 0, 1040);
      BuildLineMap();
      ComputeLineHeights();
      RecordingSurface& s = DrawShown(printing);
      ExpectNoInkCollisions(s, "mark under a low note");
      double headBottom = 0;
      std::optional<QRectF> mark;
      for (const Drawn& d : WhatWasDrawn(s)) {
        if (d.tag.kind == InkKind::kHead && d.tag.column == 6) headBottom = d.ink.bottom();
        if (d.tag.kind == InkKind::kMark) mark = d.ink;
      }
      ASSERT_TRUE(mark);
      EXPECT_GT(mark->top(), YFromRowLine(27, 0));
      EXPECT_GT(mark->top(), headBottom);
    }
  }
}

// A mark pushed down, away from its staff, past a low note with ledger lines
// stays clear of the line below: of its high notes with their ledger lines
// and stems, and of the fermatas over them. The lines stand apart as far as
// their ink needs, on the window, on the page the window shows printed, and
// on every page of a print run on A4 and 16K. Rows: the low note's and its
// mark's on the first line; the high notes' on the second (stems up or
// down) and their fermata's (0: none); and how many columns right of the
// low notes the high ones stand.
TEST_F(InkCollisionTest, AMarkPushedAwayFromTheStaffStaysClearOfTheNextLine) {
  const struct {
    int low, mark, high, flip, fermata, right;
  } cases[] = {{35, 37, 13, 1, 8, 0}, {33, 34, 11, 0, 0, 1}, {37, 36, 15, 1, 10, 4}, {31, 30, 9, 1, 4, 4}};
  for (const auto& k : cases) {
    const std::string name = "low note " + std::to_string(k.low) + ", mark " + std::to_string(k.mark) +
                             ", high notes " + std::to_string(k.high);
    SCOPED_TRACE(name);
    NewScore();
    Sz(kHideLineLabels) = 1;
    for (int line = 0; line < 6; line += 2) {
      for (int c = 6; c < 50; c += 8) {
        Note(c, k.low, line);
        Put(c, k.mark, line, 1040);
        Note(c + k.right, k.high, line + 1, 0, k.flip);
        if (k.fermata != 0) Put(c + k.right, k.fermata, line + 1, 141);
      }
      Bar(52, line);
      Bar(52, line + 1);
    }
    if (Sz(kLastLineIndex) < 5) Sz(kLastLineIndex) = 5;
    BuildLineMap();
    ComputeLineHeights();
    ExpectNoInkCollisionsOnWindowAndPaper(name);
    AuditPrint(name);
    // The mark did move down past its note, into the room the lines got.
    RecordingSurface& s = DrawShown(false);
    double markTop = 0, headBottom = 0;
    for (const Drawn& d : WhatWasDrawn(s)) {
      if (d.tag.shown != 0 || d.tag.column != 6) continue;
      if (d.tag.kind == InkKind::kMark) markTop = d.ink.top();
      if (d.tag.kind == InkKind::kHead) headBottom = d.ink.bottom();
    }
    EXPECT_GT(markTop, headBottom);
  }
}

// A slur or tie under a line that has extra spacing, over the high flagged
// notes of a plain line below it: a line's extra spacing stands above its
// own middle line, so the line below comes no further down for it, and the
// room between the two is reckoned from where their rows really lie. On the
// window, the page the window shows printed, and every page of a print run
// on A4 and 16K. Rows: the spaced line's extra spacing; its arc's notes
// (a tie where both rows are one, else a slur bowed down); the high notes of
// the line below, their value and stem (1: up).
TEST_F(InkCollisionTest, AnArcUnderASpacedLineStaysClearOfTheFlagsBelow) {
  const struct {
    int extra, from, to, high, value, flip;
  } cases[] = {{1320, 24, 24, 3, 6, 1}, {900, 26, 27, 7, 6, 1}, {1800, 23, 26, 5, 3, 1}, {1200, 27, 25, 11, 6, 0}};
  for (const auto& k : cases) {
    const std::string name = "extra " + std::to_string(k.extra) + ", arc rows " + std::to_string(k.from) + "-" +
                             std::to_string(k.to) + ", high notes " + std::to_string(k.high);
    SCOPED_TRACE(name);
    NewScore();
    Sz(kHideLineLabels) = 1;
    const bool tie = k.from == k.to;
    // Line 1 is spaced, between plain lines of high notes.
    for (int line = 0; line < 3; ++line) {
      if (line == 1) {
        LineStyleTable(line).ExtraSpacing = k.extra;
        LineStyleTable(line).HasSettings = 1;
        for (int c = 6; c < 46; c += 20) {
          Note(c, k.from, line, 0, 1).文本串 = WriteArcLabel(tie ? kTieStartMark : kSlurStartMark, 7);
          Note(c + 14, k.to, line, 0, 1).文本串 =
              tie ? WriteArcLabel(kTieEndMark, 7, "X") : WriteArcLabel(kSlurEndMark, 7, "S", 0.5, 0.4, -0.5, 0.4);
        }
      } else {
        for (int c = 6; c < 50; c += 3) Note(c, k.high + c % 2, line, 0, k.flip, k.value);
      }
      Bar(52, line);
    }
    // As a score read from a file: the next curve's ID follows the largest.
    ArcIdCounter = std::max(ArcIdCounter, 7);
    BuildLineMap();
    ComputeLineHeights();
    ExpectNoInkCollisionsOnWindowAndPaper(name);
    AuditPrint(name);
  }
}

// A slur rises with the distance between its ends, and a line's room is
// worked out from its slurs where the line stands: on a page whose first
// system is indented (its columns narrower), the slur over a later line
// reaches as high whichever line the page shows first, the indented one or
// one after it, and higher than the line's staff.
TEST_F(InkCollisionTest, ASlursReachIsWorkedOutOnItsOwnLine) {
  for (int indent : {0, 120}) {
    std::vector<double> tops;
    for (int first : {1, 0}) {
      SCOPED_TRACE("indent " + std::to_string(indent) + ", first shown " + std::to_string(first));
      NewScore();
      FirstLineIndent = indent;
      for (int line = 0; line < 4; ++line) {
        for (int c = 6; c < 50; c += 2) Note(c, 27, line);
        Cells(6, 27, line).文本串 = WriteArcLabel(kSlurStartMark, line + 1, "U", 6.06, 0.37, 0.5, 0.35);
        Cells(48, 27, line).文本串 = WriteArcLabel(kSlurEndMark, line + 1, "U", 6.06, 0.37, 0.5, 0.35);
        Bar(52, line);
      }
      // As a score read from a file: the next curve's ID follows the largest.
      ArcIdCounter = std::max(ArcIdCounter, 4);
      BuildLineMap();
      ComputeLineHeights();
      Sz(kFirstShown) = static_cast<Single>(first);
      tops.push_back(InkReachOfLine(2).top);
      EXPECT_LT(tops.back(), YFromRowLine(19, first) - YFromRowLine(23, first));
    }
    EXPECT_EQ(tops[0], tops[1]) << "indent " << indent;
  }
}

// The dots of a dotted chord with seconds stand in one column right of its
// rightmost head, each in a space of its own, on the window and on paper.
// Rows of the notes (all dotted), stems up or down.
TEST_F(InkCollisionTest, DotsOfSecondsStandRightOfTheHeadsInSpacesOfTheirOwn) {
  const struct {
    std::vector<int> rows;
    int flip;
  } cases[] = {{{24, 25}, 0}, {{20, 21}, 1}, {{19, 20}, 1}, {{22, 23, 24}, 0}, {{21, 22, 23}, 1}, {{17, 20, 21, 24}, 0}};
  for (const auto& k : cases) {
    for (const bool printing : {false, true}) {
      std::string name = printing ? "paper, rows" : "window, rows";
      for (const int r : k.rows) name += " " + std::to_string(r);
      SCOPED_TRACE(name);
      NewScore();
      Sz(kHideLineLabels) = 1;
      for (const int r : k.rows) Note(6, r, 0, 0, k.flip, 12, 1);
      BuildLineMap();
      ComputeLineHeights();
      RecordingSurface& s = printing ? paper : window;
      s.ops.clear();
      DrawShownPage(printing);
      ExpectNoInkCollisions(s, name);
      double headsRight = 0;
      std::vector<QRectF> dots;
      for (const Drawn& d : WhatWasDrawn(s)) {
        if (d.tag.kind == InkKind::kHead) headsRight = std::max(headsRight, d.ink.right());
        if (d.tag.kind == InkKind::kDot) dots.push_back(d.ink);
      }
      ASSERT_EQ(dots.size(), k.rows.size());
      for (const QRectF& dot : dots) {
        EXPECT_GT(dot.left(), headsRight);
        // In a space: its centre half a row from the nearest line.
        const double rows = (dot.center().y() - YFromRowLine(0, 0)) / RowSpacing;
        EXPECT_NEAR(std::remainder(rows, 2.0), 0, 0.3) << rows;
      }
    }
  }
}

// A fermata over every note of the first line, the notes high over the
// staff, under a heading: each fermata moves up past the tempo mark where
// it meets it (they stood on its note and number), and stays clear of the
// title, the composer and the lyricist lines. Rows: the notes'.
TEST_F(InkCollisionTest, FermatasOverTheFirstLineClearTheTempoMarkAndTheHeading) {
  for (const int row : {13, 11, 9, 7}) {
    NewScore();
    Sz(kHideLineLabels) = 1;
    ScoreTitle = "小星星";
    MusicBy = "曲：王一";
    WordsBy = "词：李二";
    for (int c = 6; c < 52; c += 4) {
      Note(c, row, 0, 0, 1);
      Put(c, row - 5, 0, 141);
    }
    BuildLineMap();
    ComputeLineHeights();
    ExpectNoInkCollisionsOnWindowAndPaper("fermatas over notes in row " + std::to_string(row));
  }
}

// --- the audit's own test ----------------------------------------------------

// Two items planted on a recording surface, each a filled box of ink with its
// tag, for the audit to judge.
struct Planted {
  InkKind kind;
  int shown, column, row, column2;
  QRectF ink;  // twips
  InkArc arc = InkArc::kNone;  // an arc's sort
};

std::vector<InkCollision> AuditOf(const std::vector<Planted>& items) {
  // A printer's pen: a box's ink reaches 1.2 twips past its edges.
  RecordingSurface s(1440.0 / 600, true, 600);
  for (const Planted& p : items) {
    NameInk(p.kind, p.shown, p.column, p.row, p.column2);
    InkOwner.arc = p.arc;
    s.Line(p.ink.left(), p.ink.top(), p.ink.right(), p.ink.bottom(), 0, true, true);
  }
  NameInk(InkKind::kOther, 0, 0, 0);
  return FindInkCollisions(s);
}

// Every kind of item the audit names, planted over every other kind (and
// over another item of its own kind a row lower), each pair in one column
// of one line: the audit reports the pair unless it is one of the pairs
// that belong together. The table below is that list; a pair added to the
// audit's list, or a kind added to what the staff lines run through, makes
// this test fail.
TEST(InkAuditTest, OverlappingItemsOfEveryKindAreReportedButThoseThatBelongTogether) {
  const std::vector<InkKind> kinds = {
      InkKind::kOther,   InkKind::kHead,     InkKind::kRest,  InkKind::kSign,      InkKind::kDot,
      InkKind::kStem,    InkKind::kFlag,     InkKind::kLedger, InkKind::kSlash,    InkKind::kMark,
      InkKind::kBeam,    InkKind::kArc,      InkKind::kBarLine, InkKind::kStaffLine, InkKind::kLyric,
      InkKind::kText,    InkKind::kLabel,    InkKind::kHeading, InkKind::kClef,    InkKind::kKey,
      InkKind::kMetre,   InkKind::kDigit,    InkKind::kDigitLine, InkKind::kOctaveDot, InkKind::kBracket};
  // The pairs of kinds that belong together when they stand in one column
  // of one line (a span, beam or arc, starting there).
  const std::vector<std::pair<std::string, std::string>> together = {
      // A chord's heads (or rest) with its stem, flag, slash and ledger
      // lines; its stem, flags, slashes and ledger lines with each other.
      {"head", "stem"}, {"head", "flag"}, {"head", "ledger line"}, {"head", "slash"},
      {"rest", "stem"}, {"rest", "flag"}, {"rest", "ledger line"}, {"rest", "slash"},
      {"stem", "stem"}, {"stem", "flag"}, {"stem", "ledger line"}, {"stem", "slash"},
      {"flag", "flag"}, {"flag", "ledger line"}, {"flag", "slash"},
      {"ledger line", "ledger line"}, {"ledger line", "slash"}, {"slash", "slash"},
      // What the staff lines run through.
      {"staff line", "head"}, {"staff line", "rest"}, {"staff line", "sign"}, {"staff line", "stem"},
      {"staff line", "flag"}, {"staff line", "slash"}, {"staff line", "beam"}, {"staff line", "arc"},
      {"staff line", "bar line"}, {"staff line", "clef"}, {"staff line", "key"}, {"staff line", "metre"},
      // A beam and the stems of its group; an arc and the heads, stems,
      // flags and digits at its ends; the system's start line and its
      // bracket.
      {"beam", "stem"}, {"arc", "head"}, {"arc", "stem"}, {"arc", "flag"}, {"arc", "digit"},
      {"bar line", "bracket"}};
  auto belong = [&](InkKind a, InkKind b) {
    const std::string x = InkKindName(a), y = InkKindName(b);
    for (const auto& [p, q] : together)
      if ((p == x && q == y) || (p == y && q == x)) return true;
    return false;
  };
  int pairs = 0;
  for (size_t i = 0; i < kinds.size(); ++i)
    for (size_t k = i; k < kinds.size(); ++k) {
      const InkKind a = kinds[i], b = kinds[k];
      const std::vector<InkCollision> found =
          AuditOf({{a, 0, 10, 20, 12, QRectF(1000, 1000, 300, 200)}, {b, 0, 10, 21, 12, QRectF(1100, 1090, 300, 200)}});
      EXPECT_EQ(found.empty(), belong(a, b)) << InkKindName(a) << " over " << InkKindName(b) << "\n"
                                             << DescribeInkCollisions(found);
      ++pairs;
    }
  EXPECT_EQ(pairs, 325);
}

// Where the pairs that belong together end: a column, a line, a height or a
// few twips further, the audit reports them.
TEST(InkAuditTest, PairsThatBelongTogetherEndWhereTheirOwnersEnd) {
  const QRectF a(1000, 1000, 300, 200), b(1100, 1090, 300, 200);
  // Ink at one height (the same top and bottom), for the lines that join.
  const QRectF level(1200, 1000, 300, 200);
  // A bar line through `a` joining two staves, one as high as a staff, and
  // one that ends inside `a` (its top end).
  const QRectF joined(1100, 0, 15, 2000), staffHigh(1100, 900, 15, 480), endsWithin(1100, 1100, 15, 2000);
  struct Case {
    const char* what;
    Planted first, second;
    bool reported;
  } const cases[] = {
      {"a beam and a stem of its last column", {InkKind::kBeam, 0, 10, 20, 14, a}, {InkKind::kStem, 0, 14, 20, 14, b},
       false},
      {"a beam and a stem a column past its end", {InkKind::kBeam, 0, 10, 20, 14, a},
       {InkKind::kStem, 0, 15, 20, 15, b}, true},
      {"a beam and a stem a column before its start", {InkKind::kBeam, 0, 10, 20, 14, a},
       {InkKind::kStem, 0, 9, 20, 9, b}, true},
      {"a beam and a stem of another line", {InkKind::kBeam, 0, 10, 20, 14, a}, {InkKind::kStem, 1, 12, 20, 12, b},
       true},
      {"an arc and a head a column past its end", {InkKind::kArc, 0, 10, 20, 20, a},
       {InkKind::kHead, 0, 21, 20, 21, b}, false},
      {"an arc and a head two columns past its end", {InkKind::kArc, 0, 10, 20, 20, a},
       {InkKind::kHead, 0, 22, 20, 22, b}, true},
      {"an arc and a head two columns before its start", {InkKind::kArc, 0, 10, 20, 20, a},
       {InkKind::kHead, 0, 8, 20, 8, b}, true},
      {"an arc and a head between its ends", {InkKind::kArc, 0, 10, 20, 20, a}, {InkKind::kHead, 0, 15, 20, 15, b},
       true},
      {"an arc and a head of another line", {InkKind::kArc, 0, 10, 20, 20, a}, {InkKind::kHead, 1, 10, 20, 10, b},
       true},
      {"an arc and a mark at its end", {InkKind::kArc, 0, 10, 20, 20, a}, {InkKind::kMark, 0, 10, 20, 10, b}, true},
      {"an arc and a bar line it runs over", {InkKind::kArc, 0, 10, 20, 20, a},
       {InkKind::kBarLine, 0, 15, 45, 15, b}, false},
      {"an arc and a bar line at its last column", {InkKind::kArc, 0, 10, 20, 20, a},
       {InkKind::kBarLine, 0, 20, 45, 20, b}, false},
      {"an arc and a bar line at its first column", {InkKind::kArc, 0, 10, 20, 20, a},
       {InkKind::kBarLine, 0, 10, 45, 10, b}, true},
      {"an arc and a bar line past its end", {InkKind::kArc, 0, 10, 20, 20, a},
       {InkKind::kBarLine, 0, 21, 45, 21, b}, true},
      {"an octave line and a bar line of the line after that joins its staff to this one's",
       {InkKind::kText, 0, 10, 30, 20, a}, {InkKind::kBarLine, 1, 15, 45, 15, joined}, false},
      {"a hairpin and a bar line of the line after that joins its staff to this one's",
       {InkKind::kArc, 0, 10, 33, 20, a}, {InkKind::kBarLine, 1, 15, 45, 15, joined}, false},
      {"an octave line and a bar line joining its own staff to the one above",
       {InkKind::kText, 1, 10, 16, 20, a}, {InkKind::kBarLine, 1, 15, 45, 15, joined}, false},
      {"an octave line and a joining bar line at its sign's column", {InkKind::kText, 0, 10, 30, 20, a},
       {InkKind::kBarLine, 1, 10, 45, 10, joined}, true},
      {"an octave line and a joining bar line past its end", {InkKind::kText, 0, 10, 30, 20, a},
       {InkKind::kBarLine, 1, 21, 45, 21, joined}, true},
      {"an octave line and a joining bar line two lines on", {InkKind::kText, 0, 10, 30, 20, a},
       {InkKind::kBarLine, 2, 15, 45, 15, joined}, true},
      {"an octave line and the bar line of the next staff, no taller than a staff",
       {InkKind::kText, 0, 10, 30, 20, a}, {InkKind::kBarLine, 1, 15, 45, 15, staffHigh}, true},
      {"a tie and the joining bar line of the line after that starts within it",
       {InkKind::kArc, 0, 10, 23, 20, a}, {InkKind::kBarLine, 1, 15, 45, 15, endsWithin}, false},
      {"a tie and a joining bar line that starts within it past its end", {InkKind::kArc, 0, 10, 23, 20, a},
       {InkKind::kBarLine, 1, 21, 45, 21, endsWithin}, true},
      {"an octave line and a joining bar line that ends within it", {InkKind::kText, 0, 10, 30, 20, a},
       {InkKind::kBarLine, 1, 15, 45, 15, endsWithin}, true},
      {"an octave sign and a joining bar line", {InkKind::kText, 0, 15, 30, 15, a},
       {InkKind::kBarLine, 1, 15, 45, 15, joined}, true},
      {"a head and the stem of the next column", {InkKind::kHead, 0, 10, 20, 10, a},
       {InkKind::kStem, 0, 11, 20, 11, b}, true},
      {"a head and a stem of another line", {InkKind::kHead, 0, 10, 20, 10, a}, {InkKind::kStem, 1, 10, 20, 10, b},
       true},
      {"two heads of one chord a second apart", {InkKind::kHead, 0, 10, 20, 10, a},
       {InkKind::kHead, 0, 10, 21, 10, b}, true},
      {"two heads of one chord a third apart", {InkKind::kHead, 0, 10, 20, 10, a},
       {InkKind::kHead, 0, 10, 22, 10, b}, false},
      {"two heads a third apart in neighbouring columns", {InkKind::kHead, 0, 10, 20, 10, a},
       {InkKind::kHead, 0, 11, 22, 11, b}, true},
      {"a head and a rest of one column a third apart", {InkKind::kHead, 0, 10, 20, 10, a},
       {InkKind::kRest, 0, 10, 22, 10, b}, true},
      {"a bar line and the bracket of another column", {InkKind::kBarLine, 0, 2, 45, 2, a},
       {InkKind::kBracket, 0, 3, 0, 3, b}, true},
      {"a bar line and the bracket of another line", {InkKind::kBarLine, 0, 2, 45, 2, a},
       {InkKind::kBracket, 1, 2, 0, 2, b}, true},
      {"a staff line and a head shown on it from another line", {InkKind::kStaffLine, 0, 0, 19, 0, a},
       {InkKind::kHead, 1, 10, 20, 10, b}, false},
      {"a staff line and a mark of another line", {InkKind::kStaffLine, 0, 0, 19, 0, a},
       {InkKind::kMark, 1, 10, 20, 10, b}, true},
      {"an octave line and its end sign", {InkKind::kText, 0, 10, 16, 20, a}, {InkKind::kText, 0, 20, 16, 20, b},
       false},
      {"an octave line and its own sign", {InkKind::kText, 0, 10, 16, 20, a}, {InkKind::kText, 0, 10, 16, 10, b},
       false},
      {"an octave line and a text between its ends", {InkKind::kText, 0, 10, 16, 20, a},
       {InkKind::kText, 0, 15, 16, 15, b}, true},
      {"an octave line and a text on another row", {InkKind::kText, 0, 10, 16, 20, a},
       {InkKind::kText, 0, 20, 17, 20, b}, true},
      {"ledger lines of neighbouring notes at one height", {InkKind::kLedger, 0, 10, 28, 10, a},
       {InkKind::kLedger, 0, 11, 28, 11, level}, false},
      {"ledger lines of neighbouring notes at two heights", {InkKind::kLedger, 0, 10, 28, 10, a},
       {InkKind::kLedger, 0, 11, 28, 11, b}, true},
      {"ledger lines at one height on two lines", {InkKind::kLedger, 0, 10, 28, 10, a},
       {InkKind::kLedger, 1, 11, 28, 11, level}, true},
      {"a time line and underlines at one height", {InkKind::kDigitLine, 0, 10, 24, 10, a},
       {InkKind::kDigitLine, 0, 11, 24, 11, level}, false},
      {"a time line and underlines at two heights", {InkKind::kDigitLine, 0, 10, 24, 10, a},
       {InkKind::kDigitLine, 0, 11, 24, 11, b}, true},
      {"two marks side by side, their inks touching", {InkKind::kMark, 0, 10, 15, 10, a},
       {InkKind::kMark, 0, 11, 15, 11, QRectF(1300, 1000, 300, 200)}, false},
      {"two marks meeting by eight twips", {InkKind::kMark, 0, 10, 15, 10, a},
       {InkKind::kMark, 0, 11, 15, 11, QRectF(1294, 1000, 300, 200)}, true},
      {"a mark and a marked block", {InkKind::kMark, 0, 10, 15, 10, a}, {InkKind::kEditing, 0, 10, 15, 10, b}, false},
  };
  for (const Case& c : cases) {
    const std::vector<InkCollision> found = AuditOf({c.first, c.second});
    EXPECT_EQ(!found.empty(), c.reported) << c.what << "\n" << DescribeInkCollisions(found);
  }
}

// A slur, a tie and a tuplet bracket over the same notes (the same line,
// columns and row) are items of their own: each over another of another
// sort is reported, as is an arc over a span (a hairpin) of the same place;
// one arc is one item however many strokes draw it; and each sort belongs
// with the heads, stems, flags and digits at its ends but not with a mark
// there.
TEST(InkAuditTest, EachSortOfArcIsAnItemOfItsOwn) {
  const QRectF a(1000, 1000, 300, 200), b(1100, 1090, 300, 200);
  const InkArc sorts[] = {InkArc::kNone, InkArc::kSlur, InkArc::kTie, InkArc::kTuplet};
  for (const InkArc x : sorts)
    for (const InkArc y : sorts) {
      const std::vector<InkCollision> found =
          AuditOf({{InkKind::kArc, 0, 10, 20, 14, a, x}, {InkKind::kArc, 0, 10, 20, 14, b, y}});
      EXPECT_EQ(!found.empty(), x != y) << InkArcName(x) << " over " << InkArcName(y) << " on the same notes\n"
                                        << DescribeInkCollisions(found);
    }
  struct End {
    InkKind kind;
    int column;
    bool reported;
  } const ends[] = {{InkKind::kHead, 10, false}, {InkKind::kStem, 14, false}, {InkKind::kFlag, 15, false},
                    {InkKind::kDigit, 9, false},  {InkKind::kHead, 12, true},  {InkKind::kMark, 10, true}};
  for (const InkArc x : {InkArc::kSlur, InkArc::kTie, InkArc::kTuplet})
    for (const End& e : ends) {
      const std::vector<InkCollision> found =
          AuditOf({{InkKind::kArc, 0, 10, 20, 14, a, x}, {e.kind, 0, e.column, 20, e.column, b}});
      EXPECT_EQ(!found.empty(), e.reported) << InkArcName(x) << " from column 10 to 14 and a " << InkKindName(e.kind)
                                            << " at column " << e.column << "\n"
                                            << DescribeInkCollisions(found);
    }
}

// Items of one owner are one item, but two lines of one text, or two
// characters of one syllable, printed over each other are reported.
TEST(InkAuditTest, PiecesOfOneTextPrintedOverEachOtherAreReported) {
  struct Case {
    const char* what;
    InkKind kind;
    const char* first;
    const char* second;
    double secondX, secondY;  // twips right of and below the first
    bool reported;
  } const cases[] = {
      {"two lines of a text one under the other", InkKind::kText, "cresc.", "poco", 0, 300, false},
      {"two lines of a text over each other", InkKind::kText, "cresc.", "poco", 0, 60, true},
      {"two characters of a syllable side by side", InkKind::kLyric, "w", "i", 200, 0, false},
      {"two characters of a syllable over each other", InkKind::kLyric, "w", "i", 90, 0, true},
  };
  for (const Case& c : cases) {
    RecordingSurface s(1440.0 / 600, true, 600);
    s.FontName = "宋体";
    s.FontSize = 12;
    NameInk(c.kind, 0, 3, 1);
    s.CurrentX = 1000;
    s.CurrentY = 1000;
    s.Print(c.first);
    s.CurrentX = 1000 + c.secondX;
    s.CurrentY = 1000 + c.secondY;
    s.Print(c.second);
    NameInk(InkKind::kOther, 0, 0, 0);
    const std::vector<InkCollision> found = FindInkCollisions(s);
    EXPECT_EQ(!found.empty(), c.reported) << c.what << "\n" << DescribeInkCollisions(found);
  }
}

}  // namespace
