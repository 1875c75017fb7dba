/*
 * Finds where a note sits when shown on an adjacent line: its row becomes a pitch under its own
 * line's clef and key, and that pitch becomes a row under the other line's.
 */
#include "model/cross_line.h"

#include <memory>

#include "model/pitch_tables.h"
#include "model/score_grid.h"

std::optional<int32_t> 跨行类::计算显示行(int32_t, int32_t row, int32_t line, int32_t mode) {
  if (mode != 99 && mode != 101) return std::nullopt;
  // Mode 99 gives line - 1, mode 101 gives line + 1.
  const int32_t other = line + mode - 100;
  if (!Cells.Contains(FirstColumn, kLineStartRow, line) || !Cells.Contains(FirstColumn, kLineStartRow, other)) return std::nullopt;
  const ScoreCell& own = Cells.Read(FirstColumn, kLineStartRow, line);
  const ScoreCell& there = Cells.Read(FirstColumn, kLineStartRow, other);
  const int32_t pitch = RowToPitch(own.音符头, own.升降记号, row, 0);
  int32_t accidental = 0;
  return PitchToRow(there.音符头, there.升降记号, pitch, accidental);
}

跨行类& CrossLineObject() {
  static std::unique_ptr<跨行类> object;
  if (!object) object = std::make_unique<跨行类>();
  return *object;
}
