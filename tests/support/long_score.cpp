/*
 * Builds a large, repeatable score directly in the score grid. NewScore runs first, then the grid
 * is resized, and each line is filled from its column and line numbers alone, so equal arguments
 * write the same cells.
 */
#include "long_score.h"

#include <cstdint>
#include <string>

#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"

void BuildLongScore(int lastLine) {
  NewScore();
  ScoreTitle = "长曲";
  Sz(451) = 4;
  Sz(62) = lastLine;
  Cells.ResizeLines(lastLine + 17);
  for (int l = 0; l <= lastLine; ++l) {
    ScoreCell& start = Cells(FirstColumn, 5, l);
    start.符号类别 = 19;
    start.音符头 = 2;
    Cells(FirstColumn, 46, l).符号类别 = 1;
    for (int c = FirstNoteColumn; c <= ColumnsPerRow - 1; ++c) {
      // Offsets 17, 35, 53 and so on take a row 45 entry instead of a note.
      if ((c - FirstNoteColumn) % 18 == 17) {
        Cells(c, 45, l).符号类别 = 4;
      } else {
        ScoreCell& n = Cells(c, 17 + (c * 3 + l) % 12, l);
        n.符号类别 = 5;
        n.音符头 = 1;
        n.增减时线 = 24;
        n.共组合标 = static_cast<uint8_t>(1 + c % 3);
        n.共旋律号 = static_cast<uint8_t>(l % 4);
        if (l % 7 == 3 && c == FirstNoteColumn + 4)
          n.文本串 = "~圆滑头~" + std::to_string(1000 + l) + "~U~-0.00~0.00~-0.00~0.00";
      }
      Cells(c, 46, l).符号类别 = 1;
    }
    if (l % 11 == 5) {
      ScoreCell& text = Cells(FirstNoteColumn + 9, 11, l);
      text.符号类别 = 90;
      text.文本串 = "自由\"文本\"~宋体~False~False~12~";
      // Raises the 1 set by the column loop to 2, so it must follow that loop.
      Cells(FirstNoteColumn + 9, 46, l).符号类别 += 1;
    }
    LineTexts(l) = "一 二 三 四 五 六 七";
  }
}
