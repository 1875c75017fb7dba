#include "model/score_grid.h"

#include <stdexcept>

int FirstColumn = 2;
int ColumnsPerRow = 57;
int FirstNoteColumn = 3;

ScoreGrid Cells;
VbArray<Single, 0, 1700> Sz;
VbArray<std::string, 0, 44> StrSz;

ScoreGrid::ScoreGrid(const ScoreGrid& other)
    : colLo_(other.colLo_), colHi_(other.colHi_), lineHi_(other.lineHi_), cols_(other.cols_), rows_(other.rows_) {
  const size_t perBlock = cols_ * rows_ * kBlockLines;
  blocks_.reserve(other.blocks_.size());
  for (const auto& block : other.blocks_) {
    auto copy = std::make_unique<ScoreCell[]>(perBlock);
    for (size_t i = 0; i < perBlock; ++i) copy[i] = block[i];
    blocks_.push_back(std::move(copy));
  }
}

ScoreGrid& ScoreGrid::operator=(const ScoreGrid& other) {
  if (this != &other) *this = ScoreGrid(other);
  return *this;
}

void ScoreGrid::Create(int colLo, int colHi, int lineHi) {
  colLo_ = colLo;
  colHi_ = colHi;
  cols_ = static_cast<size_t>(colHi - colLo + 1);
  lineHi_ = kFirstLine - 1;
  blocks_.clear();
  blocks_.shrink_to_fit();
  ResizeLines(lineHi);
}

void ScoreGrid::ResizeLines(int lineHi) {
  // Lines live in blocks of kBlockLines; growing adds empty blocks and
  // shrinking drops whole blocks past the new bound, so every cell of the
  // lines that stay keeps its place and its contents.
  if (lineHi < kFirstLine) lineHi = kFirstLine;
  const size_t blocks = static_cast<size_t>(lineHi - kFirstLine) / kBlockLines + 1;
  const size_t perBlock = cols_ * rows_ * kBlockLines;
  while (blocks_.size() > blocks) blocks_.pop_back();
  while (blocks_.size() < blocks) blocks_.push_back(std::make_unique<ScoreCell[]>(perBlock));
  // Lines beyond the new bound inside the last block are emptied, as a
  // shrink loses them.
  if (lineHi < lineHi_) {
    for (int l = lineHi + 1; l <= lineHi_ && (l - kFirstLine) / static_cast<int>(kBlockLines) < static_cast<int>(blocks); ++l)
      for (int r = kFirstRow; r <= kLastRow; ++r)
        for (int c = colLo_; c <= colHi_; ++c) CellAt(c, r, l) = ScoreCell{};
  }
  lineHi_ = lineHi;
}

ScoreCell& ScoreGrid::CellAt(int c, int r, int l) {
  const size_t line = static_cast<size_t>(l - kFirstLine);
  return blocks_[line / kBlockLines][((line % kBlockLines) * rows_ + static_cast<size_t>(r - kFirstRow)) * cols_ +
                                     static_cast<size_t>(c - colLo_)];
}

void ScoreGrid::Check(int c, int r, int l) const {
  if (!Contains(c, r, l))
    throw std::out_of_range("cell (" + std::to_string(c) + ", " + std::to_string(r) + ", " +
                            std::to_string(l) + ") outside the grid");
}
