// A page with the marks that sit around and between the notes: a slur, a tie
// and a tuplet arc, grace notes, an octave line, bar numbers, the heading,
// the tempo mark and palette symbols of both sets, drawn by the page pass
// with the real glyph atlas and compared with a kept picture. Set
// TONVALE_REGENERATE_GOLDENS=1 to rewrite the picture on purpose after a
// deliberate change of the drawing.
#include <gtest/gtest.h>

#include "golden_picture.h"

#include <QImage>
#include <cmath>
#include <string>

#include "model/bar_number_style.h"
#include "editing/auto_bar_lines.h"
#include "engraving/redraw_score.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "app/init_defaults.h"
#include "model/layout_values.h"
#include "model/line_map.h"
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

QImage FurniturePage() {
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
  MainPicture.Resize(820, 480);
  MainSurface = &MainPicture;
  MainPicture.Cls();
  int32_t zero = 0;
  RedrawScore(zero, zero, zero, zero);
  QImage drawn = MainPicture.Image().copy();
  BarNumberShow = 0;
  ScoreTitle.clear();
  MusicBy.clear();
  WordsBy.clear();
  return drawn;
}

}  // namespace

TEST(PageFurnitureGolden, ArcsGraceNotesOctaveLinesHeadingAndPaletteSymbols) {
  const QImage drawn = FurniturePage();
  ExpectLikeKeptPicture(drawn, "page_furniture.png");
}
