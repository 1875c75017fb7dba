// Small scores for the block, column, voice-count and tidy tests, built
// through the program's own start-of-score routines, and a way to compare the
// whole grid before and after an edit.
#pragma once

#include <string>
#include <vector>

#include "editing/block_editor.h"
#include "model/undo_rings.h"
#include "engraving/redraw_score.h"
#include "model/cell_routines.h"
#include "app/init_defaults.h"
#include "model/message_texts.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "scripted_prompter.h"

// An empty score of the given voices per system and last line, no bar lines.
inline void BlankScore(int voices, int lastLine = 15) {
  SetMessageTexts();  // filled first at every start
  InitDefaults();
  NewScore();
  InstallScriptedPrompter();
  Sz(451) = static_cast<Single>(voices);
  if (lastLine > Sz(62)) GrowScoreLines(static_cast<Single>(lastLine));
  Sz(62) = static_cast<Single>(lastLine);
  // The page pass gives the shown lines their line-start cells.
  RedrawWholePage();
}

// A staff note (or another code) at a cell; an empty cell raises the count.
inline void Put(int column, int row, int line, int code = 5, const std::string& text = {}) {
  ScoreCell& cell = Cells(column, row, line);
  if (cell.符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
  cell.符号类别 = static_cast<int16_t>(code);
  cell.增减时线 = 12;
  cell.共颠倒标 = 1;
  cell.yingl = 7;
  cell.文本串 = text;
}

inline void Bar(int column, int line, int code = 4) { Put(column, 45, line, code); }

// The code in a cell (0 when empty).
inline int Code(int column, int row, int line) { return Cells(column, row, line).符号类别; }

// A note put with Put at the row in the column, with all its fields intact.
inline bool NoteAt(int column, int row, int line, int code = 5) {
  const ScoreCell& c = Cells(column, row, line);
  return c.符号类别 == code && c.增减时线 == 12 && c.共颠倒标 == 1 && c.yingl == 7;
}

// The edited fields of every cell of lines 0..last, for comparing states.
struct GridState {
  std::vector<std::string> cells;
  bool operator==(const GridState&) const = default;
};

inline GridState Capture(int last) {
  GridState s;
  for (int l = 0; l <= last; ++l)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c) {
        const ScoreCell& x = Cells.Contains(c, r, l) ? Cells(c, r, l) : ScoreCell{};
        s.cells.push_back(std::to_string(x.yingl) + "," + std::to_string(x.符号类别) + "," +
                          std::to_string(x.音符头) + "," + std::to_string(x.升降记号) + "," +
                          std::to_string(x.增减时线) + "," + std::to_string(x.高低音点) + "," +
                          std::to_string(x.共组合标) + "," + std::to_string(x.共颠倒标) + "," +
                          std::to_string(x.附点音符) + "," + std::to_string(x.共旋律号) + "," + x.文本串);
      }
  return s;
}

// "(column, row, line)" of the first cell where two states differ; empty
// when they are equal.
inline std::string FirstDifference(const GridState& a, const GridState& b) {
  const size_t cols = static_cast<size_t>(Cells.ColumnHi() - Cells.ColumnLo() + 1);
  const size_t rows = static_cast<size_t>(kLastRow - kFirstRow + 1);
  const size_t n = std::min(a.cells.size(), b.cells.size());
  for (size_t i = 0; i < n; ++i)
    if (a.cells[i] != b.cells[i])
      return "(" + std::to_string(Cells.ColumnLo() + static_cast<int>(i % cols)) + ", " +
             std::to_string(kFirstRow + static_cast<int>(i / cols % rows)) + ", " +
             std::to_string(static_cast<int>(i / cols / rows)) + "): " + a.cells[i] + " vs " + b.cells[i];
  return a.cells.size() == b.cells.size() ? std::string() : "sizes differ";
}
