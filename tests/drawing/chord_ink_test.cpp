// The chords of a column and the marks around them as ink on the page
// (../engraving/chord_ink.h): heads of seconds meet at most, and a mark moves clear of a
// stem and of the beam the stem carries.
#include <gtest/gtest.h>

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../engraving/chord_ink.h"

namespace {

// Seconds and clusters of seconds: the heads of neighbouring rows stand on
// either side of the stem, in turn from the head at the stem's end (the
// lowest with stems up, the highest with stems down), which keeps its place;
// two heads side by side meet at most: the moved head's ink starts where
// the other's ends (at the next whole pixel of the window, on the page too).
TEST_F(ChordInk, SecondsStandEitherSideOfTheStemAndTheirHeadsMeetAtMost) {
  struct Case {
    const char* name;
    std::vector<int> rows;
    int stemDown;
  } cases[] = {
      {"a second, stem up", {22, 23}, 0},
      {"a second, stem down", {22, 23}, 1},
      {"three seconds, stem up", {21, 22, 23}, 0},
      {"three seconds, stem down", {21, 22, 23}, 1},
      {"four seconds, stem up", {20, 21, 22, 23}, 0},
      {"a second above a third, stem down", {19, 20, 22}, 1},
  };
  for (bool printing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (printing ? " on paper" : " on the window"));
      Fresh();
      for (int r : c.rows) Note(10, r, 12, c.stemDown);
      // A lone head in a column of its own tells where a head keeps its place.
      Note(20, 25, 12, c.stemDown);
      const std::vector<Drawn> all = Draw(printing);
      const std::map<int, QRectF> heads = HeadsByRow(all, 10);
      ASSERT_EQ(heads.size(), c.rows.size());
      const std::map<int, QRectF> lone = HeadsByRow(all, 20);
      ASSERT_EQ(lone.size(), 1u);
      const double home = lone.begin()->second.left() - (XFromColumn(20, 0) - XFromColumn(10, 0));
      // From the stem's end along the chord: the heads of a run of seconds
      // alternate, starting at home.
      std::vector<int> rows = c.rows;
      if (c.stemDown == 0) std::reverse(rows.begin(), rows.end());
      bool moved = false;
      for (size_t i = 0; i < rows.size(); ++i) {
        const QRectF& head = heads.at(rows[i]);
        if (i > 0 && std::abs(rows[i] - rows[i - 1]) == 1) moved = !moved;
        else if (i > 0) moved = false;
        if (!moved) {
          EXPECT_NEAR(head.left(), home, printing ? 1 : kPixel) << "row " << rows[i] << " keeps its place";
          continue;
        }
        const QRectF& other = heads.at(rows[i - 1]);
        // Stems up: the moved head stands right of the stem; stems down, left.
        const double gap = c.stemDown == 0 ? head.left() - other.right() : other.left() - head.right();
        EXPECT_GE(gap, -1) << "row " << rows[i] << " meets row " << rows[i - 1] << " by more than its edge";
        EXPECT_LT(gap, kPixel) << "row " << rows[i] << " stands apart from row " << rows[i - 1];
      }
    }
  }
}

// A mark placed over a head whose stem runs up through it and carries a
// beam rising to the right: one move takes it above the stem's end, where
// the beam still meets it; it goes on up until it meets nothing, and stops
// there (no farther than a staff space beyond).
TEST_F(ChordInk, AMarkMovesClearOfAStemAndOfTheBeamItCarries) {
  for (bool printing : {false, true}) {
    SCOPED_TRACE(printing ? "on paper" : "on the window");
    Fresh();
    PrintFlag = printing ? 1 : 0;
    PrintMode = printing ? 1 : 0;
    const int32_t glyph = 56, x = 3000, y = 3000;  // a fermata
    const QRectF ink = MarkGlyphInk(glyph, x, y);
    ASSERT_FALSE(ink.isEmpty());
    const double cx = ink.center().x();
    const QRectF head(cx - 100, ink.bottom() + 300, 200, 120);
    const double stemTop = ink.top() - 100;
    BeginMarksOfLine();
    NoteInkRect(head, true);
    NoteInkStroke(cx, head.top(), cx, stemTop, 20);
    NoteInkStroke(cx, stemTop, cx + 1000, stemTop - 600, 60);
    CurrentGlyph = glyph;
    Pass.X = x;
    Pass.Y = y;
    DrawMarkGlyph();
    DrawMarksOfLine([](int32_t, int32_t, int32_t) { return 0.0; });  // no chord moved
    PrintFlag = 0;
    PrintMode = 0;
    std::vector<Drawn> marks;
    for (const Drawn& d : WhatWasDrawn(printing ? paper : window))
      if (d.code == glyph) marks.push_back(d);
    ASSERT_EQ(marks.size(), 1u);
    const QRectF& mark = marks[0].ink;
    EXPECT_LT(mark.center().y(), ink.center().y()) << "the mark moves up";
    EXPECT_FALSE(mark.intersects(head)) << "the mark meets the head";
    // The stem and the beam, as the bands they cover under the mark.
    EXPECT_LT(mark.bottom(), stemTop - 10) << "the mark meets the stem";
    const double beamTopUnderMark = stemTop - 600.0 * (std::min(mark.right(), cx + 1000) - cx) / 1000 - 30;
    EXPECT_LT(mark.bottom(), beamTopUnderMark) << "the mark meets the beam";
    EXPECT_GT(mark.bottom(), beamTopUnderMark - 2 * RowSpacing) << "the mark moves farther than it needs";
  }
}

}  // namespace
