#include "editing/bar_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editing/tool_state.h"
#include "model/arc_labels.h"
#include "model/cell_routines.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "notation/arc_pairing.h"
#include "platform/message_box.h"
#include "platform/system_beep.h"
#include "platform/vb.h"
#include "playback/score_compiler.h"

namespace {

constexpr int kStaffNote = 5;
constexpr int kRestHead = 2;

bool ColumnOccupied(int column, int line) { return Cells.Read(column, kCountRow, line).符号类别 != 0; }

// Bar lines and repeat signs of row kBarRow that bound a bar.
bool BoundsBar(int code) { return code == 4 || (code >= 241 && code <= 252); }

int SpanValue(int index) { return vb::CLng(Sz(index)); }

// A cell of rows kTopPitchRow..kBarRow of the column holds a bar line or repeat sign that
// bounds a bar (only the stored cells are looked at).
bool HoldsBarBound(int column, int line) {
  for (const GridPlace& at : Cells.Occupied(line, line, column, column, kTopPitchRow, kBarRow))
    if (BoundsBar(at.Cell.符号类别)) return true;
  return false;
}

// The bar whose verdict was shown last, with the bar length it was counted
// against.
struct CheckedBar {
  int32_t column = 0, line = 0;
  float barLength = 0;
  bool valid = false;
} g_checked;

// A tuplet of the bar: the columns of its start and end labels, and the share
// of their written values that its notes last.
struct TupletSpan {
  int first = 0, last = 0, num = 1, den = 1;
};

// The tuplets whose start and end labels both lie in columns first..last of
// the line, each with the ratio of its number of notes.
std::vector<TupletSpan> BarTuplets(int first, int last, int line) {
  std::vector<std::pair<int32_t, int>> starts, ends;  // ID, column
  if (last < first) return {};
  for (const GridPlace& at : Cells.Occupied(line, line, first, last, kTopPitchRow, kBottomPitchRow)) {
    const std::string* label = ArcLabelText(at.Column, at.Row, line);
    if (!label) continue;
    std::string direction;
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
    int32_t id = 0;
    if (ParseArcLabel(*label, kTupletStartMark, id, direction, a1, r1, a2, r2) && id != 0)
      starts.emplace_back(id, at.Column);
    id = 0;
    if (ParseArcLabel(*label, kTupletEndMark, id, direction, a1, r1, a2, r2) && id != 0)
      ends.emplace_back(id, at.Column);
  }
  std::vector<TupletSpan> spans;
  for (const auto& [id, from] : starts)
    for (const auto& [endId, to] : ends) {
      if (endId != id || to < from) continue;
      TupletSpan t{from, to, 1, 1};
      if (TupletRatio(CountTupletNotes(from, to, line), t.num, t.den)) spans.push_back(t);
      break;
    }
  return spans;
}

const TupletSpan* TupletAt(const std::vector<TupletSpan>& spans, int column) {
  for (const TupletSpan& t : spans)
    if (column >= t.first && column <= t.last) return &t;
  return nullptr;
}

// The note values of one melody counted through a bar, column by column: a
// note outside a tuplet counts its value; the notes of a tuplet count
// together, at the tuplet's share of their summed values, on its last note
// (before that, nothing is due).
class BarCount {
 public:
  explicit BarCount(const std::vector<TupletSpan>& tuplets) : tuplets_(tuplets) {}
  // True while notes of a tuplet have been taken whose count is not due yet.
  bool InsideTuplet() const { return pending_ != 0; }
  // Takes the note of column c worth v; `lastOfTuplet` tells whether no later
  // note of the melody lies in its tuplet. Answers the value now due, or no
  // value while the tuplet goes on.
  std::optional<float> Take(int c, float v, bool lastOfTuplet) {
    const TupletSpan* t = TupletAt(tuplets_, c);
    if (!t) return v;
    pending_ += v;
    if (!lastOfTuplet) return std::nullopt;
    const float due = pending_ * static_cast<float>(t->num) / static_cast<float>(t->den);
    pending_ = 0;
    return due;
  }
  // Whether a note of the melody lies in c's tuplet after column c, by a
  // test of columns.
  template <class HasNote>
  bool LastOfTuplet(int c, HasNote hasNote) const {
    const TupletSpan* t = TupletAt(tuplets_, c);
    if (!t) return true;
    for (int k = c + 1; k <= t->last; ++k)
      if (hasNote(k)) return false;
    return true;
  }

 private:
  const std::vector<TupletSpan>& tuplets_;
  float pending_ = 0;
};

const char* Verdict(float barLength, float sum) {
  if (barLength > sum) return kBarTooShort;
  if (barLength == sum) return kBarExact;
  return kBarTooLong;
}

}  // namespace

float NoteWholeValue(int32_t column, int32_t row, int32_t line) {
  const ScoreCell& cell = Cells.Read(column, row, line);
  float v = NoteValueBeats(cell.增减时线);
  if (cell.附点音符 == 1) v *= 1.5f;
  if (cell.附点音符 == 2) v *= 1.75f;
  return v / 4.0f;
}

int32_t BarStart(int32_t column, int32_t /*row*/, int32_t line) {
  int32_t result = column;
  for (int k = column; k >= column - 35; --k) {
    if (k > ColumnsPerRow || k < FirstColumn) {
      if (k < FirstColumn) result = FirstNoteColumn;
      break;
    }
    if (k == FirstColumn || ColumnOccupied(k, line)) {
      if (k == FirstColumn) return FirstColumn;
      if (HoldsBarBound(k, line)) return k;
    }
  }
  return result;
}

int32_t BarEnd(int32_t column, int32_t /*row*/, int32_t line) {
  int32_t result = column;
  for (int k = column; k <= column + 35; ++k) {
    if (k > ColumnsPerRow || k < FirstColumn) {
      if (k > ColumnsPerRow) result = ColumnsPerRow;
      break;
    }
    if (k == FirstColumn || ColumnOccupied(k, line)) {
      if (k == ColumnsPerRow) return ColumnsPerRow;
      if (HoldsBarBound(k, line)) return k;
    }
  }
  return result;
}

namespace {

// The group marks of the notes in columns first..last.
void ClearGroupMarksBetween(int first, int last, int32_t line) {
  for (int c = first; c <= last; ++c) {
    if (!ColumnOccupied(c, line)) continue;
    for (const GridPlace& at : Cells.Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow))
      if (at.Cell.符号类别 == kStaffNote) at.Cell.共组合标 = 0;
  }
}

}  // namespace

void ClearGroupMarks(int32_t column, int32_t /*row*/, int32_t line) {
  ClearGroupMarksBetween(BarStart(column, 0, line), BarEnd(column, 0, line), line);
}

void AutoGroupDirection(int32_t melody, bool quietOnRest) {
  if (Sz(kBeamGroupStartLine) != Sz(kBeamGroupEndLine)) return;
  const int line = SpanValue(kBeamGroupStartLine);
  const int first = SpanValue(kBeamGroupStartColumn);
  const int last = SpanValue(kBeamGroupEndColumn);

  auto inSpan = [&](const ScoreCell& cell) {
    return cell.符号类别 == kStaffNote && cell.共旋律号 == melody;
  };

  int n = 0, above = 0, below = 0;
  for (int c = first; c <= last; ++c) {
    for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
      if (!inSpan(Cells.Read(c, r, line))) continue;
      ++n;
      if (r <= 23) above += 23 - r;
      else below += r - 23;
    }
  }
  if (n < 2) return;

  int i = 0;
  for (int c = first; c <= last; ++c) {
    for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
      if (!inSpan(Cells.Read(c, r, line))) continue;
      ++i;
      if (Cells.Read(c, r, line).音符头 == kRestHead) {
        if (!quietOnRest) MsgBox(kManualGroupFailed, kOkOnly);
        return;
      }
      if (Cells.Read(c, r, line).增减时线 < 24) return;
      SaveCellForUndo(c, r, line);
      ScoreCell& cell = Cells(c, r, line);
      cell.共组合标 = (i == 1) ? 1 : (i == n ? 3 : 2);
      cell.共颠倒标 = (melody == 3 || below >= above) ? 0 : 1;
      if (melody != 0) cell.共颠倒标 = 0;
    }
  }
}

namespace {

// Regroups the staff notes of columns first..last (a bar) beat by beat, each
// melody apart.
void GroupBarByBeats(int first, int last, int32_t line) {
  ClearGroupMarksBetween(first, last, line);
  const float beat = (Sz(kMetreNumerator) == 6 && Sz(kMetreDenominator) == 8) ? 0.375f : 1.0f / Sz(kMetreDenominator);

  // The highest note row of each melody in every column of the bar, from
  // one visit of the stored cells (kNoNoteRow where the melody has none).
  constexpr int kNoNoteRow = kBottomPitchRow + 1;
  // A bar found from a column spans at most 71 columns (35 either side), so
  // the rows and the occupied flags are kept on the stack; the heap only
  // takes a wider span.
  struct BarColumn {
    std::array<int, 6> rows;
    bool occupied;
  };
  const size_t span = static_cast<size_t>(std::max(0, last - first + 1));
  std::array<BarColumn, 72> onStack;
  std::vector<BarColumn> onHeap(span > onStack.size() ? span : 0);
  BarColumn* const bar = span > onStack.size() ? onHeap.data() : onStack.data();
  for (int c = first; c <= last; ++c) {
    BarColumn& b = bar[c - first];
    b.rows.fill(kNoNoteRow);
    b.occupied = ColumnOccupied(c, line);
  }
  if (last >= first)
    for (const GridPlace& at : Cells.Occupied(line, line, first, last, kTopPitchRow, kBottomPitchRow)) {
      const int m = at.Cell.共旋律号;
      if (at.Cell.符号类别 != kStaffNote || m > 5) continue;
      int& row = bar[at.Column - first].rows[static_cast<size_t>(m)];
      row = std::min(row, at.Row);
    }

  // Each melody's notes are counted beat by beat, a tuplet's notes together.
  const std::vector<TupletSpan> tuplets = BarTuplets(first, last, line);
  for (int m = 0; m <= 5; ++m) {
    float a = 0;
    int rests = 0;
    bool carry = false;
    BarCount count(tuplets);
    auto hasNote = [&](int k) {
      return k >= first && k <= last && bar[k - first].occupied &&
             bar[k - first].rows[static_cast<size_t>(m)] <= kBottomPitchRow;
    };
    for (int c = first; c <= last; ++c) {
      if (!bar[c - first].occupied) continue;
      const int r = bar[c - first].rows[static_cast<size_t>(m)];
      if (r > kBottomPitchRow) continue;

      if (Cells.Read(c, r, line).音符头 == kRestHead) ++rests;
      if (a == 0 && !count.InsideTuplet()) {
        Sz(kBeamGroupStartColumn) = static_cast<Single>(c);
        Sz(kBeamGroupStartRow) = static_cast<Single>(r);
        Sz(kBeamGroupStartLine) = static_cast<Single>(line);
      }
      const std::optional<float> due = count.Take(c, NoteWholeValue(c, r, line), count.LastOfTuplet(c, hasNote));
      if (!due) continue;
      const float v = *due;
      a += v;
      if (a == beat) {
        Sz(kBeamGroupEndColumn) = static_cast<Single>(c);
        Sz(kBeamGroupEndRow) = static_cast<Single>(r);
        Sz(kBeamGroupEndLine) = static_cast<Single>(line);
        // A rest below the counted (highest) note of a chord ends the
        // automatic grouping quietly; the failure box belongs to the manual
        // grouping command.
        if (rests == 0 && !carry) AutoGroupDirection(m, true);
      }
      if (a >= beat) {
        a -= beat;
        carry = (a != 0);
        rests = 0;
      }
    }
  }
}

bool IsDigitSlot(int row) { return row == -1 || row == 5 || row == 11 || row == 17 || row == 23; }

// The row of the note that counts for the bar in a column: the highest staff
// note of melody 0 or numbered digit (in its slot rows, where the compiler
// times it), whichever stands higher; kBottomPitchRow + 1 when the column
// holds neither.
int CountedRow(int column, int32_t line) {
  if (!ColumnOccupied(column, line)) return kBottomPitchRow + 1;
  for (const GridPlace& at :
       std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if ((cell.符号类别 == kStaffNote && cell.共旋律号 == 0) || (IsDegreeCode(cell.符号类别) && IsDigitSlot(at.Row)))
      return at.Row;
  }
  return kBottomPitchRow + 1;
}

// The value of the counted note in whole notes; a digit adds the dot signs
// written after it, as the compiler times it.
float CountedValue(int column, int row, int32_t line) {
  const float v = NoteWholeValue(column, row, line);
  if (Cells.Read(column, row, line).符号类别 == kStaffNote) return v;
  auto isDot = [&](int c) { return c <= ColumnsPerRow + 2 && Cells.Read(c, row, line).符号类别 == 7; };
  if (isDot(column + 1) && isDot(column + 2)) return v * 1.75f;
  if (isDot(column + 1)) return v * 1.5f;
  return v;
}

// The summed value of the bar's melody, in whole notes: one note a column,
// the notes of a tuplet at the tuplet's share; no value when the bar holds
// no note of it.
std::optional<float> BarSum(int first, int last, int32_t line) {
  const std::vector<TupletSpan> tuplets = BarTuplets(first, last, line);
  BarCount count(tuplets);
  float sum = 0;
  bool any = false;
  for (int c = first; c <= last; ++c) {
    const int r = CountedRow(c, line);
    if (r > kBottomPitchRow) continue;
    any = true;
    const std::optional<float> due = count.Take(
        c, CountedValue(c, r, line),
        count.LastOfTuplet(c, [&](int k) { return k <= last && CountedRow(k, line) <= kBottomPitchRow; }));
    if (due) sum += *due;
  }
  if (!any) return std::nullopt;
  return sum;
}

}  // namespace

void AutoCheckBar(int32_t column, int32_t row, int32_t line) {
  ChooseStemDirection(column, line, Cells.Read(column, row, line).共旋律号);
  // Clearing the group marks moves no bar line: the bar is found once.
  const int first = BarStart(column, row, line), last = BarEnd(column, row, line);
  GroupBarByBeats(first, last, line);

  if (Sz(kBarVerdictOff) != 0) return;
  const float barLength = Sz(kMetreNumerator) / Sz(kMetreDenominator);
  g_checked = {column, line, barLength, true};
  const char* verdict = Verdict(barLength, BarSum(first, last, line).value_or(0));
  if (verdict != kBarTooShort) SystemBeep();
  Announce(WindowHooks.StatusText, 1, verdict);
}

void RegroupBar(int32_t column, int32_t row, int32_t line) {
  const int first = BarStart(column, row, line);
  const int last = BarEnd(column, row, line);
  for (int c = first; c <= last; ++c) {
    if (!ColumnOccupied(c, line)) continue;
    for (const GridPlace& at : Cells.Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow))
      if (at.Cell.符号类别 == kStaffNote) SaveCellForUndo(c, at.Row, line);
  }
  GroupBarByBeats(first, last, line);
}

const char* CheckedBarVerdict() {
  if (!g_checked.valid || !Cells.Contains(g_checked.column, kBarRow, g_checked.line)) return nullptr;
  const int first = BarStart(g_checked.column, 0, g_checked.line);
  const int last = BarEnd(g_checked.column, 0, g_checked.line);
  const std::optional<float> sum = BarSum(first, last, g_checked.line);
  return sum ? Verdict(g_checked.barLength, *sum) : nullptr;
}

bool IsBarVerdict(const std::string& text) {
  return text == kBarTooShort || text == kBarExact || text == kBarTooLong;
}

