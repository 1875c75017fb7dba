#include "model/score_grid.h"

#include <stdexcept>

int FirstColumn = 2;
int ColumnsPerRow = 57;
int FirstNoteColumn = 3;

ScoreGrid Cells;
VbArray<Single, 0, 1700> Sz;
VbArray<std::string, 0, 44> StrSz;

void ScoreGrid::Create(int colLo, int colHi, int lineHi) {
  colLo_ = colLo;
  colHi_ = colHi;
  cols_ = static_cast<size_t>(colHi - colLo + 1);
  lineHi_ = lineHi;
  cells_.clear();
  cells_.shrink_to_fit();
  cells_.resize(cols_ * rows_ * static_cast<size_t>(lineHi - kFirstLine + 1));
}

void ScoreGrid::ResizeLines(int lineHi) {
  // Lines are the slowest index, so a resize keeps every remaining cell in place.
  if (lineHi < kFirstLine) lineHi = kFirstLine;
  lineHi_ = lineHi;
  cells_.resize(cols_ * rows_ * static_cast<size_t>(lineHi - kFirstLine + 1));
}

size_t ScoreGrid::Index(int c, int r, int l) const {
  if (!Contains(c, r, l))
    throw std::out_of_range("cell (" + std::to_string(c) + ", " + std::to_string(r) + ", " +
                            std::to_string(l) + ") outside the grid");
  return (static_cast<size_t>(l - kFirstLine) * rows_ + static_cast<size_t>(r - kFirstRow)) * cols_ +
         static_cast<size_t>(c - colLo_);
}
