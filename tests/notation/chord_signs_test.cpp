// The signs of a chord as ink on the page (../engraving/chord_ink.h): side
// by side, clear of each other, of the heads and of the stems.
#include <gtest/gtest.h>

#include <QRectF>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../engraving/chord_ink.h"

namespace {

// The signs of a chord: no sign meets another, a head or a stem, the
// signs of a second stand side by side with the higher note's nearer the
// heads, and every sign ends left of the heads.
TEST_F(ChordInk, SignsOfAChordStandInColumnsClearOfEachOtherAndOfTheHeads) {
  struct Mark {
    int row, sign;
  };
  struct Case {
    const char* name;
    std::vector<Mark> chord;
    int stemDown;
  } cases[] = {
      {"a second of a sharp and a natural", {{24, 3}, {25, 1}}, 0},
      {"three signs of a cluster", {{22, -1}, {23, 1}, {24, 3}}, 0},
      {"stems down, a second", {{20, 1}, {21, -1}}, 1},
      {"a third and a fourth", {{19, 2}, {21, -2}, {25, 1}}, 1},
      {"four signs on a cluster", {{20, 1}, {21, 1}, {22, 1}, {23, 1}}, 0},
  };
  for (bool printing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (printing ? " on paper" : " on the window"));
      Fresh();
      for (const Mark& m : c.chord) Note(10, m.row, 12, c.stemDown).升降记号 = static_cast<int16_t>(m.sign);
      const std::vector<Drawn> all = Draw(printing);
      std::vector<Drawn> signs = Glyphs(all, {51, 52, 53, 54, 55});
      ASSERT_EQ(signs.size(), c.chord.size());
      std::sort(signs.begin(), signs.end(), [](const Drawn& a, const Drawn& b) { return a.anchor.y() < b.anchor.y(); });
      const std::map<int, QRectF> heads = HeadsByRow(all, 10);
      ASSERT_EQ(heads.size(), c.chord.size());
      double headsLeft = 1e9;
      for (const auto& [row, ink] : heads) headsLeft = std::min(headsLeft, ink.left());
      for (size_t i = 0; i < signs.size(); ++i) {
        EXPECT_LT(signs[i].ink.right(), headsLeft) << "sign " << i << " reaches the heads";
        for (size_t j = i + 1; j < signs.size(); ++j)
          EXPECT_FALSE(signs[i].outline.intersects(signs[j].outline)) << "signs " << i << " and " << j << " meet";
        for (const Drawn& d : all)
          if (IsVertical(d) && d.ink.height() < 600)
            EXPECT_FALSE(d.ink.intersects(signs[i].ink)) << "sign " << i << " meets a stem";
      }
      // Signs drawn top down: of the two of a second, the higher note's
      // stands right of the lower's.
      std::vector<Mark> chord = c.chord;
      std::sort(chord.begin(), chord.end(), [](const Mark& a, const Mark& b) { return a.row < b.row; });
      for (size_t k = 0; k + 1 < chord.size(); ++k)
        if (chord[k + 1].row == chord[k].row + 1)
          EXPECT_GT(signs[k].ink.left(), signs[k + 1].ink.right()) << "rows " << chord[k].row << ", " << chord[k + 1].row;
    }
  }
}

}  // namespace
