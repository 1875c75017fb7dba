/*
 * Stores a sparse three-dimensional grid of cells, and keeps the cells' texts outside the cells. A
 * line costs nothing until its first cell is inserted; from then on it holds a row bitmask per
 * column and an ordered list of cell numbers, which index into fixed-size blocks. Dropped cells
 * and emptied texts go on free lists and are reused before storage grows. All texts sit in one
 * process-wide store, shared by every grid. Create sizes a grid and must come before Insert;
 * operations that may change cells also renew revision values.
 */
#include "model/score_grid.h"

#include <algorithm>
#include <deque>
#include <ostream>
#include <stdexcept>
#include <utility>

int FirstColumn = 2;
int ColumnsPerRow = 57;
int FirstNoteColumn = 3;

ScoreGrid Cells;
VbArray<Single, 0, 1700> Sz;
VbArray<std::string, 0, 44> StrSz;

// ---------------------------------------------------------------------------
// Texts beside the cells

namespace {

// The texts of all cells: entry 0 is the empty text; a freed entry is
// emptied and handed out again. A deque keeps every text in place while
// others are added, so a reference to a cell's text stays good.
struct TextStore {
  std::deque<std::string> texts{std::string()};
  std::vector<uint32_t> free;
};

// Made once and never destroyed: cells of module-level grids let go of their
// texts at exit, after other module-level objects are gone.
TextStore& Texts() {
  static TextStore* store = new TextStore;
  return *store;
}

// Takes the most recently freed entry first. A reused entry is already empty because Free emptied
// it, so nothing is cleared here.
uint32_t NewText() {
  TextStore& s = Texts();
  if (!s.free.empty()) {
    uint32_t id = s.free.back();
    s.free.pop_back();
    return id;
  }
  s.texts.emplace_back();
  return static_cast<uint32_t>(s.texts.size() - 1);
}

}  // namespace

// An id of 0 is answered from a local constant, so reading an empty text never touches the store.
const std::string& GridText::str() const {
  if (id_ == 0) {
    static const std::string empty;
    return empty;
  }
  return Texts().texts[id_];
}

// Empty input gives the entry back instead of storing an empty string, so a non-zero id goes with
// a non-empty text.
void GridText::Assign(std::string_view text) {
  if (text.empty()) {
    Release();
    return;
  }
  if (id_ == 0) id_ = NewText();
  Texts().texts[id_].assign(text.data(), text.size());
}

GridText& GridText::operator=(std::string&& text) {
  if (text.empty()) {
    Release();
  } else {
    if (id_ == 0) id_ = NewText();
    Texts().texts[id_] = std::move(text);
  }
  return *this;
}

GridText& GridText::operator+=(std::string_view text) {
  if (text.empty()) return *this;
  // Id 0 stands for every empty text, so a cell needs an entry of its own before anything is
  // appended.
  if (id_ == 0) {
    Assign(text);
  } else {
    Texts().texts[id_].append(text.data(), text.size());
  }
  return *this;
}

// Must only run with a non-zero id_: freeing entry 0 would hand the shared empty text to some cell
// as its own. The swap gives up the string's buffer, which clear() would normally keep.
void GridText::Free() {
  TextStore& s = Texts();
  std::string().swap(s.texts[id_]);
  s.free.push_back(id_);
  id_ = 0;
}

std::ostream& operator<<(std::ostream& out, const GridText& text) { return out << text.str(); }

// ---------------------------------------------------------------------------
// The grid

ScoreGrid::ScoreGrid(const ScoreGrid& other)
    : colLo_(other.colLo_), colHi_(other.colHi_), lineHi_(other.lineHi_), cols_(other.cols_), used_(other.used_),
      free_(other.free_) {
  lines_.resize(other.lines_.size());
  for (size_t i = 0; i < other.lines_.size(); ++i)
    if (other.lines_[i]) lines_[i] = std::make_unique<Line>(*other.lines_[i]);
  blocks_.reserve(other.blocks_.size());
  for (size_t b = 0; b < other.blocks_.size(); ++b) {
    auto block = std::make_unique<ScoreCell[]>(kBlockCells);
    // Cell numbers stay the same in the copy, so the copied lines and free list still fit. Only
    // numbers below used_ are copied: with used_ at one and a half blocks, block 0 is copied whole
    // and block 1 by half.
    const size_t n = std::min<size_t>(kBlockCells, used_ - b * kBlockCells);
    std::copy(other.blocks_[b].get(), other.blocks_[b].get() + n, block.get());
    blocks_.push_back(std::move(block));
  }
}

ScoreGrid& ScoreGrid::operator=(const ScoreGrid& other) {
  // Copies into a temporary and then moves it in, so a copy that throws leaves this grid
  // unchanged.
  if (this != &other) *this = ScoreGrid(other);
  return *this;
}

ScoreGrid::ScoreGrid(ScoreGrid&& other) noexcept
    : colLo_(other.colLo_), colHi_(other.colHi_), lineHi_(other.lineHi_), cols_(other.cols_),
      lines_(std::move(other.lines_)), blocks_(std::move(other.blocks_)), used_(other.used_),
      free_(std::move(other.free_)) {
  other.barRows_ = NewRevision();
  other.allLines_ = NewRevision();
}

ScoreGrid& ScoreGrid::operator=(ScoreGrid&& other) noexcept {
  if (this == &other) return *this;
  colLo_ = other.colLo_;
  colHi_ = other.colHi_;
  lineHi_ = other.lineHi_;
  cols_ = other.cols_;
  lines_ = std::move(other.lines_);
  blocks_ = std::move(other.blocks_);
  used_ = other.used_;
  free_ = std::move(other.free_);
  barRows_ = NewRevision();
  other.barRows_ = NewRevision();
  allLines_ = NewRevision();
  other.allLines_ = NewRevision();
  // The per-line records describe the cells just replaced, so they start over along with the new
  // revisions.
  lineWrites_.clear();
  lineVisits_.clear();
  newer_.clear();
  older_.clear();
  newest_ = -1;
  return *this;
}

void ScoreGrid::Create(int colLo, int colHi, int lineHi) {
  colLo_ = colLo;
  colHi_ = colHi;
  cols_ = static_cast<size_t>(std::max(colHi - colLo + 1, 0));
  lineHi_ = kFirstLine - 1;
  // The lines go without DropLine, so their numbers never reach free_; that is sound only because
  // blocks_, free_ and used_ are reset as well.
  lines_.clear();
  lines_.shrink_to_fit();
  blocks_.clear();
  blocks_.shrink_to_fit();
  free_.clear();
  free_.shrink_to_fit();
  used_ = 0;
  ResizeLines(lineHi);
}

void ScoreGrid::ResizeLines(int lineHi) {
  barRows_ = NewRevision();
  allLines_ = NewRevision();
  if (lineHi < kFirstLine) lineHi = kFirstLine;
  const size_t lines = static_cast<size_t>(lineHi - kFirstLine) + 1;
  // Lines past the new end must be dropped before the resize, or their cell numbers would be lost
  // to reuse. Going from 10 lines to 4 drops indexes 4 to 9.
  for (size_t i = lines; i < lines_.size(); ++i) DropLine(i);
  lines_.resize(lines);
  lineHi_ = lineHi;
}

void ScoreGrid::DropLine(size_t index) {
  Line* line = lines_[index].get();
  if (line == nullptr) return;
  // Each cell is blanked before its number is freed, since NewCellNumber hands numbers out without
  // clearing.
  for (uint32_t n : line->cells) {
    *CellNumbered(n) = ScoreCell{};
    free_.push_back(n);
  }
  lines_[index].reset();
}

uint32_t ScoreGrid::NewCellNumber() {
  if (!free_.empty()) {
    uint32_t n = free_.back();
    free_.pop_back();
    return n;
  }
  // A new block is added only when every existing one is full. Blocks are separate allocations, so
  // references to cells survive this growth.
  if (used_ == blocks_.size() * kBlockCells) blocks_.push_back(std::make_unique<ScoreCell[]>(kBlockCells));
  return used_++;
}

// The position must lie inside the grid and not be stored yet; a second insert would list two
// numbers for one row bit.
ScoreCell& ScoreGrid::Insert(int c, int r, int l) {
  std::unique_ptr<Line>& slot = lines_[static_cast<size_t>(l - kFirstLine)];
  if (!slot) {
    slot = std::make_unique<Line>();
    slot->columns.resize(cols_);
  }
  Line& line = *slot;
  const size_t ci = static_cast<size_t>(c - colLo_);
  Column& col = line.columns[ci];
  const uint64_t bit = uint64_t{1} << (r - kFirstRow);
  const uint32_t n = NewCellNumber();
  // Numbers are ordered by column, then row. With 5 cells in earlier columns, row bits 0 and 3 set
  // and bit 2 being added, one lower bit is set, so the number goes to index 6.
  const size_t at = col.before + CountRows(col.rows & (bit - 1));
  line.cells.insert(line.cells.begin() + static_cast<std::ptrdiff_t>(at), n);
  col.rows |= bit;
  for (size_t i = ci + 1; i < cols_; ++i) ++line.columns[i].before;
  return *CellNumbered(n);
}

void ScoreGrid::ThrowOutside(int c, int r, int l) {
  throw std::out_of_range("cell (" + std::to_string(c) + ", " + std::to_string(r) + ", " + std::to_string(l) +
                          ") outside the grid");
}

// ---------------------------------------------------------------------------
// Visiting the stored cells

ScoreGrid::Range ScoreGrid::Occupied() { return Occupied(kFirstLine, lineHi_); }

ScoreGrid::Range ScoreGrid::Occupied(int lineFrom, int lineTo) {
  return Occupied(lineFrom, lineTo, colLo_, colHi_);
}

ScoreGrid::Range ScoreGrid::Occupied(int lineFrom, int lineTo, int columnFrom, int columnTo, int rowFrom,
                                     int rowTo) {
  // Handing out writable cells counts as a change, even if the caller then only reads.
  if (rowFrom <= kCountRow && rowTo >= kBarRow) barRows_ = NewRevision();
  // The lines the visit may write to.
  const int from = std::max(lineFrom, kFirstLine), to = std::min(lineTo, lineHi_);
  if (to - from > 64) allLines_ = NewRevision();
  else
    for (int l = from; l <= to; ++l) LineVisited(l);
  // Without as_const this would call itself again instead of the const overload.
  return std::as_const(*this).Occupied(lineFrom, lineTo, columnFrom, columnTo, rowFrom, rowTo);
}

