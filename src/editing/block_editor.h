// Block copy, paste and delete, and the column insert and delete operations
// of the score grid. The program has one block editor, created at start-up;
// its operations read their corners and amounts from Sz.
//
// Grid terms: a system is a run of Sz(kVoices) consecutive lines; the same
// voice in the next system is the line Sz(kVoices) further on. When an
// operation passes the end of a line it goes on in the next system at the wrap
// column: FirstNoteColumn when the block's start column Sz(kBlockStartColumn)
// is at or after it, else FirstColumn (a block starting in the clef zone
// carries the clef zone of every following system with it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/tool_state.h"

// Entries of Sz that the block and column operations read or write, beside
// the tool state's.
inline constexpr int kBlockStartColumn = 213;  // 214 row, 215 line: the earlier corner
inline constexpr int kBlockStartLine = 215;
inline constexpr int kBlockEndColumn = 203;    // 204 row, 205 line: the later corner
inline constexpr int kBlockEndLine = 205;
inline constexpr int kActColumn = 218;         // 219 row, 221 line: where a paste or shift acts
inline constexpr int kActRow = 219;
inline constexpr int kActLine = 221;
inline constexpr int kCopyCount = 227;         // entries copied; the signed shift of a column operation

// One copied cell: the eleven edited fields of a grid cell. A symbol code of
// 0 means the cell is empty.
struct PackedCell {
  uint8_t yingl = 0;
  uint8_t 音符头 = 0;
  int16_t 符号类别 = 0;
  std::string 文本串;
  int16_t 升降记号 = 0;
  uint8_t 增减时线 = 0;
  int16_t 高低音点 = 0;
  uint8_t 共组合标 = 0;
  uint8_t 共颠倒标 = 0;
  uint8_t 附点音符 = 0;
  uint8_t 共旋律号 = 0;
};

// The block-copy buffer: entries 1..10344, each one copied column of one line
// (rows -3..57); entries are numbered in the order of copying. It holds only
// the entries written since it was last emptied; every other entry reads as
// empty cells. The two header values are those of the last copy.
class BlockCopyBuffer {
 public:
  static constexpr int kLastEntry = 10344;
  static constexpr int kFirstRow = -3;
  static constexpr int kLastRow = 57;

  // Empties every entry and the header.
  void Clear();
  // The cell of an entry (an empty cell for an entry never written).
  const PackedCell& operator()(int entry, int row) const;
  // The cell to fill; the entry must lie in 1..kLastEntry.
  PackedCell& Put(int entry, int row);
  int Entries() const { return static_cast<int>(columns_.size()); }

  // While true a copy takes every column up to its second corner and the
  // buffer takes entries past kLastEntry (a whole score moved to another
  // line length).
  bool Unbounded = false;
  uint8_t Voices = 0;  // voices per system at copy time
  uint8_t Mode = 0;    // copy mode at copy time: 1 all voices, 2 one voice

 private:
  std::vector<std::vector<PackedCell>> columns_;  // entry k at index k - 1
};

extern BlockCopyBuffer CopyBuffer;

class EditCopy {
 public:
  int32_t CopyBz = 0;  // 1 after a block was copied with all voices

  // One-voice paste of the buffer at column Sz(kActColumn) of line
  // Sz(kActLine); the pasted columns flow around the bar lines of the target
  // line. Saves every cell it changes into the current undo step.
  void Writen2();
  // All-voice paste at column Sz(kActColumn) of the system of line
  // Sz(kActLine), into room that Yidongn has made. Saves every cell it changes.
  void Writen();
  // Deletes InsertDeleteAmount columns of one voice at Sz(kActColumn) of line
  // Sz(kActLine); with ShiftBeyondBar 0 up to the first bar line, with 1
  // through the rest of the score, the bar lines staying where they are.
  void Yidongd();
  // Inserts InsertDeleteAmount columns of one voice within the bar: columns
  // pushed past the bar line that follows the click are dropped; nothing
  // happens when no bar line follows.
  void Yidongc();
  // Inserts InsertDeleteAmount columns of one voice through the rest of the
  // score, the bar lines staying where they are; grows the score when the
  // last columns need room. False (nothing changed, a message shown) when
  // the score would pass the last line the tables allow.
  bool YidongE();
  // Deletes -Sz(kCopyCount) / Sz(kVoices) columns in all voices at
  // Sz(kActColumn) of the system of line Sz(kActLine), the rest of the score
  // flowing back.
  void Yidongna();
  // The lyric texts from the system after the one of line firstLine move up
  // by one system (a whole line deleted in all voices).
  void 删除一行文本(int32_t& firstLine);
  // The lyric texts from the system of line firstLine move down by one
  // system (a whole line inserted in all voices).
  void 插入一行文本(int32_t& firstLine);
  // Inserts Sz(kCopyCount) / Sz(kVoices) columns in all voices at
  // Sz(kActColumn) of the system of line Sz(kActLine), the rest of the score
  // flowing on; grows the score as needed. False (nothing changed, a message
  // shown) when the score would pass the last line the tables allow.
  bool Yidongn();
  // Copies the marked block of one voice line into CopyBuffer.
  void Copyn2();
  // Copies the marked block with all voices of its systems into CopyBuffer.
  void Copyn();
};

extern std::unique_ptr<EditCopy> BlockEditor;

// All-voice paste: mode 0 an ordinary paste (one undo step), 1 the paste of a
// whole score (the undo rings are emptied afterwards).
void Kuaifz(int32_t& mode);
// One-voice paste, one undo step.
void Kuaifz2();
// Clears every copy mark (row kCopyMarkRow) of lines 0..Sz(kLastLineIndex).
void ClearCopyMarks();
// Empties the marked block's columns (one undo step); nothing when no block
// is marked.
void DeleteMarkedBlock();

// False when an all-voice insert of Sz(kCopyCount) / Sz(kVoices) columns at the
// act point would make the score longer than the line tables allow; callers
// check it before they open an undo step for the insert.
bool AllVoiceInsertFits();

// The message shown when an operation would make the score longer than the
// line tables allow; the operation is refused.
void ReportScoreTooLong();
