// A page drawn on recording surfaces (the window with its glyph atlas, and
// a 600 dpi printer), each glyph's ink read from the music font's outlines
// at the place the surface put it: for the tests that measure chords and the
// marks around them on their ink.
#pragma once

#include <gtest/gtest.h>

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "drawn_ink.h"
#include "drawing/mark_clearance.h"
#include "model/glyph_atlas.h"
#include "platform/recording_surface.h"
#include "render_fixture.h"

inline constexpr double kPixel = 15;  // one window pixel in twips

class ChordInk : public DrawingTest {
 protected:
  RecordingSurface window{15.0};
  RecordingSurface paper{1440.0 / 600, true, 600};

  std::vector<GlyphRect> atlasRects_;

  void SetUp() override {
    DrawingTest::SetUp();
    // The drawing fixture puts placeholder rectangles into GlyphRects, and
    // the atlas is drawn once for a zoom and style: an atlas without pixels
    // is drawn anew with its real rectangles, in each test.
    GlyphAtlas.Resize(0, 0);
    BuildGlyphAtlas(0);
    for (int g = 0; g <= 300; ++g) atlasRects_.push_back(GlyphRects(g));
    MainSurface = &window;
    OutputTarget = &paper;
  }
  // An empty score again, the atlas kept.
  void Fresh() {
    ResetScoreForDrawing(1, 5);
    for (int g = 0; g <= 300; ++g) GlyphRects(g) = atlasRects_[static_cast<size_t>(g)];
    MainSurface = &window;
    OutputTarget = &paper;
  }
  void TearDown() override {
    PrintFlag = 0;
    PrintMode = 0;
    DrawingTest::TearDown();
  }

  static ScoreCell& Note(int c, int r, int value, int stemDown) {
    ScoreCell& cell = Put(c, r, 0, 5);
    cell.音符头 = 1;
    cell.增减时线 = static_cast<uint8_t>(value);
    cell.共颠倒标 = static_cast<uint8_t>(stemDown);
    return cell;
  }

  // The whole page drawn on the window or on the printer's paper: what that
  // surface received.
  std::vector<Drawn> Draw(bool printing) {
    window.ops.clear();
    paper.ops.clear();
    CurrentPage = 0;
    PageTable(0) = PageRecord{0, ScreenLineCount, ScreenLineCount};
    PrintFlag = printing ? 1 : 0;
    PrintMode = printing ? 1 : 0;
    RedrawScore(0, 0, 0, 0);
    PrintFlag = 0;
    PrintMode = 0;
    return WhatWasDrawn(printing ? paper : window);
  }
};

// The heads drawn in the column's band, by their row (the row whose y their
// ink centre stands nearest).
inline std::map<int, QRectF> HeadsByRow(const std::vector<Drawn>& all, int column) {
  std::map<int, QRectF> heads;
  const double x = XFromColumn(column, 0);
  for (const Drawn& d : Glyphs(all, {140, 141, 142})) {
    if (std::abs(d.ink.center().x() - x) > 300) continue;
    int best = 0;
    for (int r = -3; r <= 44; ++r)
      if (std::abs(YFromRowLine(r, 0) - d.ink.center().y()) < std::abs(YFromRowLine(best, 0) - d.ink.center().y()))
        best = r;
    heads[best] = d.ink;
  }
  return heads;
}

