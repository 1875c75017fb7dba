#include "editing/symbol_edits.h"

#include "editing/bar_check.h"
#include "editing/tool_state.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "engraving/redraw_score.h"
#include "model/cell_routines.h"
#include "model/score_grid.h"
#include "platform/message_box.h"
#include "platform/vb.h"

namespace {

constexpr int kStaffNote = 5;

bool Occupied(int c, int r, int l) { return Cells.Contains(c, r, l) && Cells.Read(c, r, l).符号类别 != 0; }

bool HoldsOtherThanVolta(int c, int r, int l) {
  const int code = Cells.Contains(c, r, l) ? Cells.Read(c, r, l).符号类别 : 0;
  return code != 0 && code != 34 && code != 35;
}

bool HoldsNote(int c, int r, int l) { return Cells.Contains(c, r, l) && Cells.Read(c, r, l).符号类别 == kStaffNote; }

void RaiseCount(int c, int l) {
  SaveCellForUndo(c, kCountRow, l);
  Cells(c, kCountRow, l).符号类别 += 1;
}

// The lines of the system that holds line l.
void SystemLines(int l, int& first, int& last) {
  const int n = vb::CLng(Sz(kVoices));
  first = static_cast<int>(vb::Fix(static_cast<double>(l) / n)) * n;
  last = first + n - 1;
}

}  // namespace

void SetAccidental(int32_t column, int32_t row, int32_t line, int32_t value) {
  int t;
  if (HoldsNote(column, row, line)) t = column;
  else if (HoldsNote(column + 1, row, line)) t = column + 1;
  else {
    RedrawWholePage();
    return;
  }
  SaveCellForUndo(t, row, line);
  Cells(t, row, line).升降记号 = static_cast<int16_t>(value);
  RaiseCount(t, line);
  RedrawWholePage();
}

void ChangeNoteValue(int32_t column, int32_t row, int32_t line) {
  int target = 0, dot = 0;
  bool found = false;
  auto tryNote = [&](int c, int maxDot) {
    if (found || !HoldsNote(c, row, line)) return;
    const int d = Cells.Read(c, row, line).附点音符;
    if (d > maxDot) return;
    target = c;
    dot = d == 1 ? 2 : 1;
    found = true;
  };
  tryNote(column - 1, 2);
  tryNote(column, 2);
  tryNote(column - 2, 1);
  if (found) {
    const ScoreCell& note = Cells.Read(target, row, line);
    SetColumnNoteValue(target, row, line, note.共旋律号, note.增减时线, dot);
  }
  if (Sz(kAutoGroupSwitch) == 0) AutoCheckBar(column, row, line);
  RedrawWholePage();
}

void PlaceBarLineInSystem(int32_t code, int32_t column, int32_t row, int32_t line) {
  const bool volta = code == 34 || code == 35;
  const int target = volta ? row : kBarRow;
  int first, last;
  SystemLines(line, first, last);
  for (int m = first; m <= last; ++m) {
    if (!Cells.Contains(column, target, m)) continue;
    // A volta's mark goes into the system's other staves only where their
    // cell is free or holds a volta's mark: a text, a mark or a note there
    // stays what it is.
    if (volta && m != line && HoldsOtherThanVolta(column, target, m)) continue;
    if (Cells.Read(column, target, m).符号类别 == 0) RaiseCount(column, m);
    SaveCellForUndo(column, target, m);
    Cells(column, target, m).符号类别 = static_cast<int16_t>(code);
  }
}

void MatchVoltaCopies(int32_t startColumn, int32_t endColumn, int32_t row, int32_t line, int32_t otherLine) {
  int first, last;
  SystemLines(line, first, last);
  for (int m = first; m <= last; ++m) {
    if (m == line || m == otherLine) continue;
    const bool start = Cells.Contains(startColumn, row, m) && Cells.Read(startColumn, row, m).符号类别 == 34;
    const bool end = Cells.Contains(endColumn, row, m) && Cells.Read(endColumn, row, m).符号类别 == 35;
    if (start == end) continue;
    // One mark alone would draw a bracket to the line's end (or from its
    // start): the staff keeps neither.
    const int c = start ? startColumn : endColumn;
    SaveCellForUndo(c, row, m);
    SaveCellForUndo(c, kCountRow, m);
    ClearCell(c, row, m);
    if (Cells.Read(c, kCountRow, m).符号类别 > 0) Cells(c, kCountRow, m).符号类别 -= 1;
  }
}

int32_t DeleteAtCell(int32_t column, int32_t row, int32_t line) {
  const int c = column, r = row, l = line;

  // 1. A bar-line column: the symbol at or next to the row, else the bar line
  // of the whole system.
  if (Occupied(c, kBarRow, l)) {
    if (r >= 34 || Occupied(c, r, l) || Occupied(c, r - 1, l) || Occupied(c, r + 1, l)) {
      for (int rr : {r, r - 1, r + 1}) {
        if (!Occupied(c, rr, l)) continue;
        BeginUndoStep();
        SaveCellForUndo(c, rr, l);
        SaveCellForUndo(c, kCountRow, l);
        ClearCell(c, rr, l);
      }
    } else {
      BeginUndoStep();
      int first, last;
      SystemLines(l, first, last);
      for (int m = first; m <= last; ++m) {
        if (!Cells.Contains(c, kBarRow, m)) continue;
        SaveCellForUndo(c, kBarRow, m);
        SaveCellForUndo(c, kCountRow, m);
        ClearCell(c, kBarRow, m);
      }
    }
    RedrawWholePage();
  }

  // 2. An end of an octave line. Like every removal here it is a step of its
  // own, so that undo takes back the removal and nothing before it.
  const int code = Cells.Read(c, r, l).符号类别;
  if (code == 127 || code == 129) {
    BeginUndoStep();
    SaveCellForUndo(c, r, l);
    ClearCell(c, r, l);
    RedrawWholePage();
  }

  // 3. The symbol at the cell, or the dot or accidental of the note beside it.
  if (Sz(kClefAddManual) == 0) {
    if (Occupied(c, r, l)) {
      BeginUndoStep();
      SaveCellForUndo(c, r, l);
      SaveCellForUndo(c, kCountRow, l);
      ClearCell(c, r, l);
    } else if (Occupied(c - 1, r, l) && Cells.Read(c - 1, r, l).附点音符 != 0) {
      BeginUndoStep();
      SaveCellForUndo(c - 1, r, l);
      Cells(c - 1, r, l).附点音符 = 0;
    } else if (Occupied(c + 1, r, l) && Cells.Read(c + 1, r, l).升降记号 != 0) {
      BeginUndoStep();
      SaveCellForUndo(c + 1, r, l);
      Cells(c + 1, r, l).升降记号 = 0;
    } else if (r < 15 || r > 31) {
      MsgBox(kNothingToDelete, kOkOnly);
    }
    RedrawWholePage();
  }
  return 1;
}
