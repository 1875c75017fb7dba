// Automatic bar lines: every line of a system that is still empty gets plain
// bar lines at the standard bar width chosen by the bars-per-line option.
#include "editing/auto_bar_lines.h"

#include <algorithm>

#include "model/layout_values.h"
#include "model/score_grid.h"
#include "platform/vb.h"

namespace {

// True when any cell of rows -3..45 in the note columns of the line holds a
// symbol.
bool LineHoldsSymbol(int line) {
  for (int r = -3; r <= 45; ++r)
    for (int c = FirstNoteColumn; c <= ColumnsPerRow - 1; ++c)
      if (Cells.Read(c, r, line).符号类别 != 0) return true;
  return false;
}

// True when the note columns of the line hold plain bar lines and nothing
// else in rows -3..45.
bool LineHoldsOnlyPlainBarLines(int line) {
  for (const GridPlace& at : Cells.Occupied(line, line, FirstNoteColumn, ColumnsPerRow - 1, -3, 45))
    if (at.Cell.符号类别 != 0 && (at.Row != 45 || at.Cell.符号类别 != 4)) return false;
  return true;
}

}  // namespace

void RelayAutoBarLines() {
  if (!Cells.Contains(FirstColumn, 46, 0)) return;
  const int32_t last = std::min(vb::CLng(Sz(62)), Cells.LineHi());
  for (int32_t line = 0; line <= last; ++line) {
    if (!LineHoldsOnlyPlainBarLines(line)) continue;
    for (int c = FirstNoteColumn; c <= ColumnsPerRow - 1; ++c) {
      if (Cells.Read(c, 45, line).符号类别 != 4) continue;
      Cells(c, 45, line).符号类别 = 0;
      ScoreCell& count = Cells(c, 46, line);
      if (count.符号类别 > 0) count.符号类别 = static_cast<int16_t>(count.符号类别 - 1);
    }
  }
  AutoBarLines();
}

void AutoBarLines() {
  if (Sz(1136) == -1) return;
  int32_t perSystem = vb::CLng(Sz(451));
  if (perSystem < 1) return;  // no staves: nothing to divide
  int32_t lastSystem = static_cast<int32_t>(vb::Fix(Sz(62) / Sz(451)));
  for (int32_t s = 0; s <= lastSystem; ++s) {
    if (Sz(1136) == 0)
      BarInterval = 18;
    else if (Sz(1136) == 1)
      BarInterval = 14;
    else
      BarInterval = 9;
    // Four bars of 14 columns end on the last column only when counted two
    // columns further on.
    int32_t shift = BarInterval == 14 ? 2 : 0;
    for (int32_t line = s * perSystem; line <= s * perSystem + perSystem - 1; ++line) {
      if (!Cells.Contains(FirstColumn, 46, line)) break;
      if (LineHoldsSymbol(line)) break;
      for (int c = FirstNoteColumn; c <= ColumnsPerRow - 1; ++c) {
        if ((c - FirstColumn + shift) % BarInterval != 0) continue;
        Cells(c, 45, line).符号类别 = 4;
        Cells(c, 46, line).符号类别 = 1;
      }
    }
  }
}
