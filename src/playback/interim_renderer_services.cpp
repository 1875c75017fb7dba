// Interim playback services the renderer calls (replaced on merge).
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/play_cursor.h"

int32_t ApplyChangeMark(int32_t column, int32_t row, int32_t line, int32_t) {
  if (!Cells.Contains(column, row, line)) return 0;
  int32_t bar = (column == FirstColumn && row == 45 && line == 0) ? 0 : vb::CLng(Cells(column, row, line).Duration);
  if (!VbArray<ChangeMark, 0, 5000>::InRange(bar)) return 0;
  const ChangeMark& m = ChangeMarkTable(bar);
  if (m.Used == 0) return 0;
  Sz(412) = static_cast<Single>(m.MetreNum);
  Sz(413) = static_cast<Single>(m.MetreDen);
  Sz(299) = static_cast<Single>(m.Tempo);
  return 1;
}

void RestorePlayMark() {}
void MoveCursorLines() {}
