#include "editing/tidy_passes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editing/block_cells.h"
#include "editing/block_editor.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "platform/vb.h"

TidyWorkTable TidyTable;

namespace {

constexpr int kRestartSlot = 1;

// A place in the grid: column and line.
struct Place {
  int column;
  int line;
};

// The bar counter of the bar walk starts again at slot 1 after this slot.
int LastBarSlot() { return ColumnsPerRow - FirstNoteColumn + 1; }

bool InGrid(int line) { return line >= 0 && Cells.Contains(FirstColumn, kCountRow, line); }

bool BarAt(int column, int line) {
  const ScoreGrid& grid = Cells;
  return grid(column, kBarRow, line).符号类别 != 0;
}

// The next column of the walk: columns FirstNoteColumn .. ColumnsPerRow - 1,
// then the voice's line in the next system.
void Step(Place& p, int voices) {
  if (++p.column > ColumnsPerRow - 1) {
    p.column = FirstNoteColumn;
    p.line += voices;
  }
}

// A place moved by count columns of the voice, bar-line columns passed over
// as the one-voice column shifts pass them (count may be negative).
Place MoveAlongVoice(Place p, int count, int voices) {
  while (count > 0) {
    Step(p, voices);
    if (!InGrid(p.line) || !BarAt(p.column, p.line)) --count;
  }
  while (count < 0) {
    if (--p.column < FirstNoteColumn) {
      p.column = ColumnsPerRow - 1;
      p.line -= voices;
    }
    if (p.line < 0) return {FirstNoteColumn, p.line + voices};
    if (!BarAt(p.column, p.line)) ++count;
  }
  return p;
}

// Runs one column operation of the block editor at (column, row, line) for
// amount columns, Sz(kCopyCount) holding the signed shift in entries for its
// time.
template <class Operation>
auto RunColumnOperation(Operation operation, int column, int row, int line, int amount, int sign) {
  const Single savedCount = Sz(kCopyCount);
  const int voices = VoicesPerSystem();
  Sz(kBlockStartColumn) = static_cast<Single>(column);
  Sz(kActColumn) = static_cast<Single>(column);
  Sz(kActRow) = static_cast<Single>(row);
  Sz(kActLine) = static_cast<Single>(line);
  Sz(kInsertDeleteAmount) = static_cast<Single>(amount);
  int positions = amount;
  if (amount == ColumnsPerRow - FirstColumn) positions = amount - (FirstNoteColumn - FirstColumn);
  Sz(kCopyCount) = static_cast<Single>(sign * positions * voices);
  struct Restore {
    Single count;
    ~Restore() { Sz(kCopyCount) = count; }
  } restore{savedCount};
  return operation();
}

// The width of the bar that the bar line at (column, line) closes, counted
// from the bar line before it; -1 when the two do not lie on one line or on
// consecutive lines of one voice.
int BarWidth(const TidyRecord& previous, int column, int line, int voices) {
  if (previous.line == line) return column - previous.column;
  if (previous.line + voices == line) return ColumnsPerRow - previous.column - FirstNoteColumn + column;
  return -1;
}

// The number of columns just in front of the bar line at (column, line),
// at most limit, that are empty on every line of their system.
int EmptyColumnsBefore(int column, int line, int limit, int voices) {
  int count = 0;
  Place p{column, line};
  while (count < limit) {
    if (--p.column < FirstNoteColumn) {
      p.column = ColumnsPerRow - 1;
      p.line -= voices;
    }
    if (p.line < 0) break;
    const int first = SystemStart(p.line);
    bool empty = true;
    for (int l = first; l <= first + voices - 1 && empty; ++l)
      if (InGrid(l) && ColumnOccupied(p.column, l)) empty = false;
    if (!empty) break;
    ++count;
  }
  return count;
}

struct BarWalk {
  TidyRecord previous;
  int slot = 0;

  void Start() {
    TidyTable.Clear();
    TidyRecord& first = TidyTable(0, kBarRow);
    first.column = static_cast<int16_t>(FirstNoteColumn - 1);
    first.row = kBarRow;
    first.line = 0;
    previous = first;
    slot = 0;
  }

  void Record(const Place& bar) {
    if (++slot > LastBarSlot()) slot = kRestartSlot;
    TidyRecord& r = TidyTable(slot, kBarRow);
    r.column = static_cast<int16_t>(bar.column);
    r.row = kBarRow;
    r.line = static_cast<int16_t>(bar.line);
    previous = r;
  }
};

// Wanted distance in columns after a digit whose duration mark is the code:
// 4 columns per quarter note, at least one column.
int WantedDistance(int valueCode) {
  double quarters = 1;
  switch (valueCode) {
    case 64: quarters = 0.5; break;
    case 65: quarters = 0.25; break;
    case 66: quarters = 0.125; break;
    case 67: quarters = 2; break;
    case 68: quarters = 3; break;
    case 69: quarters = 4; break;
    default: break;
  }
  return std::max(1, vb::CLng(4 * quarters));
}

// The digits of a column, top row first.
std::vector<int> DigitRows(int column, int line) {
  const ScoreGrid& grid = Cells;
  std::vector<int> rows;
  for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r)
    if (IsTidyDigit(grid(column, r, line).符号类别)) rows.push_back(r);
  return rows;
}

void ClearSlot(int slot) {
  for (int r = TidyWorkTable::kFirst; r <= TidyWorkTable::kLast; ++r) TidyTable(slot, r) = TidyRecord{};
}

// Moves the records of one slot into another.
void MoveSlot(int from, int to) {
  for (int r = TidyWorkTable::kFirst; r <= TidyWorkTable::kLast; ++r) TidyTable(to, r) = TidyTable(from, r);
  ClearSlot(from);
}

void SetCode(int column, int row, int line, int code) {
  if (Cells.Read(column, row, line).符号类别 == code) return;
  SaveBeforeChange(column, row, line);
  Cells(column, row, line).符号类别 = static_cast<int16_t>(code);
}

}  // namespace

TidyRecord& TidyWorkTable::operator()(int slot, int row) {
  if (slot < kFirst || slot > kLast || row < kFirst || row > kLast)
    throw std::out_of_range("tidy table slot " + std::to_string(slot) + " row " + std::to_string(row));
  return records_[slot - kFirst][row - kFirst];
}

void TidyWorkTable::Clear() {
  for (auto& slot : records_)
    for (TidyRecord& r : slot) r = TidyRecord{};
}

bool IsTidyDigit(int code) {
  switch (code) {
    case -6: case -5: case -3: case -2: case -1: case 1: case 2: case 3: case 20: return true;
    default: return false;
  }
}

bool ReflowBars() {
  if (BarInterval == 0) return false;
  const int voices = VoicesPerSystem();
  BarWalk walk;
  walk.Start();

  // Room for the widened bars: three times the lines, in whole blocks of 16.
  const int tripled = 16 * static_cast<int>(vb::Fix(3.0 * Sz(kLastLineIndex) / 16)) - 1;
  const int capacity = std::min(tripled, kMaxLastLine);
  if (capacity > Sz(kLastLineIndex)) {
    const int before = vb::CLng(Sz(kLastLineIndex));
    GrowScoreLines(static_cast<Single>(capacity));
    CarryLineStarts(before + 1, capacity);
  }

  bool done = true;
  for (int v = 0; v < voices && done; ++v) {
    for (Place p{FirstNoteColumn, v}; p.line <= Sz(kLastLineIndex) + v && InGrid(p.line); Step(p, voices)) {
      if (!BarAt(p.column, p.line)) continue;
      const int width = BarWidth(walk.previous, p.column, p.line, voices);
      if (width >= 0 && width < 2 * BarInterval) {
        const int missing = 2 * BarInterval - width;
        const bool grown = RunColumnOperation([] { return BlockEditor->Yidongn(); }, p.column, kBarRow, p.line, missing, 1);
        if (!grown) {
          done = false;
          break;
        }
        // The bar line moved on by the inserted columns; the walk follows it.
        p.column += missing;
        while (p.column > ColumnsPerRow - 1) {
          p.column = p.column - ColumnsPerRow + FirstNoteColumn;
          p.line += voices;
        }
      }
      walk.Record(p);
    }
  }
  Sz(kInsertDeleteAmount) = 1;
  return done;
}

bool EvenBarWidths() {
  if (BarInterval == 0) return false;
  const int voices = VoicesPerSystem();
  BarWalk walk;
  walk.Start();
  for (int v = 0; v < voices; ++v) {
    for (Place p{FirstNoteColumn, v}; p.line <= Sz(kLastLineIndex) + v && InGrid(p.line); Step(p, voices)) {
      if (!BarAt(p.column, p.line)) continue;
      int width = BarWidth(walk.previous, p.column, p.line, voices);
      if (walk.previous.line == p.line && walk.previous.column == 0) width = -1;
      if (width > BarInterval) {
        // Only columns that hold nothing in any voice are taken away.
        const int surplus = EmptyColumnsBefore(p.column, p.line, width - BarInterval, voices);
        if (surplus > 0) {
          Place start{p.column - surplus, p.line};
          if (start.column < FirstNoteColumn) {
            start.column += ColumnsPerRow - FirstNoteColumn;
            start.line -= voices;
          }
          RunColumnOperation([] { BlockEditor->Yidongna(); }, start.column, kBarRow, start.line, surplus, -1);
          p.column -= surplus;
          if (p.column < FirstNoteColumn) {
            p.column += ColumnsPerRow - FirstNoteColumn;
            p.line -= voices;
          }
        }
      }
      walk.Record(p);
    }
  }
  Sz(kInsertDeleteAmount) = 1;
  return true;
}

bool SpaceByDuration() {
  const int voices = VoicesPerSystem();
  const ScoreGrid& grid = Cells;
  for (int v = 0; v < voices; ++v) {
    // The reference before the first note: a note of half a quarter at the
    // voice's first column.
    auto reference = [&](int column, int line) {
      TidyTable.Clear();
      TidyRecord& r = TidyTable(0, 23);
      r.column = static_cast<int16_t>(column);
      r.row = 23;
      r.line = static_cast<int16_t>(line);
      r.value = 64;
    };
    reference(FirstColumn, v);
    int slot = 0;
    for (Place p{FirstNoteColumn, v}; p.line <= Sz(kLastLineIndex) + v && InGrid(p.line); Step(p, voices)) {
      if (!ColumnOccupied(p.column, p.line)) continue;
      if (BarAt(p.column, p.line)) {
        reference(p.column, p.line);
        slot = 0;
        continue;
      }
      const std::vector<int> rows = DigitRows(p.column, p.line);
      if (rows.empty()) continue;
      if (slot == TidyWorkTable::kLast) {
        // Only the slot before is compared: it becomes slot 0.
        ClearSlot(0);
        MoveSlot(slot, 0);
        slot = 0;
      }
      ++slot;
      bool ended = false;
      for (int row : rows) {
        TidyRecord& rec = TidyTable(slot, row);
        rec.column = static_cast<int16_t>(p.column);
        rec.row = static_cast<int16_t>(row);
        rec.line = static_cast<int16_t>(p.line);
        rec.value = row + 1 <= 57 ? grid(p.column, row + 1, p.line).符号类别 : 0;
        rec.code = grid(p.column, row, p.line).符号类别;
        for (int pr = TidyWorkTable::kFirst; pr <= TidyWorkTable::kLast && !ended; ++pr) {
          const TidyRecord previous = TidyTable(slot - 1, pr);
          if (previous.line == 0 && previous.column == 0 && previous.code == 0 && previous.value == 0) continue;
          const int wanted = WantedDistance(previous.value);
          const bool sameLine = previous.line == p.line;
          int distance = 0;
          if (sameLine) {
            distance = p.column - previous.column;
          } else if (previous.line + voices == p.line) {
            distance = ColumnsPerRow - previous.column - FirstNoteColumn + p.column;
          } else {
            continue;
          }
          Place moved = p;
          if (distance < wanted) {
            const int missing = wanted - distance;
            RunColumnOperation([] { BlockEditor->Yidongc(); }, p.column, row, p.line, missing, 1);
            moved = MoveAlongVoice(p, missing, voices);
            ended = true;
          } else if (distance > wanted) {
            const int surplus = distance - wanted;
            Place start{p.column - surplus - (sameLine ? 0 : 1), p.line};
            if (start.column < FirstNoteColumn) {
              start.column += ColumnsPerRow - FirstNoteColumn;
              start.line -= voices;
            }
            RunColumnOperation([] { BlockEditor->Yidongd(); }, start.column, row, start.line, surplus, -1);
            moved = MoveAlongVoice(p, -surplus, voices);
            ended = sameLine;
          } else {
            continue;
          }
          // The digits recorded for this column, and the walk, follow it.
          for (int r = TidyWorkTable::kFirst; r <= TidyWorkTable::kLast; ++r) {
            TidyRecord& own = TidyTable(slot, r);
            if (own.code == 0 && own.column == 0) continue;
            own.column = static_cast<int16_t>(moved.column);
            own.line = static_cast<int16_t>(moved.line);
          }
          p = moved;
        }
      }
    }
  }
  return true;
}

bool GroupBeatsNumbered() {
  if (Sz(kMetreDenominator) <= 0) return false;
  const int voices = VoicesPerSystem();
  const ScoreGrid& grid = Cells;
  const double beat = 1.0 / Sz(kMetreDenominator);
  for (int v = 0; v < voices; ++v) {
    TidyTable.Clear();
    int slot = 0;
    double sum = 0;
    auto empty = [&] {
      TidyTable.Clear();
      slot = 0;
      sum = 0;
    };
    for (Place p{FirstNoteColumn, v}; p.line <= Sz(kLastLineIndex) + v && InGrid(p.line); Step(p, voices)) {
      if (!ColumnOccupied(p.column, p.line)) continue;
      if (BarAt(p.column, p.line)) {
        empty();
        continue;
      }
      const std::vector<int> rows = DigitRows(p.column, p.line);
      if (rows.empty()) continue;
      if (slot == TidyWorkTable::kLast) empty();  // a beat longer than the table holds stays unmarked
      ++slot;
      for (size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        const double q = NoteBeats(p.column, row, p.line);
        const int value = vb::CInt(4.0 / q);
        if (value < Sz(kMetreDenominator) || value <= 0) {
          empty();  // longer than a beat: the rest of the column is passed over
          break;
        }
        TidyRecord& rec = TidyTable(slot, row);
        rec.column = static_cast<int16_t>(p.column);
        rec.row = static_cast<int16_t>(row);
        rec.line = static_cast<int16_t>(p.line);
        rec.value = static_cast<int16_t>(value);
        rec.code = grid(p.column, row, p.line).符号类别;
        sum += 1.0 / value;
        if (std::fabs(sum - beat) < 1e-9) {
          for (int s = 1; s <= slot; ++s)
            for (int r = TidyWorkTable::kFirst; r <= TidyWorkTable::kLast; ++r) {
              const TidyRecord& d = TidyTable(s, r);
              if (d.code == 0) continue;
              SetCode(d.column, d.row, d.line, s == slot ? 2 : s == 1 ? 1 : 3);
            }
          // The column's further digits close the beat with it.
          for (size_t j = i + 1; j < rows.size(); ++j) SetCode(p.column, rows[j], p.line, 2);
          empty();
          break;
        }
        if (sum > beat) {
          empty();
          break;
        }
      }
    }
  }
  return true;
}
