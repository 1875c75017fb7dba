// A page with the marks that sit around and between the notes: a slur, a tie
// and a tuplet arc, grace notes, an octave line, bar numbers, the heading,
// the tempo mark and palette symbols of both sets, drawn by the page pass
// with the real glyph atlas and compared with a kept picture. Set
// TONVALE_REGENERATE_GOLDENS=1 to rewrite the picture on purpose after a
// deliberate change of the drawing.
#include <gtest/gtest.h>

#include "drawn_ink.h"
#include "golden_picture.h"
#include "ink_collisions.h"

#include <QImage>
#include <QRectF>
#include <algorithm>
#include <vector>
#include <cmath>
#include <string>

#include "model/bar_number_style.h"
#include "editing/auto_bar_lines.h"
#include "engraving/redraw_score.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "app/init_defaults.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_table.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/arc_labels.h"

namespace {

ScoreCell& Put(int c, int r, int line, int code, const std::string& text = "") {
  ScoreCell& cell = Cells(c, r, line);
  if (cell.符号类别 == 0) Cells(c, 46, line).符号类别 += 1;
  cell.符号类别 = static_cast<int16_t>(code);
  cell.文本串 = text;
  return cell;
}

ScoreCell& Note(int c, int r, int line = 0, const std::string& label = "") {
  ScoreCell& cell = Put(c, r, line, 5, label);
  cell.音符头 = 1;
  cell.增减时线 = 12;
  return cell;
}

// The score of the page: set up, its lines laid out.
void FurnitureScore() {
  InitDefaults();
  NewScore();
  Zoom = 1.0f;
  BuildGlyphAtlas(0);
  PageOriginX = PageOriginY = 0;
  ViewOffsetX = 0;
  PrintFlag = 0;
  Sz(1136) = 0;
  BarNumberShow = 1;
  ScoreTitle = "山间小曲";
  MusicBy = "曲：王一";
  WordsBy = "词：李二";
  AutoBarLines();

  // First bar: a slur over three notes, then a tie between two notes.
  Note(4, 23, 0, WriteArcLabel(kSlurStartMark, 1));
  Note(6, 22);
  Note(8, 21, 0, WriteArcLabel(kSlurEndMark, 1, "S", 0.5, 0.4, -0.5, 0.4));
  Note(12, 25, 0, WriteArcLabel(kTieStartMark, 2));
  Note(14, 25, 0, WriteArcLabel(kTieEndMark, 2, "X", 0.5, 0.3, 0.1, 0.3));
  // Second bar: a tuplet of three, and a grace note before and after a note.
  Note(22, 24, 0, WriteArcLabel(kTupletStartMark, 3));
  Note(24, 23);
  Note(26, 22, 0, WriteArcLabel(kTupletEndMark, 3, "S", 0.5, 0.4, -0.5, 0.4));
  Note(32, 24);
  Put(32, 20, 0, 93);
  Put(31, 21, 0, 1).音符头 = 1;
  Put(33, 21, 0, 1).音符头 = 2;
  // Third bar: notes under an octave line, and one palette symbol of each set.
  Note(40, 20);
  Note(42, 19);
  Note(44, 18);
  // Above the staff the line runs from 129 to 127.
  Put(40, 16, 0, 129);
  Put(46, 16, 0, 127);
  Put(50, 15, 0, 1021);
  Put(54, 15, 0, 1533);
  // Second line: notes under an octave line below the staff.
  Note(4, 27, 1);
  Note(8, 28, 1);
  Put(4, 30, 1, 127);
  Put(12, 30, 1, 129);

  BuildLineMap();
  ComputeLineHeights();
}

void ForgetFurnitureScore() {
  BarNumberShow = 0;
  ScoreTitle.clear();
  MusicBy.clear();
  WordsBy.clear();
}

QImage FurniturePage() {
  MainPicture.Resize(820, 480);
  MainSurface = &MainPicture;
  FurnitureScore();
  MainPicture.Cls();
  int32_t zero = 0;
  RedrawScore(zero, zero, zero, zero);
  QImage drawn = MainPicture.Image().copy();
  ForgetFurnitureScore();
  return drawn;
}

// A line of no length or a curve of no extent (a grace note's hook without
// underlines) shows nothing.
bool Empty(const Drawn& d) {
  return (d.line || d.curve) && d.ink.width() <= d.penWidth + 1 + (d.curve ? 15 : 0) &&
         d.ink.height() <= d.penWidth + 1 + (d.curve ? 15 : 0);
}

// The parts of the notes themselves: heads, stems and flags, rests, dots and
// accidentals.
bool IsNotePart(const Drawn& d) {
  if (d.font != 1) return false;
  return (d.code >= 128 && d.code <= 161) || d.code == 96 || (d.code >= 51 && d.code <= 55);
}

// What the page puts around the notes: texts (a bar number with the box
// round it), signs of the music font other than the notes' parts and the
// clefs, the palette sets' symbols, dotted lines, and the level curves of
// ties and the arcs of tuplets. Slurs follow the curve their label gives.
struct Mark {
  QRectF ink;
  int group;  // marks of one group may touch: a box and its number, a line and its hook
};

std::vector<Mark> Marks(const std::vector<Drawn>& all) {
  std::vector<Mark> marks;
  for (const Drawn& d : all) {
    if (Empty(d)) continue;
    const bool glyph = d.code >= 0 && !IsNotePart(d) && !(d.font == 1 && d.code >= 164 && d.code <= 168);
    if (!d.text.empty() || d.box || glyph || (d.line && d.style == 2) || (d.curve && d.level)) {
      // A mark drawn again at its place (the tempo mark at every line's
      // first note column) is the same mark.
      bool again = false;
      for (const Mark& m : marks) again = again || m.ink == d.ink;
      if (!again) marks.push_back({d.ink, static_cast<int>(marks.size())});
    }
  }
  // A box and what is printed inside it are one mark; so are an octave line
  // and the hook at its end.
  for (Mark& m : marks)
    for (const Mark& other : marks)
      if (other.ink != m.ink && other.ink.contains(m.ink)) m.group = other.group;
  for (const Drawn& hook : Glyphs(all, {97, 98}))
    for (Mark& line : marks)
      if (line.ink.height() < RowSpacing && line.ink.intersects(hook.ink))
        for (Mark& m : marks)
          if (m.ink == hook.ink) m.group = line.group;
  return marks;
}

// Stems (upright lines shorter than a staff's height), beams and ledger
// lines: the lines of the notes.
std::vector<QRectF> NoteLines(const std::vector<Drawn>& all) {
  std::vector<QRectF> lines;
  for (const Drawn& d : all) {
    if (!d.line || d.box || d.style != 0 || Empty(d)) continue;
    if (IsVertical(d) && d.ink.height() < 4 * RowSpacing * 2) lines.push_back(d.ink);
    else if (!IsVertical(d) && !IsHorizontal(d)) lines.push_back(d.ink);
    else if (IsHorizontal(d) && d.ink.width() < 400) lines.push_back(d.ink);
  }
  return lines;
}

}  // namespace

// On the window and on a printer's page, no two marks meet, and no mark
// meets a head, stem, flag, beam, ledger line, rest, dot or accidental.
TEST(PageFurnitureGolden, NoTwoMarksMeetNorAMarkANote) {
  for (bool printing : {false, true}) {
    RecordingSurface window(15.0), paper(1440.0 / 600, true, 600);
    MainSurface = &window;
    OutputTarget = &paper;
    FurnitureScore();
    window.ops.clear();
    // The printed page holds the lines the window shows, as a print run's
    // pagination would give them.
    DrawShownPage(printing);
    const std::vector<Drawn> all = WhatWasDrawn(printing ? paper : window);
    MainSurface = &MainPicture;
    OutputTarget = nullptr;
    ForgetFurnitureScore();

    const std::vector<Mark> marks = Marks(all);
    ASSERT_GT(marks.size(), 20u);
    std::vector<QRectF> notes = NoteLines(all);
    for (const Drawn& d : all)
      if (IsNotePart(d)) notes.push_back(d.ink);
    auto show = [](const QRectF& r) {
      return "(" + std::to_string(int(r.left())) + "," + std::to_string(int(r.top())) + ")-(" +
             std::to_string(int(r.right())) + "," + std::to_string(int(r.bottom())) + ")";
    };
    const char* where = printing ? "paper " : "window ";
    for (size_t i = 0; i < marks.size(); ++i) {
      for (size_t k = i + 1; k < marks.size(); ++k)
        if (marks[i].group != marks[k].group)
          EXPECT_FALSE(marks[i].ink.intersects(marks[k].ink)) << where << show(marks[i].ink) << " " << show(marks[k].ink);
      for (const QRectF& n : notes)
        EXPECT_FALSE(marks[i].ink.intersects(n)) << where << show(marks[i].ink) << " note " << show(n);
    }
  }
}

TEST(PageFurnitureGolden, ArcsGraceNotesOctaveLinesHeadingAndPaletteSymbols) {
  const QImage drawn = FurniturePage();
  ExpectLikeKeptPicture(drawn, "page_furniture.png");
}

// The page of the picture on the window and on paper: nothing on it is drawn
// over anything it does not belong to.
TEST(PageFurnitureGolden, NoInkCollisions) {
  MainSurface = &MainPicture;
  FurnitureScore();
  ExpectNoInkCollisionsOnWindowAndPaper("furniture");
  ForgetFurnitureScore();
}
