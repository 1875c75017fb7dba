// Interim stem choice of the chord-column engraver, so that the bar check
// links; the chord-column engraver replaces this file.
#include "editing/bar_check.h"
#include "model/score_grid.h"

int32_t ChooseStemDirection(int32_t column, int32_t line, int32_t voice) {
  int32_t count = 0, above = 0, below = 0;
  for (int r = -3; r <= 44; ++r) {
    const ScoreCell& cell = Cells(column, r, line);
    if (cell.符号类别 != 5 || (cell.共旋律号 != voice && cell.共旋律号 != 5)) continue;
    ++count;
    if (cell.音符头 == 2) continue;
    if (r <= 23) above += 23 - r;
    else below += r - 23;
  }
  for (int r = -3; r <= 44; ++r) {
    ScoreCell& cell = Cells(column, r, line);
    if (cell.符号类别 != 5 || (cell.共旋律号 != voice && cell.共旋律号 != 5)) continue;
    if (cell.共组合标 != 0) continue;
    cell.共颠倒标 = below < above ? 1 : 0;
    if (voice == 1) cell.共颠倒标 = 1;
    if (voice == 2 || voice == 3) cell.共颠倒标 = 0;
  }
  return count;
}
