// The page as a reader sees it: what the editor's window draws, recorded on
// the window's surface and on a printer's, with each glyph's ink rectangle taken
// from the glyph layer (music glyph outlines, text outlines) at the place the
// surface put it. Ledger lines reach past every head, accidentals stop short
// of their head and stem, stacked octave dots stay apart, the key signature
// clears the clef and the metre clears the key signature, flags clear their
// head, and part labels stay clear of the system's bracket or brace.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QDialog>

#include "drawn_ink.h"
#include "editor_fixture.h"
#include "ink_collisions.h"
#include "scripted_dialogs.h"
#include "dialogs/line_dialogs.h"
#include "mainwindow/main_window.h"
#include "engraving/redraw_score.h"
#include "engraving/text_marks.h"
#include "model/arc_labels.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_table.h"
#include "model/new_score.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/font_substitution.h"
#include "platform/music_glyphs.h"
#include "platform/painter_surface.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"

namespace {

constexpr double kPixel = 15;  // one screen pixel in twips

// Where the page is drawn: on the window, on a 600 dpi printer, or on a
// preview picture laid out at twice the screen's resolution.
enum class Target { kWindow, kPrinter, kPreview };

// The editor as main starts it; its pages drawn on recording surfaces in
// place of the window's picture and of the print target.
class PageClearanceTest : public EditorTest, public ::testing::WithParamInterface<Target> {
 protected:
  RecordingSurface window{15.0};
  RecordingSurface paper{GetParam() == Target::kPreview ? 1440.0 / 192 : 1440.0 / 600,
                         GetParam() == Target::kPrinter, GetParam() == Target::kPrinter ? 600 : 0};
  Surface* savedMain_ = nullptr;
  Surface* savedOutput_ = nullptr;

  void SetUp() override {
    EditorTest::SetUp();
    Start();
    savedMain_ = MainSurface;
    savedOutput_ = OutputTarget;
    MainSurface = &window;
    OutputTarget = &paper;
  }
  void TearDown() override {
    MainSurface = savedMain_;
    OutputTarget = savedOutput_;
    PrintFlag = 0;
    PrintMode = 0;
    EditorTest::TearDown();
  }

  bool Printing() const { return GetParam() != Target::kWindow; }

  // A new empty score of the given staves per system.
  void FreshScore(int staves = 1) {
    NewScore();
    Sz(451) = static_cast<Single>(staves);
    BuildLineMap();
    ComputeLineHeights();
  }

  static ScoreCell& Put(int c, int r, int line, int code) {
    ScoreCell& cell = Cells(c, r, line);
    if (cell.符号类别 == 0) Cells(c, 46, line).符号类别 += 1;
    cell.符号类别 = static_cast<int16_t>(code);
    return cell;
  }
  static ScoreCell& Note(int c, int r, int value, int flip, int line = 0) {
    ScoreCell& cell = Put(c, r, line, 5);
    cell.音符头 = 1;
    cell.增减时线 = static_cast<uint8_t>(value);
    cell.共颠倒标 = static_cast<uint8_t>(flip);
    return cell;
  }

  // Draws the visible page (on the printer as well while printing) and
  // answers what the surface under test received.
  std::vector<Drawn> Draw() {
    window.ops.clear();
    paper.ops.clear();
    // The printed page holds the lines the window shows, as a print run's
    // pagination would give them.
    CurrentPage = 0;
    PageTable(0) = PageRecord{0, ScreenLineCount, ScreenLineCount};
    PrintFlag = Printing() ? 1 : 0;
    PrintMode = GetParam() == Target::kPreview ? 4 : Printing() ? 1 : 0;
    RedrawWholePage();
    PrintFlag = 0;
    PrintMode = 0;
    return WhatWasDrawn(Printing() ? paper : window);
  }

  double ColumnX(int c, int line = 0) const { return XFromColumn(c, line); }
  double RowY(int r, int line = 0) const { return YFromRowLine(r, line); }
};

// The ink of the drawn glyph among `codes` whose ink centre lies nearest to x.
std::optional<Drawn> Nearest(const std::vector<Drawn>& all, std::initializer_list<int> codes, double x) {
  std::optional<Drawn> best;
  for (const Drawn& d : Glyphs(all, codes))
    if (!best || std::abs(d.ink.center().x() - x) < std::abs(best->ink.center().x() - x)) best = d;
  return best;
}

TEST_P(PageClearanceTest, LedgerLinesReachPastEveryHead) {
  const int values[] = {3, 6, 12, 24, 48, 96, 192};
  for (int row = 13; row <= 33; ++row) {
    FreshScore();
    for (int i = 0; i < 7; ++i) Note(6 + 6 * i, row, values[i], row < 23 ? 1 : 0);
    const std::vector<Drawn> all = Draw();
    for (int i = 0; i < 7; ++i) {
      const double x = ColumnX(6 + 6 * i);
      auto head = Nearest(all, {140, 141, 142}, x);
      ASSERT_TRUE(head) << row << " " << values[i];
      int lines = 0;
      for (const Drawn& d : all) {
        if (!IsHorizontal(d) || std::abs(d.ink.center().x() - x) > kPixel || d.ink.width() > 300) continue;
        ++lines;
        EXPECT_GE(head->ink.left() - d.ink.left(), kPixel) << "row " << row << " value " << values[i];
        EXPECT_GE(d.ink.right() - head->ink.right(), kPixel) << "row " << row << " value " << values[i];
      }
      const int expected = row <= 17 ? (17 - row) / 2 + 1 : row >= 29 ? (row - 29) / 2 + 1 : 0;
      EXPECT_EQ(lines, expected) << "row " << row << " value " << values[i];
    }
  }
}

TEST_P(PageClearanceTest, AccidentalsEndClearOfTheHeadAndADownStem) {
  struct Sign { int value, glyph; } signs[] = {{1, 51}, {-1, 53}, {3, 52}, {2, 55}, {-2, 54}};
  for (const Sign& sign : signs) {
    for (int flip : {0, 1}) {
      FreshScore();
      for (int row : {19, 23, 27}) Note(6 + (row - 19), row, 12, flip).升降记号 = static_cast<int16_t>(sign.value);
      const std::vector<Drawn> all = Draw();
      for (int row : {19, 23, 27}) {
        const double x = ColumnX(6 + (row - 19));
        auto head = Nearest(all, {141}, x);
        auto acc = Nearest(all, {sign.glyph}, x - 120);
        ASSERT_TRUE(head && acc) << sign.glyph;
        EXPECT_GE(head->ink.left() - acc->ink.right(), kPixel) << sign.glyph << " stem " << flip;
        EXPECT_TRUE(acc->ink.top() < head->ink.center().y() && acc->ink.bottom() > head->ink.center().y())
            << sign.glyph;
        if (flip == 0) continue;
        // The stem stands on the head's left edge.
        bool stem = false;
        for (const Drawn& d : all) {
          if (!IsVertical(d) || std::abs(d.ink.left() - head->ink.left()) > kPixel || d.ink.left() < acc->ink.left())
            continue;
          if (d.ink.top() > head->ink.bottom() || d.ink.bottom() < head->ink.top()) continue;
          stem = true;
          EXPECT_GE(d.ink.left() - acc->ink.right(), kPixel) << sign.glyph;
        }
        EXPECT_TRUE(stem) << sign.glyph;
      }
    }
  }
}

// The stroke of the digit "1" in a text font at a size: the width of its
// upright across the middle of its ink, in twips.
double DigitStroke(const std::string& font, double size) {
  QFont f = MakeTextFont(font, 0, false, false);
  f.setPixelSize(1000);
  QPainterPath one;
  one.addText(0, 0, f, QStringLiteral("1"));
  const QRectF ink = one.boundingRect();
  const QRectF band(ink.left() - 1, ink.center().y() - 1, ink.width() + 2, 2);
  return one.intersected([&] {
           QPainterPath p;
           p.addRect(band);
           return p;
         }())
             .boundingRect()
             .width() /
         1000 * size * 20;
}

// Octave dots above and below a digit, one to three, on the window and on
// paper: each dot is at least half as heavy again as the digit's stroke, and
// they keep clear of each other and of their digit.
TEST_P(PageClearanceTest, StackedOctaveDotsStayApartAndOffTheirDigit) {
  struct Case { int code, dots; bool above; } cases[] = {{58, 3, true}, {59, 2, true}, {60, 1, true},
                                                         {61, 1, false}, {62, 2, false}, {63, 3, false}};
  const TextStyle& notes = TextStyles.Entry[3];
  for (const Case& c : cases) {
    FreshScore();
    ScoreCell& digit = Put(8, 23, 0, -1);
    digit.音符头 = 4;
    digit.增减时线 = 12;
    Put(8, 22, 0, c.code);
    const std::vector<Drawn> all = Draw();
    const double x = ColumnX(8);
    std::vector<Drawn> dots = Glyphs(all, {93});
    ASSERT_EQ(static_cast<int>(dots.size()), c.dots) << c.code;
    std::sort(dots.begin(), dots.end(), [](const Drawn& a, const Drawn& b) { return a.ink.top() < b.ink.top(); });
    const double stroke = DigitStroke(notes.Name, Zoom * notes.Size);
    ASSERT_GT(stroke, 10);
    for (const Drawn& d : dots) EXPECT_GE(d.ink.width(), 1.5 * stroke) << c.code;
    for (size_t k = 1; k < dots.size(); ++k)
      EXPECT_GE(dots[k].ink.top() - dots[k - 1].ink.bottom(), kPixel) << c.code;
    // The digit "3": the text nearest the column.
    std::optional<Drawn> three;
    for (const Drawn& d : all)
      if (d.text == "3" && std::abs(d.ink.center().x() - x) < 200) three = d;
    ASSERT_TRUE(three) << c.code;
    if (c.above) {
      EXPECT_GE(three->ink.top() - dots.back().ink.bottom(), kPixel) << c.code;
    } else {
      EXPECT_GE(dots.front().ink.top() - three->ink.bottom(), kPixel) << c.code;
    }
  }
}

TEST_P(PageClearanceTest, KeySignatureClearsTheClefAndTheMetreClearsTheKey) {
  struct Case { int clef, key, clefGlyph, sign; } cases[] = {
      {0, 7, 164, 51}, {0, -7, 164, 53}, {2, 7, 165, 51}, {2, -7, 165, 53},
      {1, 7, 166, 51}, {1, -7, 166, 53}, {3, 7, 167, 51}, {3, -7, 167, 53},
  };
  for (const Case& c : cases) {
    FreshScore();
    ScoreCell& start = Put(FirstColumn, 5, 0, 19);
    start.音符头 = static_cast<uint8_t>(c.clef);
    start.升降记号 = static_cast<int16_t>(c.key);
    const std::vector<Drawn> all = Draw();
    const double x0 = ColumnX(FirstColumn);
    auto clefs = Glyphs(all, {c.clefGlyph});
    ASSERT_FALSE(clefs.empty()) << c.clef;
    const QRectF clef = clefs.front().ink;
    std::vector<Drawn> signs;
    for (const Drawn& d : Glyphs(all, {c.sign}))
      if (d.ink.left() > x0 && d.ink.right() < x0 + 1200) signs.push_back(d);
    // The percussion clef has no key signature.
    ASSERT_EQ(signs.size(), c.clef == 3 ? 0u : 7u) << c.clef << " " << c.key;
    double keyRight = clef.right();
    if (!signs.empty()) {
      EXPECT_GE(signs.front().ink.left() - clef.right(), kPixel) << c.clef << " " << c.key;
      keyRight = signs.back().ink.right();
      // Signs of one key signature do not run into each other.
      for (size_t k = 1; k < signs.size(); ++k) EXPECT_GT(signs[k].ink.left(), signs[k - 1].ink.right());
    }
    // The metre "4" over "4": its digits start at least half a staff space
    // after the key signature (or the clef).
    int digits = 0;
    for (const Drawn& d : all) {
      if (d.text.find('4') == std::string::npos || d.ink.left() < x0 || d.ink.left() > x0 + 1500) continue;
      ++digits;
      EXPECT_GE(d.ink.left() - keyRight, 2 * RowSpacing / 2.0) << c.clef << " " << c.key;
    }
    EXPECT_EQ(digits, 2) << c.clef << " " << c.key;
  }
}

TEST_P(PageClearanceTest, FlagsOfEveryValueClearTheHead) {
  const int values[] = {24, 48, 96, 192};
  for (int flip : {0, 1}) {
    FreshScore();
    for (int i = 0; i < 4; ++i) Note(6 + 6 * i, 23, values[i], flip);
    const std::vector<Drawn> all = Draw();
    for (int i = 0; i < 4; ++i) {
      const double x = ColumnX(6 + 6 * i);
      auto head = Nearest(all, {141}, x);
      auto flag = Nearest(all, {129, 130, 131, 132, 135, 136, 137, 138}, x);
      ASSERT_TRUE(head && flag) << values[i];
      // Within a pixel of the head, the flag's ink lies only on its stem
      // (the glyph's anchor column).
      const QRectF zone = head->ink.adjusted(-kPixel, -kPixel, kPixel, kPixel);
      const double stemX = flag->anchor.x();
      const QRectF left(zone.left(), zone.top(), stemX - kPixel - zone.left(), zone.height());
      const QRectF right(stemX + kPixel, zone.top(), zone.right() - stemX - kPixel, zone.height());
      if (left.width() > 0) EXPECT_FALSE(flag->outline.intersects(left)) << values[i] << " stem " << flip;
      if (right.width() > 0) EXPECT_FALSE(flag->outline.intersects(right)) << values[i] << " stem " << flip;
    }
  }
}

// The first verse of a new score's lyrics under notes from E4 on the bottom
// line down to A3 below two ledger lines: every character clears the staff,
// the heads and their ledger lines by at least a pixel.
TEST_P(PageClearanceTest, LyricsOfANewScoreClearTheStaffAndNotesDownToA3) {
  const int rows[] = {27, 28, 29, 30, 31};  // E4, D4, C4, B3, A3
  FreshScore();
  // One double-byte lyric character a column, from the first note column on:
  // a note under every second one.
  LineTexts(0) = "山高水长路远歌声起落";
  for (int i = 0; i < 5; ++i) Note(FirstNoteColumn + 2 * i, rows[i], 12, 0);
  const std::vector<Drawn> all = Draw();
  double lowestNoteInk = RowY(27);
  for (const Drawn& d : Glyphs(all, {141})) lowestNoteInk = std::max(lowestNoteInk, d.ink.bottom());
  for (const Drawn& d : all)
    if (IsHorizontal(d) && d.ink.width() < 400) lowestNoteInk = std::max(lowestNoteInk, d.ink.bottom());
  EXPECT_GT(lowestNoteInk, RowY(31)) << "the A3 head";
  int characters = 0;
  for (const Drawn& d : all) {
    if (d.text.empty() || std::string("山高水长路远歌声起落").find(d.text) == std::string::npos) continue;
    ++characters;
    EXPECT_GE(d.ink.top() - lowestNoteInk, kPixel) << d.text;
  }
  EXPECT_GE(characters, 1);
}

// A verse whose characters are parted by full-width spaces (U+3000), a
// character every second column under quarters: a full-width space parts
// two syllables as a space does and is none itself, so that each character
// keeps the room up to the next one and the verse one size. The first "晶"
// (a full-width space after it) is as large in ink as the last one (nothing
// after it), and every character of the verse is set in one font size.
TEST_P(PageClearanceTest, FullWidthSpacesPartSyllablesAndKeepTheVerseOneSize) {
  const std::string verse = "一\u3000闪\u3000一\u3000闪\u3000亮\u3000晶\u3000晶";
  FreshScore();
  LineTexts(0) = verse;
  for (int i = 0; i < 7; ++i) Note(FirstNoteColumn + 2 * i, 23, 12, 0);
  const std::vector<Drawn> all = Draw();
  std::vector<QRectF> jing;
  for (const Drawn& d : all)
    if (d.text == "晶") jing.push_back(d.ink);
  ASSERT_EQ(jing.size(), 2u);
  EXPECT_NEAR(jing[0].height(), jing[1].height(), 0.5) << "the first 晶 is set smaller";
  EXPECT_NEAR(jing[0].width(), jing[1].width(), 0.5) << "the first 晶 is set smaller";
  std::vector<double> sizes;
  for (const SurfaceOp& op : (Printing() ? paper : window).OpsOfKind("Print"))
    if (!op.text.empty() && verse.find(op.text) != std::string::npos && op.text != "\u3000") sizes.push_back(op.size);
  ASSERT_EQ(sizes.size(), 7u);
  for (double size : sizes) EXPECT_EQ(size, sizes.front());
}

// A verse moves down only as far as it must to clear the notes of its line,
// the marks below them, what stands below them at a height of its own and
// its staff, on the window and on paper alike. A stored score whose first
// verse hangs on the bottom staff line (a lyric drop of 0), under notes down
// to C4 or A3 with their ledger lines or under notes high on the staff, with
// or without an mf under the lowest note; a new score's verses under low
// notes with what a user puts below them (a dynamic typed with the text
// tool, an octave line below the notes drawn with its two tools, under a
// sharp that reaches lower than the heads or not, a hairpin
// drawn with its tool) or with an octave sign or a volta bracket of a stored
// score: its characters move down clear of every head, ledger line, sign, mark,
// text, line and the staff (a pixel of white at least), their text cells'
// tops no more than two pixels below the lowest of them, and the second
// verse keeps its distance below the first. Where the verse is already clear (a drop of 120
// twips under notes high on the staff, a new score's drop under A3, or over
// an octave line under notes high on the staff), it stays where the score
// puts it.
TEST_P(PageClearanceTest, AVerseMovesDownOnlyAsFarAsItMustToClearItsNotes) {
  enum Below { kNothing, kMf, kTypedDynamic, kOctaveLine, kOctaveSign, kHairpin, kVolta };
  struct Case {
    const char* name;
    float drop;
    std::vector<int> rows;
    Below below;  // what stands under the notes
    bool moves;
    int lastSign = 0;  // the accidental of the last note
  } const cases[] = {
      {"stored drop 0, notes down to C4", 0, {27, 28, 29}, kNothing, true},
      {"stored drop 0, notes down to A3", 0, {29, 30, 31}, kNothing, true},
      {"stored drop 0, notes high on the staff", 0, {19, 20, 21}, kNothing, true},
      {"stored drop 120, notes high on the staff", 120, {19, 20, 21}, kNothing, false},
      {"a new score's drop, notes down to A3", 330, {29, 30, 31}, kNothing, false},
      {"stored drop 0, an mf under notes down to C4", 0, {27, 28, 29}, kMf, true},
      {"a new score's drop, an mf under notes down to A3", 330, {29, 30, 31}, kMf, true},
      {"a new score's drop, a dynamic typed under notes down to C4", 330, {27, 28, 29}, kTypedDynamic, true},
      {"a new score's drop, an octave line under notes down to A3", 330, {29, 30, 31}, kOctaveLine, true},
      {"a new score's drop, an octave line under notes down to A3, its sharp the lowest", 330, {29, 30, 31},
       kOctaveLine, true, 1},
      {"a new score's drop, an octave line under notes high on the staff", 330, {19, 20, 21}, kOctaveLine, false},
      {"a new score's drop, a stored octave sign under notes down to C4", 330, {27, 28, 29}, kOctaveSign, true},
      {"a new score's drop, a hairpin under notes down to C4", 330, {27, 28, 29}, kHairpin, true},
      {"a new score's drop, a stored volta bracket under notes down to C4", 330, {27, 28, 29}, kVolta, true},
  };
  MainWindow* w = EditorWindow();
  ASSERT_NE(w, nullptr);
  w->resize(1400, 1000);
  auto press = [&](const char* key) {
    QAction* action = w->ButtonAction(key);
    ASSERT_NE(action, nullptr) << key;
    action->trigger();
  };
  auto click = [&](int c, int r) {
    QTest::mouseClick(w->Page(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(ColumnX(c) / 15), static_cast<int>(RowY(r) / 15)));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshScore();
    Sz(1194) = c.drop;
    Sz(1188) = 1;  // no tempo mark over the first bar
    LineTexts(0) = "一闪一闪\r\nabcd";
    for (size_t i = 0; i < c.rows.size(); ++i) Note(FirstNoteColumn + 2 * static_cast<int>(i), c.rows[i], 12, 0);
    Cells(FirstNoteColumn + 2 * static_cast<int>(c.rows.size() - 1), c.rows.back(), 0).升降记号 =
        static_cast<int16_t>(c.lastSign);
    const int under = c.rows.back() + 4;  // four rows under the last note
    RedrawWholePage();
    switch (c.below) {
      case kNothing: break;
      case kMf: Put(FirstNoteColumn + 4, under, 0, 1040); break;
      case kTypedDynamic:
        // The text window keeps the font chosen for an earlier text.
        Form10::FontName = "宋体";
        Form10::FontSize = 12;
        press("a76");
        QueueDialogScript(TypeIntoTextWindow({"mp"}));
        click(FirstNoteColumn + 4, under);
        ASSERT_EQ(Cells(FirstNoteColumn + 4, under, 0).符号类别, 90);
        break;
      case kOctaveLine:
        // Clicked anywhere below the middle line, its sign and end go to row 30.
        press("a44");
        click(FirstNoteColumn, 30);
        press("a43");
        click(FirstNoteColumn + 5, 30);
        ASSERT_EQ(Cells(FirstNoteColumn + 5, 30, 0).符号类别, 129);
        break;
      case kOctaveSign: Put(FirstNoteColumn + 4, under, 0, 135); break;
      case kHairpin:
        press("a73");
        click(FirstNoteColumn, under);
        click(FirstNoteColumn + 5, under + 1);
        ASSERT_EQ(Cells(FirstNoteColumn + 5, under + 1, 0).符号类别, 37);
        break;
      case kVolta:
        Put(FirstNoteColumn, under + 1, 0, 34);
        Put(FirstNoteColumn + 5, under + 1, 0, 35);
        break;
    }
    const std::vector<Drawn> all = Draw();
    double lowestInk = RowY(27);
    int marks = 0, placed = 0;
    for (const Drawn& d : Glyphs(all, {141})) lowestInk = std::max(lowestInk, d.ink.bottom());
    for (const Drawn& d : all) {
      if (d.ink.isEmpty()) continue;
      if (IsHorizontal(d) && d.ink.width() < 400) lowestInk = std::max(lowestInk, d.ink.bottom());
      if (d.tag.kind == InkKind::kMark) ++marks;
      // Texts, octave signs and lines, the hairpin's strokes.
      if (d.tag.kind == InkKind::kText || (d.tag.kind == InkKind::kArc && d.tag.row >= under)) ++placed;
      if (d.tag.kind == InkKind::kMark || d.tag.kind == InkKind::kText || d.tag.kind == InkKind::kSign ||
          (d.tag.kind == InkKind::kArc && d.tag.row >= under))
        lowestInk = std::max(lowestInk, d.ink.bottom());
    }
    EXPECT_EQ(marks, c.below == kMf ? 1 : 0);
    EXPECT_EQ(placed > 0, c.below > kMf);
    std::optional<double> first, second;
    for (const SurfaceOp& op : (Printing() ? paper : window).OpsOfKind("Print")) {
      if (op.text == "一" || op.text == "闪") first = op.y;
      if (op.text == "a" || op.text == "b") second = op.y;
    }
    ASSERT_TRUE(first && second);
    int characters = 0;
    for (const Drawn& d : all) {
      if (d.text != "一" && d.text != "闪") continue;
      ++characters;
      EXPECT_GE(d.ink.top() - lowestInk, kPixel) << d.text;
    }
    EXPECT_EQ(characters, 4);
    // The window's face, a point smaller than the page's, stands lower in
    // the verse's cell by half the difference of the two faces' cells.
    const double faceDrop = Printing() ? 0 : 20 * 1.45 / 2;
    const double placedAt = RowY(StaffBottomRow) + c.drop;
    if (c.moves) EXPECT_LE(*first - faceDrop - lowestInk, 2 * kPixel);
    else EXPECT_DOUBLE_EQ(*first - faceDrop, placedAt);
    EXPECT_GE(*second - *first, Sz(1201)) << "the second verse keeps its distance";
  }
}

// A text of two lines typed with the text tool under notes down to C4, over
// a verse: its lines stand one under the other, a line's height of the size
// it is drawn at apart (a text typed while the text window's font was never
// chosen keeps no size, and is drawn at 12 points), and the page's audit
// finds nothing drawn over anything else, the verse under the text included.
TEST_P(PageClearanceTest, LinesOfATypedTextStandOneUnderAnother) {
  struct Case {
    const char* name;
    std::string font;
    float size;           // as the text window's font dialog left it
    double drawnPoints;   // the size the text is drawn at
  } const cases[] = {
      {"the font never chosen", "", 0, 12},
      {"宋体 at 12 points", "宋体", 12, 12},
      {"黑体 at 16 points", "黑体", 16, 16},
  };
  MainWindow* w = EditorWindow();
  ASSERT_NE(w, nullptr);
  w->resize(1400, 1000);
  const int column = FirstNoteColumn + 4, row = 33;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshScore();
    Sz(1188) = 1;  // no tempo mark over the first bar
    LineTexts(0) = "一闪一闪";
    for (int i = 0; i < 3; ++i) Note(FirstNoteColumn + 2 + 2 * i, 27 + i, 12, 0);
    RedrawWholePage();
    Form10::Text1.clear();
    Form10::FontName = c.font;
    Form10::FontSize = c.size;
    w->ButtonAction("a76")->trigger();
    QueueDialogScript(TypeIntoTextWindow({"mp", "cresc."}));
    QTest::mouseClick(w->Page(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(ColumnX(column) / 15), static_cast<int>(RowY(row) / 15)));
    ASSERT_EQ(Cells(column, row, 0).符号类别, 90);
    ASSERT_EQ(FreeTextShown(Cells(column, row, 0).文本串), "mp\r\ncresc.");

    const std::vector<Drawn> all = Draw();
    std::vector<Drawn> lines;
    for (const Drawn& d : all)
      if (d.tag.kind == InkKind::kText && d.tag.column == column && d.tag.row == row) lines.push_back(d);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "mp");
    EXPECT_EQ(lines[1].text, "cresc.");
    ASSERT_FALSE(lines[0].ink.isEmpty());
    ASSERT_FALSE(lines[1].ink.isEmpty());
    EXPECT_GT(lines[1].ink.top(), lines[0].ink.bottom()) << "the second line under the first";
    EXPECT_NEAR(lines[1].at.y() - lines[0].at.y(), 20 * c.drawnPoints, kPixel) << "a line's height apart";
    const std::vector<InkCollision> found = FindInkCollisions(Printing() ? paper : window);
    EXPECT_TRUE(found.empty()) << DescribeInkCollisions(found);
  }
}

// Digits on the middle line of a shown staff with one, two and three
// underlines, alone and in a beat group joined by its time lines: the
// underlines are drawn, and each one's ink keeps a pixel of white at least
// from every staff line it runs along (0.25 mm), so that it reads as an
// underline and not as a piece of the line.
TEST_P(PageClearanceTest, UnderlinesOfDigitsOnAStaffKeepClearOfItsLines) {
  struct Case {
    const char* name;
    int row;
    std::vector<int> codes, marks;  // digits from column 8, every second column, and the marks under them
    int underlines;                 // drawn, at least
  } const cases[] = {
      {"an eighth on the middle line", 23, {-1}, {64}, 1},
      {"a sixteenth on the middle line", 23, {-1}, {65}, 2},
      {"a thirty-second on the middle line", 23, {-1}, {66}, 3},
      {"a beat group of eighths", 23, {1, 2}, {64, 64}, 3},
      {"a beat group of sixteenths", 23, {1, 3, 2}, {65, 65, 65}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshScore();
    ASSERT_EQ(Sz(1005), 0);  // the staff is shown
    Sz(1188) = 1;            // no tempo mark
    for (size_t i = 0; i < c.codes.size(); ++i) {
      const int column = 8 + 2 * static_cast<int>(i);
      ScoreCell& digit = Put(column, c.row, 0, c.codes[i]);
      digit.音符头 = 4;
      digit.增减时线 = 6;
      Put(column, c.row + 1, 0, c.marks[i]);
    }
    const std::vector<Drawn> all = Draw();
    auto onStaffRow = [&](const Drawn& d) {
      for (int r = 19; r <= 27; r += 2)
        if (std::abs(d.ink.center().y() - RowY(r)) < 1) return true;
      return false;
    };
    std::vector<QRectF> staff, underlines;
    for (const Drawn& d : all) {
      if (!IsHorizontal(d) || d.ink.left() > ColumnX(8 + 2 * static_cast<int>(c.codes.size())) + 300) continue;
      if (onStaffRow(d)) staff.push_back(d.ink);
      else if (d.ink.right() > ColumnX(8) - 300 && d.ink.center().y() > RowY(c.row) &&
               d.ink.center().y() < RowY(c.row + 6))
        underlines.push_back(d.ink);
    }
    EXPECT_GE(static_cast<int>(underlines.size()), c.underlines);
    for (const QRectF& u : underlines)
      for (const QRectF& line : staff) {
        if (line.right() <= u.left() || line.left() >= u.right()) continue;
        const double white = std::max(u.top() - line.bottom(), line.top() - u.bottom());
        EXPECT_GE(white, kPixel) << "underline at " << u.center().y() - RowY(c.row) << " twips under the digit, line at "
                                 << line.center().y() - RowY(c.row);
      }
  }
}

// The staff lines of a system end at the bar that closes it, as engravers
// end a system: a plain bar, a final bar, a double bar and an end repeat in
// the last column a bar takes (where "一行四小节" puts it), or a column or
// three before it with nothing after;
// each of the five lines ends within a pixel of the bar's right edge. A line
// whose last bar stands in mid-line with notes after it, or whose bar is
// left off paper, keeps its lines to the end of the line.
TEST_P(PageClearanceTest, TheStaffLinesOfASystemEndAtItsClosingBar) {
  struct Case {
    const char* name;
    int kind, column;  // the last bar, its column counted back from the line's end
    bool closes;
    int noteAfter = 0;  // a note this many columns after the bar
    int velocity = 0;   // 2: a bar left off paper
  } const cases[] = {
      {"a plain bar in the last column", 4, 1, true},
      {"a final bar in the last column", 251, 1, true},
      {"a double bar a column before it", 243, 2, true},
      {"an end repeat three columns before it", 242, 4, true},
      {"a plain bar in mid-line, notes after it", 4, 20, false, 6},
      {"a bar left off paper", 4, 1, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshScore();
    Sz(1188) = 1;  // no tempo mark
    Note(10, 23, 12, 0);
    const int barColumn = ColumnsPerRow - c.column;
    Put(barColumn, 45, 0, c.kind).Velocity = static_cast<uint8_t>(c.velocity);
    if (c.noteAfter != 0) Note(barColumn + c.noteAfter, 23, 12, 0);
    const std::vector<Drawn> all = Draw();
    double barRight = -1e9;
    for (const Drawn& d : all)
      if (d.tag.kind == InkKind::kBarLine && d.ink.left() > ColumnX(barColumn) - 200) barRight = std::max(barRight, d.ink.right());
    const bool barShown = barRight > -1e9;
    if (c.velocity != 2 || !Printing()) ASSERT_TRUE(barShown);
    const bool closes = c.closes || (c.velocity == 2 && !Printing());
    int lines = 0;
    for (const Drawn& d : all) {
      if (d.tag.kind != InkKind::kStaffLine || !IsHorizontal(d) || d.tag.shown != 0) continue;
      if (d.ink.right() < ColumnX(barColumn) - 400) continue;  // a piece left of a digit's mark
      ++lines;
      if (closes) EXPECT_NEAR(d.ink.right(), barRight, kPixel) << "staff line at " << d.ink.center().y();
      else EXPECT_NEAR(d.ink.right(), ColumnX(ColumnsPerRow) - 150, kPixel) << "staff line at " << d.ink.center().y();
    }
    EXPECT_EQ(lines, 5);
  }
}

// Bar lines, four to a line from the menu or placed at uneven distances,
// music in the third bar only, then "自动补齐休止符": every whole-bar rest the
// menu fills in stands within half a staff space of the middle of its bar,
// between the bar lines (the first bar of a line begins where the clef, key
// and metre end, a column before the first note column).
TEST_P(PageClearanceTest, RestsFilledIntoEmptyBarsStandInTheMiddleOfTheirBar) {
  MainWindow* w = EditorWindow();
  ASSERT_NE(w, nullptr);
  auto choose = [&](const char* menu, const char* item) {
    emit w->TopMenu(menu)->aboutToShow();
    QAction* action = w->MenuAction(item);
    ASSERT_TRUE(action && action->isEnabled()) << item;
    action->trigger();
  };
  const std::vector<int> placed[] = {{}, {15, 28, 43, 56}};
  for (const std::vector<int>& at : placed) {
    FreshScore();
    if (at.empty()) {
      choose("XJJG", "sbyf");  // "一行四小节"
      choose("M4", "jxjx");
    } else {
      for (int c : at) Put(c, 45, 0, 4);
    }
    std::vector<int> bars;
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
      if (Cells(c, 45, 0).符号类别 == 4) bars.push_back(c);
    ASSERT_EQ(bars.size(), 4u);
    for (int c = bars[1] + 2; c < bars[2]; c += 3) Note(c, 23, 12, 0);
    choose("M4", "zdbqxz");
    const std::vector<Drawn> all = Draw();
    std::vector<double> lines;  // the bar lines' x, across the first staff
    for (const Drawn& d : all)
      if (IsVertical(d) && d.ink.top() <= RowY(19) + kPixel && d.ink.bottom() >= RowY(27) - kPixel &&
          d.ink.bottom() < RowY(27) + 300 && d.ink.left() > ColumnX(FirstNoteColumn))
        lines.push_back(d.ink.center().x());
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 4u);
    int filled = 0;
    for (const Drawn& rest : Glyphs(all, {155})) {
      if (rest.ink.center().y() > RowY(27)) continue;  // the first line's only
      ++filled;
      const double x = rest.ink.center().x();
      const auto right = std::upper_bound(lines.begin(), lines.end(), x);
      ASSERT_NE(right, lines.end());
      const double left = right == lines.begin()
                              ? ColumnX(FirstNoteColumn) - (ColumnX(FirstNoteColumn + 1) - ColumnX(FirstNoteColumn))
                              : *(right - 1);
      EXPECT_NEAR(x, (left + *right) / 2, RowSpacing) << "bar ending at " << *right;
    }
    EXPECT_EQ(filled, 3);
  }
}

// Ties, each on its own page: between neighbouring quarters, over a bar
// between whole notes, from a dotted note whose dot stands on the tie's side,
// from eighths whose flag stands on its side (stem up, tie above; stem down,
// tie below), and one whose end lies on the next line. Every tie is level and
// flat: its ends lie inside the system between its heads (or the staff's
// end, or the end of the next line's clef and key), its middle rises less
// than a staff space above its heads' tops (or falls below their bottoms),
// and it meets no head, dot or flag.
TEST_P(PageClearanceTest, TiesRunFlatFromHeadToHeadInsideTheSystemClearOfDotsAndFlags) {
  struct Case {
    const char* name;
    int from, to, row, value, flip, dots, toLine;
    const char* letter;
  } cases[] = {
      {"quarters", 8, 10, 25, 12, 0, 0, 0, "U"},      {"whole notes over a bar", 6, 24, 22, 3, 1, 0, 0, "S"},
      {"dotted, on a line", 8, 12, 21, 12, 0, 1, 0, "S"}, {"dotted twice", 8, 14, 26, 12, 1, 2, 0, "X"},
      {"flag up, tie above", 8, 12, 25, 24, 0, 0, 0, "S"}, {"flag down, tie below", 8, 12, 20, 24, 1, 0, 0, "X"},
      {"over the line end", 52, 6, 24, 12, 0, 0, 1, "U"},
  };
  for (const Case& c : cases) {
    FreshScore();
    Put(18, 45, 0, 4);  // a bar line between the whole notes
    ScoreCell& first = Note(c.from, c.row, c.value, c.flip);
    first.附点音符 = static_cast<uint8_t>(c.dots);
    first.文本串 = WriteArcLabel(kTieStartMark, 5);
    Note(c.to, c.row, c.value, c.flip, c.toLine).文本串 = WriteArcLabel(kTieEndMark, 5, c.letter);
    const std::vector<Drawn> all = Draw();
    std::vector<Drawn> ties;
    for (const Drawn& d : all)
      if (d.curve && d.level) ties.push_back(d);
    // The strokes of one tie share its ends.
    std::vector<std::pair<long, long>> ends;
    for (const Drawn& t : ties) {
      const std::pair<long, long> e{std::lround(t.ink.left() / kPixel), std::lround(t.ink.right() / kPixel)};
      if (std::find(ends.begin(), ends.end(), e) == ends.end()) ends.push_back(e);
    }
    if (ends.size() != (c.toLine == 0 ? 1u : 2u)) {
      ADD_FAILURE() << c.name << ": " << ends.size() << " level curves";
      continue;
    }
    const std::vector<Drawn> heads = Glyphs(all, {140, 141, 142});
    std::vector<Drawn> blockers = Glyphs(all, {96, 129, 130, 131, 132, 135, 136, 137, 138});
    blockers.insert(blockers.end(), heads.begin(), heads.end());
    const double staffEnd = ColumnX(ColumnsPerRow) - 150;
    for (const Drawn& tie : ties) {
      const QRectF t = tie.ink.adjusted(1, 1, -1, -1);
      EXPECT_LT(t.right(), staffEnd + kPixel) << c.name;
      EXPECT_GT(t.left(), ColumnX(FirstColumn) + 345) << c.name;
      for (const Drawn& b : blockers) {
        if (b.outline.isEmpty() ? t.intersects(b.ink) : b.outline.intersects(t))
          ADD_FAILURE() << c.name << ": the tie meets glyph " << b.code;
      }
      // Its rise beyond the heads of its line.
      for (const Drawn& h : heads) {
        if (std::abs(h.ink.center().y() - t.center().y()) > 4 * RowSpacing) continue;
        if (t.center().y() < h.ink.center().y()) EXPECT_LT(h.ink.top() - t.top(), 2 * RowSpacing) << c.name;
        else EXPECT_LT(t.bottom() - h.ink.bottom(), 2 * RowSpacing) << c.name;
      }
    }
  }
}

// Triplets of beamed eighths (stems up rising and falling, stems down),
// of quarters and of high notes: the arc and its number "3" meet no head,
// stem, beam or flag, and the number meets not its arc.
TEST_P(PageClearanceTest, TupletArcAndNumberClearHeadsStemsAndBeams) {
  struct Case {
    const char* name;
    int rows[3], value, flip;
    bool beamed;
  } cases[] = {
      {"eighths up, rising", {26, 24, 22}, 24, 0, true}, {"eighths up, falling", {22, 24, 26}, 24, 0, true},
      {"eighths down", {17, 19, 21}, 24, 1, true},       {"quarters", {25, 23, 21}, 12, 0, false},
      {"high quarters", {13, 15, 14}, 12, 1, false},     {"eighths with flags", {24, 25, 26}, 24, 0, false},
  };
  for (const Case& c : cases) {
    FreshScore();
    for (int i = 0; i < 3; ++i) {
      ScoreCell& n = Note(10 + 2 * i, c.rows[i], c.value, c.flip);
      if (c.beamed) n.共组合标 = static_cast<uint8_t>(i + 1);
    }
    Cells(10, c.rows[0], 0).文本串 = WriteArcLabel(kTupletStartMark, 4);
    Cells(14, c.rows[2], 0).文本串 = WriteArcLabel(kTupletEndMark, 4);
    const std::vector<Drawn> all = Draw();
    std::vector<Drawn> arcs, numbers;
    for (const Drawn& d : all) {
      if (d.curve && !d.level) arcs.push_back(d);
      if (d.text == "3") numbers.push_back(d);
    }
    ASSERT_FALSE(arcs.empty()) << c.name;
    ASSERT_EQ(numbers.size(), 1u) << c.name;
    std::vector<QRectF> notes;
    for (const Drawn& d : Glyphs(all, {140, 141, 142, 129, 130, 131, 132, 135, 136, 137, 138})) notes.push_back(d.ink);
    for (const Drawn& d : all)
      if (d.line && !d.box && !(IsHorizontal(d) && d.ink.width() > 400) && d.ink.height() < 600) notes.push_back(d.ink);
    for (const Drawn& arc : arcs) {
      EXPECT_FALSE(arc.ink.intersects(numbers[0].ink)) << c.name;
      for (const QRectF& n : notes) EXPECT_FALSE(arc.ink.intersects(n)) << c.name << ": the arc";
    }
    for (const QRectF& n : notes) EXPECT_FALSE(numbers[0].ink.intersects(n)) << c.name << ": the number";
  }
}

// Marks placed at a fixed height over notes that reach it: an octave line
// above notes with their stems up, flagged or beamed, and below notes with
// their stems down; the tempo mark over high notes of the first bar; the
// author lines over a fermata high above the first line. Each moves clear:
// the sign "8", its dotted line and its end's hook, the tempo note and its
// number meet no head, stem, beam or flag, and the author lines meet not the
// fermata.
TEST_P(PageClearanceTest, MarksAtFixedHeightsStandClearOfWhatLiesThere) {
  struct Case {
    const char* name;
    int rows[3], value, flip;
    bool beamed;
    int signRow, sign, end;  // an octave line, or none
  } cases[] = {
      {"octave line over stems up", {20, 19, 18}, 12, 0, false, 16, 129, 127},
      {"octave line over flags", {21, 20, 19}, 24, 0, false, 16, 129, 127},
      {"octave line over a beam", {22, 20, 21}, 24, 0, true, 16, 129, 127},
      {"octave line under stems down", {27, 28, 26}, 12, 1, false, 30, 127, 129},
      {"tempo mark over high notes", {14, 15, 16}, 12, 0, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FreshScore();
    const int first = c.signRow == 0 ? FirstNoteColumn + 1 : 20;
    for (int i = 0; i < 3; ++i) {
      ScoreCell& n = Note(first + 2 * i, c.rows[i], c.value, c.flip);
      if (c.beamed) n.共组合标 = static_cast<uint8_t>(i + 1);
    }
    if (c.signRow != 0) {
      Put(first, c.signRow, 0, c.sign);
      Put(first + 5, c.signRow, 0, c.end);
    }
    const std::vector<Drawn> all = Draw();
    std::vector<QRectF> notes;
    for (const Drawn& d : Glyphs(all, {140, 141, 142, 129, 130, 131, 132, 135, 136, 137, 138})) notes.push_back(d.ink);
    for (const Drawn& d : all)
      if (d.line && !d.box && d.style == 0 && !(IsHorizontal(d) && d.ink.width() > 400) && d.ink.height() < 600)
        notes.push_back(d.ink);
    std::vector<Drawn> marks = Glyphs(all, {82, 97, 98, 91});
    for (const Drawn& d : all)
      if ((d.line && d.style == 2) || d.text == "100" || d.text == " 100") marks.push_back(d);
    ASSERT_GE(marks.size(), c.signRow == 0 ? 2u : 3u) << c.name;
    for (const Drawn& m : marks)
      for (const QRectF& n : notes)
        EXPECT_FALSE(m.ink.intersects(n)) << c.name << ": mark " << m.code << " " << m.text;
  }

  // The author lines over a fermata of the palette high above the first line.
  FreshScore();
  MusicBy = "曲：王一";
  WordsBy = "词：李二";
  Put(ColumnsPerRow - 7, 15, 0, 1021);
  const std::vector<Drawn> all = Draw();
  MusicBy.clear();
  WordsBy.clear();
  std::optional<Drawn> fermata;
  for (const Drawn& d : all)
    if (d.font == 2 && d.code == 34) fermata = d;
  ASSERT_TRUE(fermata);
  int authors = 0;
  for (const Drawn& d : all) {
    if (d.text != "曲：王一" && d.text != "词：李二") continue;
    ++authors;
    EXPECT_FALSE(d.ink.intersects(fermata->ink)) << d.text;
  }
  EXPECT_EQ(authors, 2);
}

// Heads of the three shapes, stems up and down, in a space and on a line: the
// black head fills a staff space (about 1.3 x 1.0 spaces), the half note is
// as high, the whole note about 1.4 black heads wide. A stem stands on its
// head's edge, and a dot after the head (and after a flag) keeps clear of
// both.
TEST_P(PageClearanceTest, HeadsFillAStaffSpaceAndStemsAndDotsFitThem) {
  const double space = 2.0 * RowSpacing;
  FreshScore();
  struct Case { int column, row, value, flip; } cases[] = {
      {6, 24, 12, 0}, {10, 21, 12, 1}, {14, 26, 6, 0}, {18, 20, 6, 1},
      {22, 24, 3, 0}, {26, 25, 24, 0}, {30, 19, 24, 1},
  };
  for (const Case& c : cases) Note(c.column, c.row, c.value, c.flip).附点音符 = 1;
  const std::vector<Drawn> all = Draw();
  std::optional<QRectF> black;
  for (const Case& c : cases) {
    const double x = ColumnX(c.column);
    auto head = Nearest(all, {140, 141, 142}, x);
    ASSERT_TRUE(head) << c.column;
    const QRectF ink = head->ink;
    EXPECT_NEAR(ink.center().y(), RowY(c.row), kPixel) << c.column;
    EXPECT_GE(ink.height(), 0.95 * space) << "head " << head->code;
    EXPECT_LE(ink.height(), 1.1 * space) << "head " << head->code;
    if (head->code == 141) {
      EXPECT_GE(ink.width(), 1.2 * space);
      EXPECT_LE(ink.width(), 1.4 * space);
      black = ink;
    }
    if (head->code == 142 && black) {
      EXPECT_GE(ink.width() / black->width(), 1.3);
      EXPECT_LE(ink.width() / black->width(), 1.5);
    }
    // The dot: right of the head, clear of it and of a flag.
    auto dot = Nearest(all, {96}, x + space);
    ASSERT_TRUE(dot) << c.column;
    EXPECT_GE(dot->ink.left() - ink.right(), kPixel) << "head " << head->code;
    for (const Drawn& flag : Glyphs(all, {129, 130, 135, 136}))
      EXPECT_FALSE(flag.outline.intersects(dot->ink)) << c.column;
    if (c.value == 3) continue;
    // The stem: on the head's right edge going up, on its left going down.
    // A flagged note's stem is part of its flag's glyph.
    std::optional<QRectF> stem;
    for (const Drawn& d : all)
      if (IsVertical(d) && std::abs(d.ink.center().x() - x) < space && d.ink.height() > 2 * space &&
          d.ink.height() < 5 * space)
        stem = d.ink;
    if (c.value == 24) {
      auto flag = Nearest(all, {129, 135}, x);
      ASSERT_TRUE(flag);
      stem = QRectF(flag->anchor.x() - 0.06 * space, flag->ink.top(), 0.12 * space, flag->ink.height());
    }
    ASSERT_TRUE(stem) << c.column;
    if (c.flip == 0) EXPECT_NEAR(stem->right(), ink.right(), kPixel) << c.column;
    else EXPECT_NEAR(stem->left(), ink.left(), kPixel) << c.column;
  }
}

// Chords with accidentals, some after a note whose flag or dot reaches
// towards them: no sign meets another sign, a head, a stem, a flag or a dot,
// and of two signs side by side the higher note's stands nearer the heads.
TEST_P(PageClearanceTest, AccidentalsOfAChordStandSideBySideClearOfEverything) {
  struct Mark { int row, sign; };
  struct Case {
    const char* name;
    std::vector<Mark> chord;
    int flip;
    int beforeRow, beforeValue, beforeDots;  // the note two columns before (row 0: none)
  } cases[] = {
      {"G sharp and A natural after a flag", {{24, 3}, {25, 1}}, 0, 27, 24, 0},
      {"a second after a dotted note", {{24, 1}, {25, -1}}, 0, 24, 12, 1},
      {"three signs of a cluster", {{22, -1}, {23, 1}, {24, 3}}, 0, 0, 0, 0},
      {"stems down, a second", {{20, 1}, {21, -1}}, 1, 22, 24, 0},
      {"a third and a fourth", {{19, 2}, {21, -2}, {25, 1}}, 1, 20, 12, 0},
      {"an octave", {{19, -1}, {26, -1}}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FreshScore();
    for (const Mark& m : c.chord) Note(10, m.row, 12, c.flip).升降记号 = static_cast<int16_t>(m.sign);
    if (c.beforeRow != 0) Note(8, c.beforeRow, c.beforeValue, 0).附点音符 = static_cast<uint8_t>(c.beforeDots);
    const std::vector<Drawn> all = Draw();
    const std::vector<Drawn> signs = Glyphs(all, {51, 52, 53, 54, 55});
    ASSERT_EQ(signs.size(), c.chord.size()) << c.name;
    for (size_t i = 0; i < signs.size(); ++i)
      for (size_t j = i + 1; j < signs.size(); ++j)
        EXPECT_FALSE(signs[i].ink.adjusted(-3, -3, 3, 3).intersects(signs[j].ink)) << c.name << ": two signs";
    std::vector<Drawn> others = Glyphs(all, {140, 141, 142, 96, 129, 130, 135, 136});
    for (const Drawn& d : all)
      if (IsVertical(d) && d.ink.height() < 600) others.push_back(d);
    for (const Drawn& s : signs)
      for (const Drawn& o : others) {
        const bool meets = o.outline.isEmpty() ? o.ink.intersects(s.ink) : o.outline.intersects(s.ink);
        EXPECT_FALSE(meets) << c.name << ": sign " << s.code << " meets " << (o.line ? "a stem" : "glyph ")
                            << (o.line ? 0 : o.code);
      }
    // The signs of the two notes of a second: the higher one's on the right
    // (the signs are drawn from the top note down).
    for (size_t k = 0; k + 1 < c.chord.size(); ++k)
      if (c.chord[k + 1].row == c.chord[k].row + 1)
        EXPECT_GT(signs[k].ink.left(), signs[k + 1].ink.right()) << c.name << " rows " << c.chord[k].row;
  }
}

// Marks of the palettes and of the articulation tools placed where notes
// reach them: each moves clear of every head, flag, stem, beam and ledger
// line, up when it stands above its notes and down when below; a mark in the
// clear stays where it was placed.
TEST_P(PageClearanceTest, MarksMoveClearOfHeadsStemsBeamsAndLedgerLines) {
  enum Move { kStays, kUp, kDown };
  struct Case {
    const char* name;
    std::vector<int> columns;
    int row, value, flip;
    bool beamed;
    int markColumn, markRow, code;  // the mark's cell
    int font, glyph;                // what it draws
    Move move;
  } cases[] = {
      {"a dynamic under stem-down sixteenths", {10, 12, 14, 16}, 19, 48, 1, true, 13, 27, 1558, 3, 59, kDown},
      {"a fermata over a stem-up chord", {10}, 22, 12, 0, false, 10, 16, 141, 1, 56, kUp},
      {"an accent on a high note", {10}, 14, 12, 1, false, 10, 13, 100, 1, 88, kUp},
      {"a staccato under a low note", {10}, 30, 12, 0, false, 10, 31, 103, 1, 90, kDown},
      {"a text sign over beamed eighths", {10, 12, 14}, 24, 24, 0, true, 12, 17, 1048, 2, 61, kUp},
      {"a fermata in the clear", {10}, 24, 12, 0, false, 10, 12, 141, 1, 56, kStays},
  };
  for (const Case& c : cases) {
    FreshScore();
    for (size_t i = 0; i < c.columns.size(); ++i) {
      ScoreCell& n = Note(c.columns[i], c.row, c.value, c.flip);
      if (c.beamed) n.共组合标 = static_cast<uint8_t>(i == 0 ? 1 : i + 1 == c.columns.size() ? 3 : 2);
      if (c.columns.size() == 1 && c.code == 141) Note(c.columns[i], c.row + 2, c.value, c.flip);
    }
    Put(c.markColumn, c.markRow, 0, c.code);
    const std::vector<Drawn> all = Draw();
    std::optional<Drawn> mark;
    for (const Drawn& d : all)
      if (d.font == c.font && d.code == c.glyph) mark = d;
    ASSERT_TRUE(mark) << c.name;
    std::vector<Drawn> notes = Glyphs(all, {140, 141, 142, 129, 130, 131, 132, 135, 136, 137, 138});
    int beams = 0;
    for (const Drawn& d : all)
      if (d.line && !d.box && d.style == 0 && d.ink.width() < 3000) {
        notes.push_back(d);
        if (IsHorizontal(d) && d.ink.width() > 300) ++beams;
      }
    if (c.beamed) EXPECT_GE(beams, 1) << c.name;
    for (const Drawn& n : notes) {
      const bool meets = n.outline.isEmpty() ? n.ink.intersects(mark->ink) : n.outline.intersects(mark->ink);
      EXPECT_FALSE(meets) << c.name << ": the mark meets " << (n.line ? "a line" : "glyph ") << n.code;
    }
    const double placed = RowY(c.markRow), y = mark->ink.center().y();
    if (c.move == kStays) EXPECT_NEAR(y, placed, kPixel) << c.name;
    if (c.move == kUp) EXPECT_LT(y, placed + kPixel) << c.name;
    if (c.move == kDown) EXPECT_GT(y, placed - kPixel) << c.name;
  }
}

// The fermata tool ("延长记号") clicked just above a stem-up chord: the
// window shows the fermata clear above the stem at once, and so does paper.
TEST_P(PageClearanceTest, AFermataPlacedWithItsToolClearsTheStemBelowIt) {
  MainWindow* w = EditorWindow();
  ASSERT_NE(w, nullptr);
  w->resize(1400, 1000);
  FreshScore();
  Note(20, 22, 12, 0);
  Note(20, 24, 12, 0);
  RedrawWholePage();
  QAction* fermata = w->ButtonAction("a14");
  ASSERT_NE(fermata, nullptr);
  fermata->trigger();
  window.ops.clear();
  const QPoint at(static_cast<int>(ColumnX(20) / 15), static_cast<int>(RowY(17) / 15));
  QTest::mouseClick(w->Page(), Qt::LeftButton, {}, at);
  ASSERT_EQ(Cells(20, 17, 0).符号类别, 141);
  const std::vector<Drawn> all = Printing() ? Draw() : WhatWasDrawn(window);
  std::optional<Drawn> mark;
  for (const Drawn& d : all)
    if (d.font == 1 && d.code == 56) mark = d;
  ASSERT_TRUE(mark);
  int stems = 0;
  for (const Drawn& d : all) {
    if (!IsVertical(d) || std::abs(d.ink.center().x() - ColumnX(20)) > 2 * RowSpacing || d.ink.height() > 600) continue;
    ++stems;
    EXPECT_GE(d.ink.top() - mark->ink.bottom(), kPixel);
  }
  EXPECT_GE(stems, 1);
}

// Chords with seconds, stems up and down, of quarters, halves and whole
// notes, and a cluster of three: no two heads overlap (they may touch), and
// the stem stands between the heads of each second, on the edge of the one
// that keeps its place.
TEST_P(PageClearanceTest, HeadsOfSecondsStandOnEitherSideOfTheStem) {
  struct Case { const char* name; std::vector<int> rows; int value, flip; } cases[] = {
      {"quarters up", {24, 25}, 12, 0},   {"quarters down", {20, 21}, 12, 1}, {"halves up", {26, 27}, 6, 0},
      {"halves down", {17, 18}, 6, 1},    {"whole notes", {23, 24}, 3, 0},    {"cluster up", {23, 24, 25}, 12, 0},
      {"cluster down", {19, 20, 21}, 12, 1},
  };
  const double tolerance = Printing() ? 2 : 0;  // a printer pixel of rounding
  for (const Case& c : cases) {
    FreshScore();
    for (int r : c.rows) Note(10, r, c.value, c.flip);
    const std::vector<Drawn> all = Draw();
    // Each note of a chord draws the whole chord: one head a place.
    std::vector<QRectF> heads;
    std::vector<QPainterPath> shapes;
    for (const Drawn& d : Glyphs(all, {140, 141, 142}))
      if (std::find(heads.begin(), heads.end(), d.ink) == heads.end()) {
        heads.push_back(d.ink);
        shapes.push_back(d.outline);
      }
    ASSERT_EQ(heads.size(), c.rows.size()) << c.name;
    for (size_t i = 0; i < heads.size(); ++i)
      for (size_t j = i + 1; j < heads.size(); ++j) {
        // Two heads side by side at most touch; heads a third apart do not
        // meet.
        const QRectF both = heads[i].intersected(heads[j]);
        if (both.height() > 0 && both.width() > tolerance)
          EXPECT_FALSE(shapes[i].intersects(shapes[j])) << c.name << " heads " << i << ", " << j;
      }
    if (c.value == 3) continue;
    std::optional<QRectF> stem;
    for (const Drawn& d : all)
      if (IsVertical(d) && std::abs(d.ink.center().x() - ColumnX(10)) < 2 * RowSpacing && d.ink.height() > 200)
        stem = d.ink;
    ASSERT_TRUE(stem) << c.name;
    // Each second: the heads on rows r and r + 1 lie on either side of the stem.
    for (size_t k = 0; k + 1 < c.rows.size(); ++k) {
      std::optional<QRectF> upper, lower;
      for (const QRectF& h : heads) {
        if (std::abs(h.center().y() - RowY(c.rows[k])) < kPixel) upper = h;
        if (std::abs(h.center().y() - RowY(c.rows[k + 1])) < kPixel) lower = h;
      }
      ASSERT_TRUE(upper && lower) << c.name;
      const QRectF left = upper->left() < lower->left() ? *upper : *lower;
      const QRectF right = upper->left() < lower->left() ? *lower : *upper;
      // The stem stands where the two heads meet, on the edge of one of them.
      EXPECT_GE(stem->right(), left.right() - tolerance - kPixel) << c.name;
      EXPECT_LE(stem->left(), right.left() + tolerance + kPixel) << c.name;
      EXPECT_LE(stem->right() - stem->left(), 2 * kPixel) << c.name;
    }
  }
}

TEST_P(PageClearanceTest, WholeRestHangsFromTheFourthLine) {
  FreshScore();
  Note(8, 23, 3, 0).音符头 = 2;
  const std::vector<Drawn> all = Draw();
  auto rest = Nearest(all, {155}, ColumnX(8));
  ASSERT_TRUE(rest);
  EXPECT_NEAR(rest->ink.top(), RowY(21), kPixel);
  EXPECT_LT(rest->ink.bottom(), RowY(23) - kPixel);
}

// Two staves joined by a bracket or a brace, each with a part label: the
// labels end left of the bracket's hooks and stroke (or the brace) and stay
// on the page; the bracket's hooks stand on its stroke.
TEST_P(PageClearanceTest, PartLabelsStayClearOfTheBracketAndTheBrace) {
  for (int kind : {1, 2, 3}) {
    FreshScore(2);
    Sz(1148) = Sz(1149) = static_cast<Single>(kind);
    PartNames(0) = "长笛";
    PartNames(1) = "Violoncello";
    const std::vector<Drawn> all = Draw();
    std::vector<QRectF> bracket;
    for (const Drawn& d : Glyphs(all, {115, 116, 117, 118})) bracket.push_back(d.ink);
    const double x0 = ColumnX(FirstColumn);
    std::optional<Drawn> stroke;
    for (const Drawn& d : all)
      if (IsVertical(d) && d.ink.right() < x0 && d.ink.right() > x0 - 300) {
        bracket.push_back(d.ink);
        stroke = d;
      }
    ASSERT_GE(bracket.size(), kind == 3 ? 2u : 3u) << kind;
    int labels = 0;
    for (const Drawn& d : all) {
      if (d.text != PartNames(0) && d.text != PartNames(1)) continue;
      ++labels;
      EXPECT_GE(d.ink.left(), 0) << d.text;
      for (const QRectF& b : bracket)
        EXPECT_FALSE(d.ink.adjusted(-kPixel, 0, kPixel, 0).intersects(b)) << d.text << " kind " << kind;
    }
    EXPECT_EQ(labels, 2) << kind;
    if (kind == 3) continue;
    ASSERT_TRUE(stroke);
    for (const Drawn& hook : Glyphs(all, {117, 118}))
      EXPECT_NEAR(hook.ink.left(), stroke->ink.left(), kPixel) << hook.code;
  }
}

INSTANTIATE_TEST_SUITE_P(WindowPrinterPreview, PageClearanceTest,
                         ::testing::Values(Target::kWindow, Target::kPrinter, Target::kPreview),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param == Target::kWindow    ? "Window"
                                              : info.param == Target::kPrinter ? "Printer"
                                                                               : "Preview");
                         });

}  // namespace
