// Automatic bar lines: every line of a system that is still empty gets plain
// bar lines, into bars of the width that the bars-per-line option or the
// score's metre asks for.
#include "editing/auto_bar_lines.h"

#include <algorithm>
#include <string>

#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/option_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "platform/vb.h"

namespace {

// True when any cell of rows kTopPitchRow..kBarRow in the note columns of the line holds a
// symbol.
bool LineHoldsSymbol(int line) {
  for (int r = kTopPitchRow; r <= kBarRow; ++r)
    for (int c = FirstNoteColumn; c <= ColumnsPerRow - 1; ++c)
      if (Cells.Read(c, r, line).符号类别 != 0) return true;
  return false;
}

// True when the note columns of the line hold plain bar lines and nothing
// else in rows kTopPitchRow..kBarRow.
bool LineHoldsOnlyPlainBarLines(int line) {
  for (const GridPlace& at : Cells.Occupied(line, line, FirstNoteColumn, ColumnsPerRow - 1, kTopPitchRow, kBarRow))
    if (at.Cell.符号类别 != 0 && (at.Row != kBarRow || at.Cell.符号类别 != 4)) return false;
  return true;
}

constexpr int kNoAutomaticBars = -1;

// The note columns of one bar of each bars-per-line option, 0..2: a bar of
// 4/4, of 3/4 and of 2/4 (any other value is the last).
int OptionBarColumns(Single option) {
  if (option == 0) return 16;
  if (option == 1) return 12;
  return 8;
}

// The score's opening metre: the initial change mark's, or the metre in
// force when the score has none.
struct Metre {
  int numerator, denominator;
};
Metre OpeningMetre() {
  const ChangeMark& opening = ChangeMarkTable.Read(0);
  if (opening.Used == 1) return {opening.MetreNum, opening.MetreDen};
  return {vb::CLng(Sz(kMetreNumerator)), vb::CLng(Sz(kMetreDenominator))};
}

int OpeningMetreBarColumns() {
  const Metre m = OpeningMetre();
  return MetreBarColumns(m.numerator, m.denominator);
}

}  // namespace

bool BarLinesFollowMetre = false;

int MetreBarColumns(int numerator, int denominator) {
  if (numerator < 1 || denominator < 1 || (16 * numerator) % denominator != 0) return 0;
  return 16 * numerator / denominator;
}

std::vector<int> BarLineColumns(int barColumns) {
  if (barColumns < 1) return {};
  // From the line's first note to the column after the last bar line: n
  // bars of barColumns notes and two columns each after their bar line.
  const int firstNote = FirstNoteColumn + 1;
  const int span = ColumnsPerRow - 1 - firstNote + 2;
  const int width = barColumns + 2;
  const int bars = (span + width - 1) / width;
  // Each narrower bar saves the column before its bar line and the one
  // after it; the last saves only the one before (its cursor goes on to the
  // next line either way).
  const int excess = bars * width - span;
  if (excess > 2 * bars - 1) return {};
  std::vector<bool> narrower(static_cast<size_t>(bars), false);
  const int inner = excess / 2;
  for (int i = 0; i < inner; ++i) narrower[static_cast<size_t>((i * (bars - 1) + inner - 1) / inner)] = true;
  if (excess % 2 == 1) narrower[static_cast<size_t>(bars - 1)] = true;
  std::vector<int> columns;
  int note = firstNote;
  for (int k = 0; k < bars; ++k) {
    const int cut = narrower[static_cast<size_t>(k)] ? 1 : 0;
    const int bar = note + barColumns - cut;
    columns.push_back(bar);
    note = bar + 2 - cut;
  }
  return columns;
}

void RelayAutoBarLines() {
  if (!Cells.Contains(FirstColumn, kCountRow, 0)) return;
  const int32_t last = std::min(vb::CLng(Sz(kLastLineIndex)), Cells.LineHi());
  for (int32_t line = 0; line <= last; ++line) {
    if (!LineHoldsOnlyPlainBarLines(line)) continue;
    for (int c = FirstNoteColumn; c <= ColumnsPerRow - 1; ++c) {
      if (Cells.Read(c, kBarRow, line).符号类别 != 4) continue;
      Cells(c, kBarRow, line).符号类别 = 0;
      LowerColumnCount(c, line);
    }
  }
  AutoBarLines();
}

void AutoBarLines() {
  if (Sz(kBarInterval) == kNoAutomaticBars) return;
  int32_t perSystem = vb::CLng(Sz(kVoices));
  if (perSystem < 1) return;  // no staves: nothing to divide
  const std::vector<int> columns =
      BarLineColumns(BarLinesFollowMetre ? OpeningMetreBarColumns() : OptionBarColumns(Sz(kBarInterval)));
  if (columns.empty()) return;
  // The standard width of a bar: the line's note span shared by its bars
  // (18, 14 and 9 for the three options).
  BarInterval = vb::CLng(static_cast<double>(ColumnsPerRow - 1 - FirstColumn) / static_cast<double>(columns.size()));
  int32_t lastSystem = static_cast<int32_t>(vb::Fix(Sz(kLastLineIndex) / Sz(kVoices)));
  for (int32_t s = 0; s <= lastSystem; ++s) {
    for (int32_t line = s * perSystem; line <= s * perSystem + perSystem - 1; ++line) {
      if (!Cells.Contains(FirstColumn, kCountRow, line)) break;
      if (LineHoldsSymbol(line)) break;
      for (int c : columns) {
        Cells(c, kBarRow, line).符号类别 = 4;
        Cells(c, kCountRow, line).符号类别 = 1;
      }
    }
  }
}

void LayNewScoreBarLines(bool ruleChosen) {
  BarLinesFollowMetre = !ruleChosen;
  if (BarLinesFollowMetre && Sz(kBarInterval) != kNoAutomaticBars) {
    const int barColumns = OpeningMetreBarColumns();
    for (int option = 0; option <= 2; ++option)
      if (OptionBarColumns(static_cast<Single>(option)) == barColumns) Sz(kBarInterval) = static_cast<Single>(option);
    if (BarLineColumns(barColumns).empty()) {
      const Metre m = OpeningMetre();
      Announce(WindowHooks.StatusText, 1,
               "系统信息：每行放不下整数个" + std::to_string(m.numerator) + "/" + std::to_string(m.denominator) +
                   "拍的小节，没有自动添加小节线。");
    }
  }
  Announce(WindowHooks.BarsPerLineSet);
  RelayAutoBarLines();
}
