// A small score set up for drawing tests: an empty grid of `parts` staves
// per system up to lastLine, the layout values of a new score, the line map
// and heights, and two recording surfaces as the main window and output.
#pragma once

#include <gtest/gtest.h>

#include "model/page_table.h"
#include "platform/surfaces.h"
#include "mainwindow/control_state.h"
#include "model/message_texts.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "notation/bar_lines.h"
#include "notation/page_furniture.h"
#include "notation/staff_skeleton.h"
#include "platform/vb.h"
#include "scripted_prompter.h"
#include "test_recording_surface.h"
#include "drawing/pass_cell.h"
#include "engraving/redraw_score.h"

inline void ResetScoreForDrawing(int parts, int lastLine) {
  Sz.Fill(0);
  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, lastLine + 16);
  for (auto& s : LineStyleTable) s = LineStyle{};
  for (auto& t : LineTexts) t.clear();
  ChangeMarkTable.Fill(ChangeMark{});
  ChangeMarkTable(0).Used = 1;
  ChangeMarkTable(0).MetreNum = 4;
  ChangeMarkTable(0).MetreDen = 4;
  ChangeMarkTable(0).Tempo = 120;
  Sz(451) = static_cast<Single>(parts);
  Sz(62) = static_cast<Single>(lastLine);
  Sz(412) = 4;
  Sz(413) = 4;
  Sz(299) = 120;
  Sz(1190) = 1;
  Sz(1204) = 8;
  TextStyles.Entry[2] = {"宋体", 10, 0};
  TextStyles.Entry[3] = {"黑体", 15, 0};
  TextStyles.Entry[5] = {"Tvfontw1", 20, 0};
  PageOriginX = PageOriginY = 0;
  RowSpacing = 60;
  LineSpacing = BaseLineSpacing = 1440;
  FirstLineIndent = 0;
  ViewOffsetX = SpacingShiftX = 0;
  FixedSpacing = 0;
  ScoreWidth = BaseScoreWidth = 10375;
  ScreenLineCount = 6;
  CurrentPage = 0;
  PageTable(0).LineCount = ScreenLineCount;  // the printed page shows what the window shows
  Zoom = 1.0f;
  PrintFlag = 0;
  PrintMode = 0;
  LaterPageFlag = 0;
  PageHeight = 16845;
  DigitHalfWidth = 60;
  BarNumberShow = 0;
  SkeletonFlag = 0;
  ResetBarLineTables();
  JoinedRunState = BarRunState{};
  SeparateRunState = BarRunState{};
  CurrentGlyph = 120;
  GlyphShiftX = GlyphShiftY = 0;
  // Every glyph 10 x 20 pixels, each at its own place in the atlas.
  for (int g = 0; g <= 300; ++g) GlyphRects(g) = GlyphRect{(g % 20) * 80, (g / 20) * 80, 10, 20};
  Controls = MainControlState{};
  SetMessageTexts();
  BuildLineMap();
  ComputeLineHeights();
  InstallScriptedPrompter();
}

struct DrawingTest : ::testing::Test {
  TestRecordingSurface win;
  TestRecordingSurface out{true, 1440.0 / 600};
  void SetUp() override {
    ResetScoreForDrawing(1, 5);
    // Tests that start over call SetUp again: the surfaces to give back are
    // those from before the first call.
    if (!saved_) {
      savedMain_ = MainSurface;
      savedOutput_ = OutputTarget;
      saved_ = true;
    }
    MainSurface = &win;
    OutputTarget = &out;
  }
  void TearDown() override {
    MainSurface = savedMain_;
    OutputTarget = savedOutput_;
  }
  Surface* savedMain_ = nullptr;
  Surface* savedOutput_ = nullptr;
  bool saved_ = false;
  // Puts a symbol into a cell and counts it in its column.
  static ScoreCell& Put(int c, int r, int line, int code) {
    ScoreCell& cell = Cells(c, r, line);
    if (cell.符号类别 == 0) Cells(c, 46, line).符号类别 += 1;
    cell.符号类别 = static_cast<int16_t>(code);
    return cell;
  }
  static double Y(double row, int shown) { return YFromRowLine(row, shown); }
  static double X(double column, int line) { return XFromColumn(column, line); }
};
