// Puts the grid, the layout values and the drawing state into a known state
// for the engraving tests: an empty one-staff score, a recording main window
// and output target, and fixed glyph rectangles.
#pragma once

#include <gtest/gtest.h>

#include "../model/grid_test_state.h"
#include "engraving/chord_column.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "notes_test_surface.h"
#include "drawing/pass_cell.h"
#include "engraving/redraw_score.h"

class EngravingTest : public ::testing::Test {
 protected:
  NotesTestSurface screen;
  NotesTestSurface output;

  // Pixel size of every glyph in the test atlas, and of the black head.
  static constexpr int kGlyphW = 10, kGlyphH = 8, kHeadW = 14;

  void SetUp() override {
    ResetGridForTest();
    savedMain_ = MainSurface;
    savedOutput_ = OutputTarget;
    MainSurface = &screen;
    OutputTarget = &output;
    Zoom = 1.0f;
    DigitHalfWidth = 60;
    DigitHalfHeight = 100;
    NominalColumnWidth = 180;
    // Every glyph at its own place in the atlas, so that a copy names its glyph.
    for (int g = 0; g <= 300; ++g) GlyphRects(g) = GlyphRect{(g % 20) * 80, (g / 20) * 80, kGlyphW, kGlyphH};
    GlyphRects(141).width = kHeadW;
    CurrentGlyph = 0;
    GlyphShiftX = GlyphShiftY = 0;
    LastDrawnCell = DrawnCell{-1, -1, -1};
    for (int l = 0; l <= 3; ++l) StartLine(l, 0, 0);
  }
  void TearDown() override {
    MainSurface = savedMain_;
    OutputTarget = savedOutput_;
    PrintFlag = 0;
  }
  Surface* savedMain_ = nullptr;
  Surface* savedOutput_ = nullptr;

  // The line-start cell with clef and key.
  static void StartLine(int line, int clef, int key) {
    ScoreCell& c = Cells(FirstColumn, 5, line);
    c.符号类别 = 19;
    c.音符头 = static_cast<uint8_t>(clef);
    c.升降记号 = static_cast<int16_t>(key);
  }
  // A cell with a code, counted in its column.
  static ScoreCell& Put(int column, int row, int line, int code) {
    ScoreCell& c = Cells(column, row, line);
    if (c.符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
    c.符号类别 = static_cast<int16_t>(code);
    return c;
  }
  static ScoreCell& Note(int column, int row, int line, int value, int voice = 0, int stemDown = 0) {
    ScoreCell& c = Put(column, row, line, 5);
    c.音符头 = 1;
    c.增减时线 = static_cast<uint8_t>(value);
    c.共旋律号 = static_cast<uint8_t>(voice);
    c.共颠倒标 = static_cast<uint8_t>(stemDown);
    return c;
  }
  // Centre of a screen glyph copied by the atlas path.
  static double CentreX(const NotesTestSurface::GlyphOp& g) { return g.x + 15.0 * GlyphRects(g.code).width / 2; }
  static double CentreY(const NotesTestSurface::GlyphOp& g) { return g.y + 15.0 * GlyphRects(g.code).height / 2; }
};
