// Every column of a score keeps in row 46 the number of its occupied cells
// in rows -4..45; the editor and the page rely on it.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "model/score_grid.h"
#include "platform/vb.h"

// The first column of lines 0..Sz(62) whose count differs from the cells it
// holds, said in words; empty when every count is right. Reads the grid
// without giving empty places storage.
inline std::string ColumnCountMismatch() {
  const ScoreGrid& grid = std::as_const(Cells);
  const int last = std::min(vb::CLng(Sz(62)), grid.LineHi());
  for (int l = 0; l <= last; ++l)
    for (int c = grid.ColumnLo(); c <= grid.ColumnHi(); ++c) {
      int occupied = 0;
      for (int r = kFirstRow; r <= 45; ++r) occupied += grid(c, r, l).符号类别 != 0;
      if (grid(c, 46, l).符号类别 != occupied)
        return "column " + std::to_string(c) + " of line " + std::to_string(l) + " counts " +
               std::to_string(grid(c, 46, l).符号类别) + " cells and holds " + std::to_string(occupied);
    }
  return {};
}
