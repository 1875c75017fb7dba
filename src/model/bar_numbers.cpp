#include "model/bar_numbers.h"

#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"

namespace {

constexpr int kStartMark = 253;

bool ColumnOccupied(int column, int line) { return Cells.Read(column, kCountRow, line).符号类别 != 0; }

// Bar lines that NumberBars counts (the system-start bar 252 is not one).
bool CountsAsBarLine(int code) { return code == 4 || (code >= 241 && code <= 251); }

// What NumberBars read and wrote the last time KeepBarNumbersCurrent ran it.
struct NumberedState {
  bool known = false;
  uint64_t grid = 0, marks = 0;
  Single voices = 0, lastLine = 0;
  int firstColumn = 0, columnsPerRow = 0, lineHi = 0;
  Single count = 0;  // Sz(kRunningBarNumber) afterwards

  bool operator==(const NumberedState&) const = default;
};
NumberedState g_numbered;

NumberedState Inputs() {
  NumberedState s;
  s.known = true;
  s.grid = Cells.BarRowsRevision();
  s.marks = ChangeMarkTable.Revision();
  s.voices = Sz(kVoices);
  s.lastLine = Sz(kLastLineIndex);
  s.firstColumn = FirstColumn;
  s.columnsPerRow = ColumnsPerRow;
  s.lineHi = Cells.LineHi();
  return s;
}

}  // namespace

void NumberBars() {
  ScoreCell& start = Cells(FirstColumn, kBarRow, 0);
  if (start.符号类别 == 0) Cells(FirstColumn, kCountRow, 0).符号类别 += 1;
  start.符号类别 = kStartMark;
  start.Duration = 0;

  // ChangeMarkTable(n).MarkInForce is the entry whose settings are in force at bar n.
  int32_t inForce = 0;
  const int staves = vb::CLng(Sz(kVoices)) >= 1 ? vb::CLng(Sz(kVoices)) : 1;
  const int lastLine = vb::CLng(Sz(kLastLineIndex));
  for (int line = 0; line <= lastLine && line <= Cells.LineHi(); ++line) {
    if (line % staves != staves - 1) continue;
    for (int c = FirstColumn; c <= ColumnsPerRow - 1; ++c) {
      if (!ColumnOccupied(c, line)) continue;
      if (!CountsAsBarLine(Cells.Read(c, kBarRow, line).符号类别)) continue;
      Sz(kRunningBarNumber) = Sz(kRunningBarNumber) + 1;
      const int32_t n = vb::CLng(Sz(kRunningBarNumber));
      for (int l = line - (staves - 1); l <= line; ++l) Cells(c, kBarRow, l).Duration = static_cast<float>(n);
      // Bars beyond the last entry of the table keep their number but have no
      // entry of their own to link.
      if (!decltype(ChangeMarkTable)::InRange(n)) continue;
      if (ChangeMarkTable.Read(n).Used == 1) inForce = n;
      else ChangeMarkTable(n).MarkInForce = inForce;
    }
  }
}

void KeepBarNumbersCurrent() {
  NumberedState now = Inputs();
  now.count = g_numbered.count;
  if (now == g_numbered) {
    Sz(kRunningBarNumber) = g_numbered.count;
    return;
  }
  Sz(kRunningBarNumber) = 0;
  NumberBars();
  // Numbering writes the bar rows and the table itself: the state after it
  // is the one to compare with next time.
  g_numbered = Inputs();
  g_numbered.count = Sz(kRunningBarNumber);
}

void BarNumbersStandAfter(uint64_t before) {
  if (g_numbered.known && g_numbered.grid == before) g_numbered.grid = Cells.BarRowsRevision();
}
