// The score grid: every symbol of the score is one cell at (column, row, line).
//
// How the grid is used:
//  - Cells(c, r, l) gives the cell at (c, r, l) for reading and writing. An
//    empty place gets storage when it is asked for this way, so that the
//    reference can be written. A reference to a cell stays valid while other
//    cells are read or written and while the grid grows; only Create, and
//    ResizeLines below the cell's line, end it.
//  - Cells.Read(c, r, l) gives the cell for reading only and creates nothing:
//    an empty place reads as an empty cell. Code that only looks at cells
//    (drawing, checks, searches, the compilers' reading) uses Read, so that
//    the grid's memory stays with the occupied cells. A const grid's
//    operator() is the same as Read.
//  - for (const GridPlace& at : Cells.Occupied(...)) visits the cells that
//    have storage, in the order line, column, row, and skips everything else;
//    bounds of lines, columns and rows narrow it. Cells that were made empty
//    again may still be visited (test 符号类别 as before). Writing to any
//    cell while iterating is allowed; a cell given storage during the loop
//    is visited when its place lies ahead of the visit (a later row of the
//    same column, a later column or line), and not when it lies behind.
//  - Both accessors check the bounds and throw std::out_of_range outside
//    them, as before; Contains tells whether a place is inside.
//  - BarRowsRevision() changes whenever rows kBarRow or kCountRow (bar
//    lines and the columns' counts) may have been written: by Cells(c,
//    kBarRow or kCountRow, l), by a visit of Occupied on the grid that may
//    write (its rows reaching kBarRow or kCountRow), or by the grid being
//    made, resized or replaced. A visit through the
//    const grid (std::as_const(Cells).Occupied(...)) is for reading only and
//    changes nothing. What is worked out from those rows alone (the bar
//    numbers) is worked out again only when it changes.
//  - A cell's text 文本串 is a GridText: it reads and writes like a
//    std::string (assignment from std::string, const char* and
//    std::string_view; conversion to const std::string& and std::string_view;
//    ==, +, empty(), size(), find, rfind, substr, c_str, compare, clear ...);
//    the text itself is kept beside the cells, and an empty text takes no
//    storage. Where a std::string& or a pointer is needed, use .str().
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/revision.h"
#include "platform/vb_array.h"

// A text kept beside the grid's cells: the handle of one text, copied with
// its text (a copy is a text of its own), empty without storage.
class GridText {
 public:
  static constexpr size_t npos = std::string::npos;

  GridText() = default;
  explicit GridText(std::string_view text) { Assign(text); }
  GridText(const GridText& other) {
    if (other.id_ != 0) Assign(other.str());
  }
  GridText(GridText&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  ~GridText() { Release(); }

  GridText& operator=(const GridText& other) {
    if (this != &other) Assign(other.str());
    return *this;
  }
  GridText& operator=(GridText&& other) noexcept {
    if (this != &other) {
      Release();
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  GridText& operator=(const std::string& text) {
    Assign(text);
    return *this;
  }
  GridText& operator=(std::string&& text);
  GridText& operator=(const char* text) {
    Assign(text == nullptr ? std::string_view() : std::string_view(text));
    return *this;
  }
  GridText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  GridText& operator+=(std::string_view text);

  // The text (an empty string for an empty text).
  const std::string& str() const;
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }

  bool empty() const { return id_ == 0; }
  size_t size() const { return str().size(); }
  size_t length() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  char operator[](size_t i) const { return str()[i]; }
  std::string::const_iterator begin() const { return str().begin(); }
  std::string::const_iterator end() const { return str().end(); }
  char front() const { return str().front(); }
  char back() const { return str().back(); }
  std::string substr(size_t pos = 0, size_t n = npos) const { return str().substr(pos, n); }
  size_t find(std::string_view s, size_t pos = 0) const { return str().find(s, pos); }
  size_t find(char c, size_t pos = 0) const { return str().find(c, pos); }
  size_t rfind(std::string_view s, size_t pos = npos) const { return str().rfind(s, pos); }
  size_t rfind(char c, size_t pos = npos) const { return str().rfind(c, pos); }
  size_t find_first_of(std::string_view s, size_t pos = 0) const { return str().find_first_of(s, pos); }
  size_t find_last_of(std::string_view s, size_t pos = npos) const { return str().find_last_of(s, pos); }
  int compare(std::string_view s) const { return str().compare(s); }
  bool starts_with(std::string_view s) const { return str().starts_with(s); }
  bool ends_with(std::string_view s) const { return str().ends_with(s); }
  void clear() { Release(); }

 private:
  void Assign(std::string_view text);
  void Release() {
    if (id_ != 0) Free();
  }
  void Free();
  uint32_t id_ = 0;  // 0: the empty text
};

inline bool operator==(const GridText& a, const GridText& b) { return a.str() == b.str(); }
inline bool operator==(const GridText& a, std::string_view b) { return std::string_view(a.str()) == b; }
inline bool operator==(const GridText& a, const char* b) { return std::string_view(a.str()) == b; }
inline bool operator==(const GridText& a, const std::string& b) { return a.str() == b; }
inline std::string operator+(const GridText& a, std::string_view b) { return std::string(a.str()).append(b); }
inline std::string operator+(const GridText& a, const char* b) { return a.str() + b; }
inline std::string operator+(const GridText& a, const std::string& b) { return a.str() + b; }
inline std::string operator+(const GridText& a, char b) { return a.str() + b; }
inline std::string operator+(std::string_view a, const GridText& b) { return std::string(a).append(b.str()); }
inline std::string operator+(const char* a, const GridText& b) { return a + b.str(); }
inline std::string operator+(const std::string& a, const GridText& b) { return a + b.str(); }
inline std::string operator+(std::string&& a, const GridText& b) { return std::move(a.append(b.str())); }
inline std::string operator+(char a, const GridText& b) { return a + b.str(); }
std::ostream& operator<<(std::ostream& out, const GridText& text);

// One cell of the grid. The eleven edited fields are yingl, 符号类别, 音符头,
// 文本串, 升降记号, 增减时线, 高低音点, 共组合标, 共颠倒标, 附点音符 and
// 共旋律号; MidiKey, Duration, SoundLength and Velocity are compiled values.
// The fields are laid out so that a cell takes 32 bytes.
struct ScoreCell {
  float Duration = 0;
  GridText 文本串;       // "~"-separated parts (UTF-8)
  int32_t SoundLength = 0;  // milliseconds (playback) or eighths (export)
  int16_t 符号类别 = 0;  // symbol code, 0 = empty
  int16_t 升降记号 = 0;  // accidental, or the key signature on the line start
  int16_t 高低音点 = 0;
  int16_t BeamShift = 0;
  uint8_t yingl = 0;
  uint8_t 音符头 = 0;    // note-head digit, degree bit, or clef code on the line start
  uint8_t MidiKey = 0;
  uint8_t Velocity = 0;
  uint8_t 增减时线 = 0;  // note-value code 3, 6, 12, ... 192
  uint8_t 共组合标 = 0;  // beam-group mark
  uint8_t 共颠倒标 = 0;  // stem flip
  uint8_t 附点音符 = 0;  // augmentation dots
  uint8_t 共旋律号 = 0;  // melody number
  uint8_t CrossLineMark = 0;
  uint8_t CellSpare = 0;
};

// The eleven edited fields, named in this one place: calls visit(a.field,
// b.field) for each of them, on any two records that carry them under their
// names (grid cells, copied block cells, undo records). Every copy and
// comparison of the edited fields goes through here (CopyEditedFields,
// SameEditedFields), so that a field added here reaches them all.
template <class A, class B, class Visit>
void ForEachEditedField(A& a, B& b, Visit&& visit) {
  visit(a.yingl, b.yingl);
  visit(a.符号类别, b.符号类别);
  visit(a.音符头, b.音符头);
  visit(a.文本串, b.文本串);
  visit(a.升降记号, b.升降记号);
  visit(a.增减时线, b.增减时线);
  visit(a.高低音点, b.高低音点);
  visit(a.共组合标, b.共组合标);
  visit(a.共颠倒标, b.共颠倒标);
  visit(a.附点音符, b.附点音符);
  visit(a.共旋律号, b.共旋律号);
}

// Layout constants of the grid, set at start-up (57 columns per staff line,
// first column 2, note columns from 3).
extern int FirstColumn;
extern int ColumnsPerRow;
extern int FirstNoteColumn;

// Rows of every line, and the line bounds that the fixed line tables allow.
constexpr int kFirstRow = -4;
constexpr int kLastRow = 57;
constexpr int kFirstLine = -15;
constexpr int kMaxLastLine = 1981;  // last score line a score may reach
// The rows that hold notes and rests (the pitch rows), the bar-line row
// (bar lines and their marks) and the row below it that counts each
// column's occupied cells of rows kFirstRow..kBarRow.
constexpr int kTopPitchRow = -3;
constexpr int kBottomPitchRow = 44;
constexpr int kBarRow = 45;
constexpr int kCountRow = 46;
// The row of the line-start cell (clef, key signature; code 19) in
// FirstColumn, and the row that marks the columns a block copy took.
constexpr int kLineStartRow = 5;
constexpr int kCopyMarkRow = 47;

// The cell an empty place reads as.
inline const ScoreCell kEmptyCell{};

// One stored cell met by Occupied: its place and the cell.
struct GridPlace {
  int Column, Row, Line;
  ScoreCell& Cell;
};

// The grid, indexed (column, row, line). Only cells that were asked for
// with Cells(c, r, l) take memory: each line keeps, per column, a bit for
// every row that has a cell and the numbers of those cells; the cells
// themselves sit in blocks that never move.
class ScoreGrid {
  struct Column {
    uint64_t rows = 0;     // bit r - kFirstRow: the row has a cell
    uint32_t before = 0;   // cells of the line's columns left of this one
    uint64_t written = 0;  // the revision of the last write to a cell of the column
  };
  struct Line {
    std::vector<Column> columns;
    std::vector<uint32_t> cells;  // cell numbers in column, row order
  };

 public:
  ScoreGrid() = default;
  // A copy holds its own cells (the file commands keep one to restore a
  // score whose replacement failed to load).
  ScoreGrid(const ScoreGrid& other);
  ScoreGrid& operator=(const ScoreGrid& other);
  ScoreGrid(ScoreGrid&& other) noexcept;
  ScoreGrid& operator=(ScoreGrid&& other) noexcept;

  // Recreates the grid empty with columns colLo..colHi, rows -4..57 and lines
  // -15..lineHi.
  void Create(int colLo, int colHi, int lineHi);
  // Changes the upper line bound keeping every cell of the lines that stay;
  // the cells of lines past a lowered bound are lost.
  void ResizeLines(int lineHi);

  ScoreCell& operator()(int c, int r, int l) {
    Check(c, r, l);
    if (r == kBarRow || r == kCountRow) barRows_ = NewRevision();
    const uint64_t written = LineWritten(l);
    ScoreCell* cell = Find(c, r, l);
    if (cell == nullptr) cell = &Insert(c, r, l);
    lines_[static_cast<size_t>(l - kFirstLine)]->columns[static_cast<size_t>(c - colLo_)].written = written;
    return *cell;
  }
  const ScoreCell& operator()(int c, int r, int l) const { return Read(c, r, l); }
  // Writes the cell's Velocity byte alone (on a bar line, its bar-check mark;
  // the cell gets storage when it has none). Nothing worked out from the bar
  // rows reads that byte, so BarRowsRevision stays.
  void SetVelocity(int c, int r, int l, uint8_t velocity) {
    Check(c, r, l);
    ScoreCell* cell = Find(c, r, l);
    (cell != nullptr ? *cell : Insert(c, r, l)).Velocity = velocity;
  }
  const ScoreCell& Read(int c, int r, int l) const {
    Check(c, r, l);
    const ScoreCell* cell = Find(c, r, l);
    return cell != nullptr ? *cell : kEmptyCell;
  }

  bool Contains(int c, int r, int l) const {
    return c >= colLo_ && c <= colHi_ && r >= kFirstRow && r <= kLastRow && l >= kFirstLine &&
           l <= lineHi_;
  }
  int ColumnLo() const { return colLo_; }
  int ColumnHi() const { return colHi_; }
  int LineHi() const { return lineHi_; }
  // Cells that have storage now.
  size_t StoredCells() const { return used_ - free_.size(); }
  // Changes whenever rows kBarRow or kCountRow may have been written (see above).
  uint64_t BarRowsRevision() const { return barRows_; }
  // Changes whenever a cell of line l may have been written: by Cells(c, r,
  // l), by a visit of Occupied on the grid that may write and reaches the
  // line, or by the grid being made, resized or replaced. What is worked out
  // from a line's cells alone (the reach of its ink) is worked out again
  // only when it changes.
  uint64_t LineRevision(int l) const {
    const size_t i = static_cast<size_t>(l - kFirstLine);
    return l >= kFirstLine && i < lineWrites_.size() ? std::max(allLines_, lineWrites_[i]) : allLines_;
  }
  // The same for columns columnFrom..columnTo of line l alone: it changes
  // whenever a cell of one of them may have been written (by Cells(c, r, l)
  // in one of the columns, by a visit of Occupied on the grid that may write
  // and reaches the line, whatever its columns, or by the grid being made,
  // resized or replaced). What is worked out from a few columns of a line
  // is worked out again only when an edit wrote to them.
  uint64_t ColumnsRevision(int l, int columnFrom, int columnTo) const {
    const size_t i = static_cast<size_t>(l - kFirstLine);
    if (l < kFirstLine || l > lineHi_) return allLines_;
    uint64_t revision = std::max(allLines_, i < lineVisits_.size() ? lineVisits_[i] : 0);
    const Line* line = LineAt(l);
    if (line == nullptr) return revision;
    const int from = std::max(columnFrom, colLo_), to = std::min(columnTo, colHi_);
    for (int c = from; c <= to; ++c)
      revision = std::max(revision, line->columns[static_cast<size_t>(c - colLo_)].written);
    return revision;
  }

  // The rows of column c of line l that have storage (bit r - kFirstRow for
  // row r, see RowBit), 0 outside the grid: a cell of a row not among them
  // reads as empty (one among them may too).
  uint64_t StoredRows(int c, int l) const {
    if (c < colLo_ || c > colHi_ || l < kFirstLine || l > lineHi_) return 0;
    const Line* line = LineAt(l);
    return line == nullptr ? 0 : line->columns[static_cast<size_t>(c - colLo_)].rows;
  }
  // The stored rows of the columns c - 1 and c + 1 of line l together.
  uint64_t StoredRowsBeside(int c, int l) const {
    if (l < kFirstLine || l > lineHi_) return 0;
    const Line* line = LineAt(l);
    if (line == nullptr) return 0;
    const uint64_t left = c - 1 >= colLo_ && c - 1 <= colHi_ ? line->columns[static_cast<size_t>(c - 1 - colLo_)].rows : 0;
    const uint64_t right = c + 1 >= colLo_ && c + 1 <= colHi_ ? line->columns[static_cast<size_t>(c + 1 - colLo_)].rows : 0;
    return left | right;
  }

  // Calls f(c) for each column c of columnFrom..columnTo of line l whose
  // ColumnsRevision(l, c, c) is past `revision`, left to right, and returns
  // true; returns false, calling nothing, where every column of the line may
  // have been written since (the grid made, resized or replaced, or a visit
  // that may write reaching the line). Costs a look at each column's
  // revision alone.
  template <class F>
  bool ForColumnsWrittenSince(int l, int columnFrom, int columnTo, uint64_t revision, F f) const {
    if (l < kFirstLine || l > lineHi_ || allLines_ > revision) return false;
    const size_t i = static_cast<size_t>(l - kFirstLine);
    if (i < lineVisits_.size() && lineVisits_[i] > revision) return false;
    const Line* line = LineAt(l);
    if (line == nullptr) return true;
    const int from = std::max(columnFrom, colLo_), to = std::min(columnTo, colHi_);
    for (int c = from; c <= to; ++c)
      if (line->columns[static_cast<size_t>(c - colLo_)].written > revision) f(c);
    return true;
  }

  // The newest of the LineRevision of every line: unchanged as long as no
  // cell of any line may have been written.
  uint64_t LatestLineRevision() const { return std::max(allLines_, latestLineWrite_); }

  // Calls f(l) for each line l whose LineRevision is past `revision`, the
  // latest written first, and returns true; returns false, calling nothing,
  // where the grid was made, resized or replaced since, or a visit that may
  // write reached too many lines to tell them one by one: then every line
  // may have changed. Lines written since cost what they are, not what the
  // score holds.
  template <class F>
  bool ForLinesWrittenSince(uint64_t revision, F f) const {
    if (allLines_ > revision) return false;
    for (int32_t i = newest_; i >= 0 && lineWrites_[static_cast<size_t>(i)] > revision;
         i = older_[static_cast<size_t>(i)])
      f(i + kFirstLine);
    return true;
  }

  // The stored cells of lines lineFrom..lineTo, columns columnFrom..columnTo
  // and rows rowFrom..rowTo (each clamped to the grid), line by line, column
  // by column, row by row.
  class Iterator;
  class Range;
  Range Occupied();
  Range Occupied(int lineFrom, int lineTo);
  Range Occupied(int lineFrom, int lineTo, int columnFrom, int columnTo, int rowFrom = kFirstRow,
                 int rowTo = kLastRow);
  // The same visit for reading only: the grid's revisions stay as they are.
  Range Occupied(int lineFrom, int lineTo, int columnFrom, int columnTo, int rowFrom = kFirstRow,
                 int rowTo = kLastRow) const;
  // The visit for reading only of the rows in `rows` alone (bit r - kFirstRow
  // for row r, see RowBit): a column with none of them is passed over
  // without a look at its cells.
  Range OccupiedRows(int lineFrom, int lineTo, int columnFrom, int columnTo, uint64_t rows) const;
  static constexpr uint64_t RowBit(int r) { return uint64_t{1} << (r - kFirstRow); }

 private:
  static constexpr uint32_t kBlockBits = 10;
  static constexpr uint32_t kBlockCells = 1u << kBlockBits;

  void Check(int c, int r, int l) const {
    if (!Contains(c, r, l)) [[unlikely]]
      ThrowOutside(c, r, l);
  }
  [[noreturn]] static void ThrowOutside(int c, int r, int l);
  // The set bits of a column's rows. Where the target has no bit-count
  // instruction std::popcount calls a library routine; every look-up of a
  // cell counts, so the count is done inline.
  static uint32_t CountRows(uint64_t v) {
#if defined(__POPCNT__)
    return static_cast<uint32_t>(std::popcount(v));
#else
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<uint32_t>((v * 0x0101010101010101ull) >> 56);
#endif
  }
  ScoreCell* CellNumbered(uint32_t n) const { return &blocks_[n >> kBlockBits][n & (kBlockCells - 1)]; }
  const Line* LineAt(int l) const { return lines_[static_cast<size_t>(l - kFirstLine)].get(); }
  ScoreCell* Find(int c, int r, int l) const {
    const Line* line = LineAt(l);
    if (line == nullptr) return nullptr;
    const Column& col = line->columns[static_cast<size_t>(c - colLo_)];
    const uint64_t bit = uint64_t{1} << (r - kFirstRow);
    if ((col.rows & bit) == 0) return nullptr;
    return CellNumbered(line->cells[col.before + CountRows(col.rows & (bit - 1))]);
  }
  ScoreCell& Insert(int c, int r, int l);
  uint32_t NewCellNumber();
  void DropLine(size_t index);

  int colLo_ = 0, colHi_ = -1, lineHi_ = kFirstLine - 1;
  size_t cols_ = 0;
  std::vector<std::unique_ptr<Line>> lines_;          // index l - kFirstLine; null: no cells
  std::vector<std::unique_ptr<ScoreCell[]>> blocks_;  // kBlockCells cells each
  uint32_t used_ = 0;                                 // cell numbers handed out
  std::vector<uint32_t> free_;                        // numbers of dropped cells
  uint64_t barRows_ = NewRevision();                  // see BarRowsRevision
  uint64_t allLines_ = NewRevision();                 // see LineRevision
  std::vector<uint64_t> lineWrites_;                  // index l - kFirstLine
  uint64_t latestLineWrite_ = 0;                      // the newest of lineWrites_
  std::vector<uint64_t> lineVisits_;                  // the same, by visits that may write alone
  // The lines ever written, linked in the order of their latest write: the
  // newest, and for each the next newer and older (-1: none), by index.
  int32_t newest_ = -1;
  std::vector<int32_t> newer_, older_;
  uint64_t LineWritten(int l) {
    const size_t i = static_cast<size_t>(l - kFirstLine);
    if (i >= lineWrites_.size()) {
      lineWrites_.resize(i + 1, 0);
      newer_.resize(i + 1, -1);
      older_.resize(i + 1, -1);
    }
    if (newest_ != static_cast<int32_t>(i)) MakeNewest(i);
    return lineWrites_[i] = latestLineWrite_ = NewRevision();
  }
  void MakeNewest(size_t i) {
    if (lineWrites_[i] != 0) {  // linked already, not first: taken out
      const int32_t newer = newer_[i], older = older_[i];
      if (older >= 0) newer_[static_cast<size_t>(older)] = newer;
      older_[static_cast<size_t>(newer)] = older;
    }
    older_[i] = newest_;
    newer_[i] = -1;
    if (newest_ >= 0) newer_[static_cast<size_t>(newest_)] = static_cast<int32_t>(i);
    newest_ = static_cast<int32_t>(i);
  }
  void LineVisited(int l) {
    const size_t i = static_cast<size_t>(l - kFirstLine);
    if (i >= lineVisits_.size()) lineVisits_.resize(i + 1, 0);
    lineVisits_[i] = LineWritten(l);
  }

  friend class Iterator;
};

class ScoreGrid::Iterator {
 public:
  GridPlace operator*() const {
    const int r = std::countr_zero(rows_) + kFirstRow;
    return {column_, r, line_, *grid_->Find(column_, r, line_)};
  }
  Iterator& operator++() {
    // The rows below the current one, as the column holds them now.
    const uint64_t passed = (uint64_t{2} << std::countr_zero(rows_)) - 1;
    rows_ = grid_->LineAt(line_)->columns[static_cast<size_t>(column_ - grid_->colLo_)].rows & mask_ & ~passed;
    if (rows_ == 0) Advance(column_ + 1);
    return *this;
  }
  bool operator==(const Iterator& other) const {
    return line_ == other.line_ && column_ == other.column_ && rows_ == other.rows_;
  }

 private:
  friend class ScoreGrid::Range;
  Iterator(ScoreGrid* grid, int line, int lineTo, int columnFrom, int columnTo, uint64_t rowMask)
      : grid_(grid), line_(line), lineTo_(lineTo), columnFrom_(columnFrom), columnTo_(columnTo), mask_(rowMask) {}
  // Moves to the first stored cell at or after column c of the current line.
  void Advance(int c);

  ScoreGrid* grid_;
  int line_, lineTo_, columnFrom_, columnTo_;
  uint64_t mask_;
  int column_ = 0;
  uint64_t rows_ = 0;
};

class ScoreGrid::Range {
 public:
  Iterator begin() const;
  Iterator end() const;

 private:
  friend class ScoreGrid;
  Range(ScoreGrid* grid, int lineFrom, int lineTo, int columnFrom, int columnTo, uint64_t rowMask)
      : grid_(grid), lineFrom_(lineFrom), lineTo_(lineTo), columnFrom_(columnFrom), columnTo_(columnTo),
        mask_(rowMask) {}
  ScoreGrid* grid_;
  int lineFrom_, lineTo_, columnFrom_, columnTo_;
  uint64_t mask_;
};

// Inline: every walk of the page asks for a range of one column or line.
inline ScoreGrid::Range ScoreGrid::Occupied(int lineFrom, int lineTo, int columnFrom, int columnTo, int rowFrom,
                                            int rowTo) const {
  lineFrom = std::max(lineFrom, kFirstLine);
  lineTo = std::min(lineTo, lineHi_);
  columnFrom = std::max(columnFrom, colLo_);
  columnTo = std::min(columnTo, colHi_);
  rowFrom = std::max(rowFrom, kFirstRow);
  rowTo = std::min(rowTo, kLastRow);
  if (lineFrom > lineTo || columnFrom > columnTo || rowFrom > rowTo) {
    lineFrom = 0;
    lineTo = -1;
  }
  static_assert(kLastRow - kFirstRow < 63);
  // Bits rowFrom..rowTo (at most the grid's 62 rows, so the shifts stay
  // below 64).
  uint64_t mask = 0;
  if (rowFrom <= rowTo)
    mask = ((uint64_t{2} << (rowTo - kFirstRow)) - 1) & ~((uint64_t{1} << (rowFrom - kFirstRow)) - 1);
  return Range(const_cast<ScoreGrid*>(this), lineFrom, lineTo, columnFrom, columnTo, mask);
}

inline ScoreGrid::Range ScoreGrid::OccupiedRows(int lineFrom, int lineTo, int columnFrom, int columnTo,
                                                uint64_t rows) const {
  lineFrom = std::max(lineFrom, kFirstLine);
  lineTo = std::min(lineTo, lineHi_);
  columnFrom = std::max(columnFrom, colLo_);
  columnTo = std::min(columnTo, colHi_);
  rows &= (uint64_t{2} << (kLastRow - kFirstRow)) - 1;
  if (lineFrom > lineTo || columnFrom > columnTo || rows == 0) {
    lineFrom = 0;
    lineTo = -1;
  }
  return Range(const_cast<ScoreGrid*>(this), lineFrom, lineTo, columnFrom, columnTo, rows);
}

inline void ScoreGrid::Iterator::Advance(int c) {
  while (line_ <= lineTo_) {
    if (const Line* line = grid_->LineAt(line_)) {
      for (; c <= columnTo_; ++c) {
        const uint64_t rows = line->columns[static_cast<size_t>(c - grid_->colLo_)].rows & mask_;
        if (rows != 0) {
          column_ = c;
          rows_ = rows;
          return;
        }
      }
    }
    ++line_;
    c = columnFrom_;
  }
  line_ = lineTo_ + 1;
  column_ = 0;
  rows_ = 0;
}

inline ScoreGrid::Iterator ScoreGrid::Range::begin() const {
  Iterator it(grid_, lineFrom_, lineTo_, columnFrom_, columnTo_, mask_);
  it.Advance(columnFrom_);
  return it;
}

inline ScoreGrid::Iterator ScoreGrid::Range::end() const {
  Iterator it(grid_, lineTo_ + 1, lineTo_, columnFrom_, columnTo_, mask_);
  return it;
}

extern ScoreGrid Cells;

// The settings and state array and the array of texts and paths.
using Single = float;
extern VbArray<Single, 0, 1700> Sz;
extern VbArray<std::string, 0, 44> StrSz;
