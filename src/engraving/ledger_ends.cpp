#include "engraving/ledger_ends.h"

#include <algorithm>

#include "drawing/note_glyphs.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/chord_signs.h"

namespace {

constexpr int kStaffNote = 5;
// The gap kept between a ledger line's end and a head beside it: a window
// pixel, past the half of the window's pen by which the line's ink runs on
// beyond its end.
constexpr double kLedgerGap = 15 + 8;
// How far a head's ink may stand off its x more than half its width on one
// side (its glyph is not drawn quite centred; pixel rounding).
constexpr double kHeadInkOff = 8;

// The rows from..to as a mask of the grid's stored rows.
uint64_t RowsMask(int32_t from, int32_t to) {
  return ((uint64_t{2} << (to - kFirstRow)) - 1) & ~((uint64_t{1} << (from - kFirstRow)) - 1);
}

// Whether a note stands in column c of the line on one of the rows of
// `rows` (stored rows only are read).
bool NoteAmong(int32_t c, int32_t line, uint64_t rows) {
  for (uint64_t left = rows & Cells.StoredRows(c, line); left != 0; left &= left - 1) {
    const int32_t r = kFirstRow + __builtin_ctzll(left);
    if (Cells.Read(c, r, line).符号类别 == kStaffNote) return true;
  }
  return false;
}

// Whether the note column has a ledger line on row k (over the staff: a
// head on k or beyond it; under it likewise).
bool HasLedger(int32_t column, int32_t k, int32_t line) {
  return NoteAmong(column, line, k <= 17 ? RowsMask(kTopPitchRow, k) : RowsMask(k, kBottomPitchRow));
}

}  // namespace

LedgerEnds LedgerEndsBeside(int32_t column, int32_t row, int32_t k, int32_t line, int32_t position, double x,
                            double half) {
  LedgerEnds ends{x - half, x + half};
  bool cut = false;
  for (const int side : {-1, 1}) {
    const int32_t next = column + side;
    if (next < FirstNoteColumn || next > ColumnsPerRow) continue;
    // The head of the next column in the space just inside the line (nearer
    // the staff) reaches the line's height; one on the line or beyond it
    // has the line too, and the two join.
    const int32_t inside = k <= 17 ? k + 1 : k - 1;
    const ScoreCell& head = Cells.Read(next, inside, line);
    if (head.符号类别 != kStaffNote || head.音符头 == 2 || HasLedger(next, k, line)) continue;
    const double at = XFromColumn(next, line) + ChordShiftX(next, line, position) + SecondOffset(next, inside, line, 1);
    const double headHalf = HeadHalfInk(head) + kHeadInkOff;
    const double edge = side > 0 ? at - headHalf : at + headHalf;
    if (side > 0) ends.right = std::min(ends.right, edge - kLedgerGap);
    else ends.left = std::max(ends.left, edge + kLedgerGap);
    cut = true;
  }
  if (!cut) return ends;
  // Never short of the note's own head: the line shows where it stands.
  const double own = HeadHalfInk(Cells.Read(column, row, line));
  ends.left = std::min(ends.left, x - own);
  ends.right = std::max(ends.right, x + own);
  return ends;
}
