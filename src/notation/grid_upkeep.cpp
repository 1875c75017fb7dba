#include "notation/grid_upkeep.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "model/line_settings_state.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/part_clefs.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "model/arc_labels.h"
#include "platform/vb.h"

namespace {

// Part of a line, or -1 while the staves per system are not set.
int32_t PartOfLine(int32_t line) {
  const int32_t parts = vb::CLng(Sz(kVoices));
  if (parts <= 0) return -1;
  return line % parts;
}

// True for the bar-line codes of row kBarRow (the system start included).
bool IsBarCode(int code) { return code == 4 || (code >= 241 && code <= 253); }

// A column that holds a symbol: its count is set and row kBarRow is empty (a bar
// line alone does not count), or a pitch row holds a cell, or row kBarRow holds
// something other than a bar line.
bool ColumnInUse(int32_t c, int32_t line) {
  const int barCode = Cells.Read(c, kBarRow, line).符号类别;
  if (Cells.Read(c, kCountRow, line).符号类别 != 0 && barCode == 0) return true;
  if (barCode != 0 && !IsBarCode(barCode)) return true;
  for (int32_t r = kTopPitchRow; r <= kBottomPitchRow; ++r)
    if (Cells.Read(c, r, line).符号类别 != 0) return true;
  return false;
}

// A line holds symbols, or a lyric text that would be lost with it.
bool LineInUse(int32_t line) {
  if (LineTexts.InRange(line) && !LineTexts(line).empty()) return true;
  if (!Cells.Contains(FirstNoteColumn, kCountRow, line)) return false;
  const int32_t last = std::min(ColumnsPerRow, Cells.ColumnHi());
  for (int32_t c = FirstNoteColumn; c <= last; ++c)
    if (ColumnInUse(c, line)) return true;
  return false;
}

// Copies the edited fields and Duration of a cell; the target's other
// compiled fields keep their values.
void MoveCell(ScoreCell& target, const ScoreCell& source) {
  CopyEditedFields(target, source);
  target.Duration = source.Duration;
}

// Moves the entries of a per-part block down over part d: entry p > d goes
// to p - 1; the last entry keeps its value.
template <typename Get>
void ShiftPast(int32_t d, int32_t count, Get&& at) {
  for (int32_t p = d; p + 1 < count; ++p) at(p) = at(p + 1);
}

// The remembered starts of the old arc conversion.
int32_t g_tupletStart = 0;
int32_t g_slurStart = 0;
std::array<int32_t, 48> g_tieStart{};  // rows -3..44

std::string FourDigits(int32_t id) {
  std::string s = std::to_string(id);
  while (s.size() < 4) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

int32_t LastLineIndex() { return vb::CLng(Sz(kLastLineIndex)); }

void TrimScoreLines() {
  const int32_t last = vb::CLng(Sz(kLastLineIndex));
  // Only the blocks after the last block in use are dropped, so no line that
  // holds a symbol is cut.
  int32_t lastUsed = 0;
  for (int32_t b = 1; 16 * b <= Sz(kLastLineIndex); ++b)
    for (int32_t l = 16 * b; l <= 16 * b + 15; ++l)
      if (LineInUse(l)) {
        lastUsed = b;
        break;
      }
  int32_t n = last;
  for (int32_t b = lastUsed + 1; 16 * b <= Sz(kLastLineIndex); ++b) n -= 16;
  Sz(kLastLineIndex) = static_cast<Single>(vb::Fix(n / 16.0 + 1) * 16 - 1);

  GridGrowing = 1;
  Announce(WindowHooks.ScrollRange, vb::CLng(Sz(kLastLineIndex)) + 1, false);
  Cells.ResizeLines(vb::CLng(Sz(kLastLineIndex)) + 17);
  GridGrowing = 0;
  // A last line that was not at the end of its block of 16 lines now is: the
  // lines up to there join the score.
  CarryLineStarts(last + 1, vb::CLng(Sz(kLastLineIndex)));
}

void DeletePartFromSystems() {
  const int32_t parts = vb::CLng(Sz(kVoices));
  if (parts <= 1) return;
  // The part of the line shown in the dialog's slot (hidden lines above it
  // take no slot).
  const int32_t line = LineSettingsLine();
  if (line < 0) return;
  const int32_t d = line % parts;
  const int32_t last = std::min(vb::CLng(Sz(kLastLineIndex)), Cells.LineHi());
  const int32_t colLast = std::min(ColumnsPerRow, Cells.ColumnHi());

  // 1. The lines of the other parts move up, with their lyrics and styles.
  int32_t t = -1;
  for (int32_t s = 0; s <= last; ++s) {
    if (s % parts == d) continue;
    ++t;
    if (t == s) continue;
    // Places empty on both lines stay without storage.
    for (const GridPlace& at : Cells.Occupied(t, t, FirstColumn, colLast, kTopPitchRow, kLastRow))
      MoveCell(at.Cell, Cells.Read(at.Column, at.Row, s));
    for (const GridPlace& at : Cells.Occupied(s, s, FirstColumn, colLast, kTopPitchRow, kLastRow))
      MoveCell(Cells(at.Column, at.Row, t), at.Cell);
    if (LineTexts.InRange(s) && LineTexts.InRange(t)) LineTexts(t) = LineTexts(s);
    if (LineStyleTable.InRange(s) && LineStyleTable.InRange(t)) LineStyleTable(t) = LineStyleTable.Read(s);
  }
  // 2. The lines freed at the end are emptied, so nothing shows twice.
  for (int32_t l = t + 1; l <= last; ++l) {
    for (const GridPlace& at : Cells.Occupied(l, l, FirstColumn, colLast, kTopPitchRow, kLastRow))
      MoveCell(at.Cell, kEmptyCell);
    if (LineTexts.InRange(l)) LineTexts(l).clear();
    if (LineStyleTable.InRange(l)) {
      LineStyleTable(l) = LineStyle{};
      LineStyleTable(l).Height = LineSpacing;
    }
  }

  // 3. Every per-part setting follows its part: the labels, the clefs, the
  // voice settings in force and those of every change mark, the drum maps.
  ShiftPast(d, 2001, [](int32_t p) -> std::string& { return PartNames(p); });
  PartNames(2000).clear();
  ShiftPast(d, 21, [](int32_t p) -> int32_t& { return PartClefs(p); });
  for (int32_t base : {kInstrumentBase, kPlayStyleBase, kDrumFlagBase, kVoiceVolumeBase, kGroupKindBase})
    ShiftPast(d, 21, [base](int32_t p) -> Single& { return Sz(base + p); });
  for (int32_t p = d; p + 1 < 21; ++p)
    for (int32_t row = kTopPitchRow; row <= kBottomPitchRow; ++row) DrumMap(p, row) = DrumMap(p + 1, row);
  for (int i = ChangeMarkTable.Lower; i <= ChangeMarkTable.Upper; ++i) {
    if (ChangeMarkTable.Read(i).Used != 1) continue;
    ChangeMark& m = ChangeMarkTable(i);
    // The beat strengths are per beat, not per part, and stay as they are.
    for (auto* block : {&m.Instrument, &m.PlayStyle, &m.DrumFlag, &m.Volume, &m.GroupKind})
      ShiftPast(d, 21, [block](int32_t p) -> int32_t& { return (*block)[static_cast<size_t>(p)]; });
    for (auto& row : m.Drum)
      ShiftPast(d, 21, [&row](int32_t p) -> uint8_t& { return row[static_cast<size_t>(p)]; });
  }

  Sz(kVoices) = static_cast<Single>(parts - 1);
}

void SetupLineStarts(int16_t key) {
  const int32_t last = std::min(vb::CLng(Sz(kLastLineIndex)), Cells.LineHi());
  for (int32_t l = 0; l <= last; ++l) {
    const int32_t part = PartOfLine(l);
    if (part < 0) return;
    ScoreCell& start = Cells(FirstColumn, kLineStartRow, l);
    // The line-start cell is counted once in its column.
    if (start.符号类别 == 0) Cells(FirstColumn, kCountRow, l).符号类别 += 1;
    start.符号类别 = 19;
    start.音符头 = PartClefs.InRange(part) ? static_cast<uint8_t>(PartClefs(part) & 0xFF) : 0;
    start.升降记号 = key;
  }
}

void RestoreLineStarts(int16_t code, int16_t key, int16_t count) {
  const int32_t last = std::min(vb::CLng(Sz(kLastLineIndex)), Cells.LineHi());
  for (int32_t l = 0; l <= last; ++l) {
    const int32_t part = PartOfLine(l);
    if (part < 0) return;
    ScoreCell& start = Cells(FirstColumn, kLineStartRow, l);
    start.符号类别 = code;
    start.音符头 = PartClefs.InRange(part) ? static_cast<uint8_t>(PartClefs(part) & 0xFF) : 0;
    start.升降记号 = key;
    Cells(FirstColumn, kCountRow, l).符号类别 = count;
  }
}

void ConvertOldArcMarks() {
  static constexpr const char* kTupletTail = "~U~-0.00~0.00~-0.00~0.00";
  static constexpr const char* kSlurTail = "~U~+5.95~0.38~+0.33~0.38";
  // An end met before any start of its kind in this run gets ID 0 (no arc).
  g_tupletStart = 0;
  g_slurStart = 0;
  g_tieStart.fill(0);

  const int32_t parts = vb::CLng(Sz(kVoices));
  if (parts <= 0) return;
  const int32_t colLast = std::min(ColumnsPerRow, Cells.ColumnHi());
  for (int32_t p = 0; p < parts; ++p)
    for (int32_t l = p; l <= p + Sz(kLastLineIndex) && l <= Cells.LineHi(); l += parts)
      for (const GridPlace& at : Cells.Occupied(l, l, FirstNoteColumn, colLast, kTopPitchRow, kBottomPitchRow)) {
        ScoreCell& cell = at.Cell;
        int32_t& tie = g_tieStart[static_cast<size_t>(at.Row + 3)];
        std::string mark;
        int32_t id = 0;
        const char* tail = kTupletTail;
        int16_t code = 0;
        switch (cell.符号类别) {
          case 16: id = g_tupletStart = NewArcId(); mark = kTupletStartMark; code = 30; break;
          case 17: id = g_tupletStart; mark = kTupletEndMark; code = 31; break;
          case 30: id = g_slurStart = NewArcId(); mark = kSlurStartMark; code = 30; tail = kSlurTail; break;
          case 31: id = g_slurStart; mark = kSlurEndMark; code = 31; tail = kSlurTail; break;
          case 32: id = tie = NewArcId(); mark = kTieStartMark; code = 30; break;
          case 33: id = tie; mark = kTieEndMark; code = 31; break;
          default: continue;
        }
        cell.符号类别 = code;
        cell.文本串 = mark + "~" + FourDigits(id) + tail;
      }
}
