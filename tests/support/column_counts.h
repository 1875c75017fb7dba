// Every column of a score keeps in row 46 the number of its occupied cells
// in rows -4..45; the editor and the page rely on it.
#pragma once

#include <algorithm>
#include <string>

#include "model/score_grid.h"
#include "platform/vb.h"

// The first column of lines 0..Sz(62) whose count differs from the cells it
// holds, said in words; empty when every count is right. Visits only the
// cells that have storage.
inline std::string ColumnCountMismatch() {
  const int last = std::min(vb::CLng(Sz(62)), Cells.LineHi());
  int line = 0, column = 0, occupied = 0, count = 0;
  bool any = false;
  std::string mismatch;
  auto close = [&] {
    if (any && mismatch.empty() && count != occupied)
      mismatch = "column " + std::to_string(column) + " of line " + std::to_string(line) + " counts " +
                 std::to_string(count) + " cells and holds " + std::to_string(occupied);
  };
  for (const GridPlace& at : Cells.Occupied(0, last, Cells.ColumnLo(), Cells.ColumnHi(), kFirstRow, 46)) {
    if (!any || at.Line != line || at.Column != column) {
      close();
      line = at.Line, column = at.Column, occupied = 0, count = 0, any = true;
    }
    if (at.Row == 46) count = at.Cell.符号类别;
    else occupied += at.Cell.符号类别 != 0;
  }
  close();
  return mismatch;
}
