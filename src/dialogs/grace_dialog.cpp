#include "dialogs/grace_dialog.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editing/tool_state.h"
#include "model/cell_routines.h"
#include "model/score_grid.h"
#include "platform/vb.h"

namespace Form9 {

int32_t Pitch = 0;
int32_t Octave = 0;
int32_t Duration = 0;

namespace {

constexpr int kOctaveCodes[7] = {0, 60, 59, 61, 62, 58, 63};
// The octave kind of each octave button: the two "." and ":" above the
// digit, then below, and the three-octave ones.
constexpr int kOctaveOfButton[6] = {1, 2, 5, 3, 4, 6};

struct Saved {
  int column, row;
  ScoreCell cell;
};
std::vector<Saved> Opening;
int C = 0, L = 0;

bool InGrid(int column, int row) { return Cells.Contains(column, row, L); }

// The main note's place, as the tool's click left it.
void TakePlace() {
  C = vb::CLng(Sz(kGraceNoteColumn));
  L = vb::CLng(Sz(kGraceNoteLine));
}

void AddToCount(int column, int amount) {
  if (!InGrid(column, kCountRow)) return;
  ScoreCell& count = Cells(column, kCountRow, L);
  count.符号类别 = static_cast<int16_t>(std::max(0, count.符号类别 + amount));
}

// Empties a cell; a digit cell that held a note takes its count with it.
void Clear(int column, int row) {
  if (!InGrid(column, row)) return;
  const bool digit = (row == 21 || row == 19) && column != C && Cells(column, row, L).符号类别 != 0;
  ClearCell(column, row, L);
  if (digit) AddToCount(column, -1);
}

bool UpperPairHolds() {
  return (InGrid(C - 1, 19) && Cells(C - 1, 19, L).符号类别 != 0) ||
         (InGrid(C + 1, 19) && Cells(C + 1, 19, L).符号类别 != 0);
}

// "清除一二音": the lower pair and the before/after mark, which stays while
// the upper pair still needs it.
void ClearLowerPair() {
  TakePlace();
  Clear(C + 1, 21);
  Clear(C + 1, 20);
  Clear(C, 21);
  if (!UpperPairHolds()) Clear(C, 20);
  Clear(C - 1, 21);
  Clear(C - 1, 20);
}

bool FirstNoteMissing() { return !InGrid(C - 1, 21) || Cells(C - 1, 21, L).符号类别 == 0; }

}  // namespace

void Form_Load() {
  TakePlace();
  Opening.clear();
  for (int column = C - 1; column <= C + 1; ++column)
    for (int row : {18, 19, 20, 21, kCountRow})
      if (InGrid(column, row)) Opening.push_back({column, row, Cells(column, row, L)});
}

void Command7_Click(int index) {
  if (index >= 0 && index <= 7) Pitch = 1 << index;
}
void Command8_Click(int index) {
  if (index >= 0 && index <= 5) Octave = kOctaveOfButton[index];
}
void Command9_Click(int index) {
  if (index >= 0 && index <= 2) Duration = index + 1;
}
void Command10_Click() { Octave = 0; }
void Command12_Click() { Pitch = 0; }
void Command11_Click() { Duration = 0; }

void WriteGraceNote(int k) {
  if (k < 1 || k > 4) return;
  TakePlace();
  const int dc = (k == 1 || k == 3) ? C - 1 : C + 1;
  const int dr = k <= 2 ? 21 : 19;
  if (!InGrid(dc, dr) || !InGrid(dc, dr - 1) || !InGrid(C, dr)) return;
  ScoreCell& digit = Cells(dc, dr, L);
  // The count follows the cells: a note written over a note adds nothing.
  if (digit.符号类别 == 0) AddToCount(dc, 1);
  digit.音符头 = static_cast<uint8_t>(Pitch);
  digit.符号类别 = -1;
  ClearCell(dc, dr - 1, L);
  if (Octave >= 1 && Octave <= 6) {
    ScoreCell& mark = Cells(dc, dr - 1, L);
    mark.音符头 = 0;
    mark.yingl = 0;
    mark.符号类别 = static_cast<int16_t>(kOctaveCodes[Octave]);
  }
  if (Duration >= 1 && Duration <= 3) {
    ScoreCell& lines = Cells(C, dr, L);
    lines.音符头 = 0;
    lines.yingl = 0;
    lines.符号类别 = static_cast<int16_t>(63 + Duration);
  }
}

void Command3_Click() { ClearLowerPair(); }

void Command4_Click() {
  TakePlace();
  Clear(C + 1, 21);
  Clear(C + 1, 20);
  Clear(C, 21);
}

void Command15_Click() {
  TakePlace();
  Clear(C - 1, 19);
  Clear(C - 1, 18);
  Clear(C, 19);
}

void Command17_Click() {
  TakePlace();
  Clear(C + 1, 19);
  Clear(C + 1, 18);
  Clear(C, 19);
}

void Command13_Click() {
  TakePlace();
  if (InGrid(C, 20)) Cells(C, 20, L).符号类别 = 93;
}

void Command14_Click() {
  TakePlace();
  if (InGrid(C, 20)) Cells(C, 20, L).符号类别 = 92;
}

void Command5_Click() {
  TakePlace();
  if (FirstNoteMissing()) ClearLowerPair();
}

void Command6_Click() {
  // The cells go back to what they were when the dialog opened; a grace
  // mark left without a first note goes as on every other way out.
  TakePlace();
  for (const Saved& s : Opening)
    if (InGrid(s.column, s.row)) Cells(s.column, s.row, L) = s.cell;
  Opening.clear();
  if (FirstNoteMissing()) ClearLowerPair();
}

void Form_QueryUnload() {
  TakePlace();
  if (FirstNoteMissing()) ClearLowerPair();
}

}  // namespace Form9
