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

#include "editor_fixture.h"
#include "mainwindow/main_window.h"
#include "engraving/redraw_score.h"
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

// One thing drawn: a music glyph (its code), a text, or a line, with its ink.
struct Drawn {
  int code = -1;         // music glyph code, -1 for text and lines
  std::string text;      // printed text
  QRectF ink;            // twips
  QPainterPath outline;  // music glyphs: the outline in twips
  QPointF anchor;        // music glyphs: the anchor in twips
  bool line = false;
  double penWidth = 0;   // lines: twips
};

Drawn MusicGlyphAt(const std::string& font, int code, double size, double x, double y) {
  Drawn d;
  d.code = code;
  const MusicGlyph g = LookupMusicGlyph(font, code, size);
  d.outline = QTransform(20, 0, 0, 20, x, y).map(g.outline);  // points to twips
  d.ink = d.outline.boundingRect();
  d.anchor = QPointF(x + 20 * g.anchor.x(), y + 20 * g.anchor.y());
  return d;
}

Drawn TextAt(const std::string& font, double size, bool bold, const std::string& text, double x, double y,
             double dpi) {
  RecordingSurface measure;
  measure.FontName = font;
  measure.FontSize = size;
  measure.FontBold = bold;
  Drawn d;
  d.text = text;
  d.ink = MeasureTextInk(measure, text, dpi).translated(x, y);
  return d;
}

// The atlas glyph whose rectangle starts at the copied source corner.
int AtlasGlyph(const SurfaceOp& op) {
  for (int g = 34; g <= 242; ++g)
    if (GlyphRects(g).x == op.srcX && GlyphRects(g).y == op.srcY && GlyphRects(g).width == op.width) return g;
  return -1;
}

// What a copy from the atlas put on the window: glyph g as the atlas holds
// it (its cell's top-left at the rectangle's).
Drawn AtlasCopy(const SurfaceOp& op) {
  const int g = AtlasGlyph(op);
  const TextStyle& notes = TextStyles.Entry[3];
  if (g >= 34 && g <= 41)
    return TextAt(notes.Name, Zoom * notes.Size, notes.Style != 0, std::string(1, char(g + 14)), op.x, op.y, 96);
  if (g >= 235)
    return TextAt(TextFont, 7 * Zoom, false, std::string(1, char(g - 187)), op.x, op.y, 96);
  return MusicGlyphAt("Tvfontw1", g, (g >= 51 && g <= 69 ? 19 : 20) * Zoom, op.x, op.y);
}

std::vector<Drawn> WhatWasDrawn(const RecordingSurface& s) {
  const double tpp = s.TwipsPerPixelX();
  std::vector<Drawn> all;
  for (const SurfaceOp& op : s.ops) {
    if (op.kind == "MusicChar") {
      all.push_back(MusicGlyphAt(op.font, op.code, op.size, op.x, op.y));
    } else if (op.kind == "TextOut") {
      if (IsMusicFont(op.font)) all.push_back(MusicGlyphAt(op.font, op.code, op.size, op.x, op.y));
      else all.push_back(TextAt(op.font, op.size, op.bold, op.text, op.x, op.y, 1440 / tpp));
    } else if (op.kind == "Print") {
      all.push_back(TextAt(op.font, op.size, op.bold, op.text, op.x, op.y, 1440 / tpp));
    } else if (op.kind == "AndCopy") {
      all.push_back(AtlasCopy(op));
    } else if (op.kind == "Line") {
      Drawn d;
      d.line = true;
      d.penWidth = std::max(1, op.drawWidth) * tpp;
      d.ink = QRectF(QPointF(op.x, op.y), QPointF(op.x2, op.y2)).normalized();
      d.ink.adjust(-d.penWidth / 2, -d.penWidth / 2, d.penWidth / 2, d.penWidth / 2);
      all.push_back(d);
    }
  }
  return all;
}

std::vector<Drawn> Glyphs(const std::vector<Drawn>& all, std::initializer_list<int> codes) {
  std::vector<Drawn> out;
  for (const Drawn& d : all)
    if (std::find(codes.begin(), codes.end(), d.code) != codes.end()) out.push_back(d);
  return out;
}

bool IsHorizontal(const Drawn& d) { return d.line && d.ink.height() <= d.penWidth + 1e-9; }
bool IsVertical(const Drawn& d) { return d.line && d.ink.width() <= d.penWidth + 1e-9; }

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
      Sz(1136) = 1;  // "一行四小节"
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
