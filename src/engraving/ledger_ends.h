// Where the ledger lines of a note end beside the notes of the columns next
// to it.
#pragma once

#include <cstdint>

#include "model/score_grid.h"

// The ends (twips) of the ledger line on row k of the note in (column, row)
// on the shown position, centred on x and `half` long each way: a side
// where the next column's note has a head in the space just inside the line
// (its ink reaches the line's height) and no ledger line of its own there
// to join, ends a window pixel short of that head (never short of the
// note's own head).
struct LedgerEnds {
  double left, right;
};
LedgerEnds LedgerEndsBeside(int32_t column, int32_t row, int32_t k, int32_t line, int32_t position, double x,
                            double half);
// Whether a ledger line on row k may need LedgerEndsBeside: `beside` holds
// the stored rows of the two columns next to the note's (ScoreGrid's
// StoredRows), and one of them is the space just inside the line.
inline bool LedgerMayStopBeside(uint64_t beside, int32_t k) {
  return (beside >> ((k <= 17 ? k + 1 : k - 1) - kFirstRow) & 1) != 0;
}
