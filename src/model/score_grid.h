// The score grid: every symbol of the score is one cell at (column, row, line).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vb_array.h"

// One cell of the grid. The eleven edited fields run from yingl to 共旋律号
// (without the four compiled ones: MidiKey, Duration, SoundLength, Velocity).
struct ScoreCell {
  uint8_t yingl = 0;
  int16_t 符号类别 = 0;  // symbol code, 0 = empty
  uint8_t 音符头 = 0;    // note-head digit, degree bit, or clef code on the line start
  uint8_t MidiKey = 0;
  float Duration = 0;
  int32_t SoundLength = 0;  // milliseconds (playback) or eighths (export)
  uint8_t Velocity = 0;
  std::string 文本串;    // "~"-separated parts (UTF-8)
  int16_t 升降记号 = 0;  // accidental, or the key signature on the line start
  uint8_t 增减时线 = 0;  // note-value code 3, 6, 12, ... 192
  int16_t 高低音点 = 0;
  uint8_t 共组合标 = 0;  // beam-group mark
  uint8_t 共颠倒标 = 0;  // stem flip
  uint8_t 附点音符 = 0;  // augmentation dots
  uint8_t 共旋律号 = 0;  // melody number
  uint8_t CrossLineMark = 0;
  int16_t BeamShift = 0;
  uint8_t CellSpare = 0;
};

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

// The grid, indexed (column, row, line) with the column varying fastest. The
// lines are kept in blocks of 16, so memory grows with the lines in use and a
// growth never moves the cells already there.
class ScoreGrid {
 public:
  static constexpr size_t kBlockLines = 16;

  ScoreGrid() = default;
  // A copy holds its own cells (the file commands keep one to restore a
  // score whose replacement failed to load).
  ScoreGrid(const ScoreGrid& other);
  ScoreGrid& operator=(const ScoreGrid& other);
  ScoreGrid(ScoreGrid&&) noexcept = default;
  ScoreGrid& operator=(ScoreGrid&&) noexcept = default;

  // Recreates the grid empty with columns colLo..colHi, rows -4..57 and lines
  // -15..lineHi.
  void Create(int colLo, int colHi, int lineHi);
  // Changes the upper line bound keeping every cell of the lines that stay;
  // the cells of lines past a lowered bound are lost.
  void ResizeLines(int lineHi);

  ScoreCell& operator()(int c, int r, int l) {
    Check(c, r, l);
    return CellAt(c, r, l);
  }
  const ScoreCell& operator()(int c, int r, int l) const {
    Check(c, r, l);
    return const_cast<ScoreGrid*>(this)->CellAt(c, r, l);
  }

  bool Contains(int c, int r, int l) const {
    return c >= colLo_ && c <= colHi_ && r >= kFirstRow && r <= kLastRow && l >= kFirstLine &&
           l <= lineHi_;
  }
  int ColumnLo() const { return colLo_; }
  int ColumnHi() const { return colHi_; }
  int LineHi() const { return lineHi_; }

 private:
  void Check(int c, int r, int l) const;
  ScoreCell& CellAt(int c, int r, int l);
  int colLo_ = 0, colHi_ = -1, lineHi_ = kFirstLine - 1;
  size_t cols_ = 0, rows_ = kLastRow - kFirstRow + 1;
  std::vector<std::unique_ptr<ScoreCell[]>> blocks_;
};

extern ScoreGrid Cells;

// The settings and state array and the array of texts and paths.
using Single = float;
extern VbArray<Single, 0, 1700> Sz;
extern VbArray<std::string, 0, 44> StrSz;
