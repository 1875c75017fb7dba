// Interim: the pitch tables land with the clef and key routines.
#include "model/pitch_tables.h"

#include "model/score_grid.h"
#include "platform/vb.h"

namespace {

// Half steps the key signature adds to a row: +1, 0 or -1, kept at row + 3.
int KeyAdjust[50];      // rows -3..46
int PitchByRow[251];    // -100..150
int RowByPitch[251];

// Marks one note name in its octaves, 7 rows apart, within rows 12..32 only: row 19 sets 12, 19
// and 26.
void SetKeyAdjust(int row, int value) {
  for (int q = row - 21; q <= row + 21; q += 7)
    if (q >= 12 && q <= 32) KeyAdjust[q + 3] = value;
}

void BuildTables(int clef, int key, bool forRow) {
  static const int kSharp[8] = {0, 6, 3, 7, 4, 1, 5, 2};
  static const int kFlat[8] = {0, 2, 5, 1, 4, 0, 3, -1};
  for (int& v : KeyAdjust) v = 0;
  int shift = clef == 1 ? 1 : clef == 2 ? 2 : clef == 4 ? 4 : clef == 5 ? 6 : 0;
  for (int k = 1; k <= 7 && k <= key; ++k) SetKeyAdjust(25 - kSharp[k] + shift, 1);
  for (int k = 1; k <= 7 && k <= -key; ++k) SetKeyAdjust(25 - kFlat[k] + shift, -1);
  // Fillers go in before the real rows overwrite them; PitchToRow takes 1 or 128 as "no row for
  // this pitch".
  for (int p = 0; p <= 128; ++p) {
    int fill = (forRow && p > 60) ? 128 : 1;
    PitchByRow[p + 100] = fill;
    RowByPitch[p + 100] = fill;
  }
  int a = clef == 0 ? 8 : clef == 1 ? 14 : clef == 2 ? 20 : clef == 4 ? 12 : clef == 5 ? 16 : 9;
  int base = vb::CLng(12.0 * Sz(380) + 68) + 56;
  for (int r = -3; r <= 44; ++r) {
    // Pitch falls as the row number grows, 7 rows to an octave; the + 1 from step 3 on allows for
    // the half step from C down to B. Clef 0, no key, Sz(380) = 0: row 23 gives n = 31, step 3 and
    // 124 - 48 - 6 + 1 = 71.
    int n = r + a;
    int step = n % 7;
    int p = base - 12 * (n / 7) - 2 * step + (step >= 3 ? 1 : 0) + KeyAdjust[r + 3];
    PitchByRow[r + 100] = p;
    if (p >= -100 && p <= 150) RowByPitch[p + 100] = r;
  }
}

int At(const int* table, int i) { return (i >= -100 && i <= 150) ? table[i + 100] : 1; }

}  // namespace

int32_t RowToPitch(int32_t clef, int32_t key, int32_t row, int32_t accidental) {
  BuildTables(clef, key, false);
  return At(PitchByRow, row) + accidental;
}

int32_t PitchToRow(int32_t clef, int32_t key, int32_t pitch, int32_t& accidental) {
  BuildTables(clef, key, true);
  int result = At(RowByPitch, pitch);
  accidental = 0;
  // A pitch between two rows borrows the row of the pitch above, lowered by one: in the case above
  // 70 has no row, so 71 gives row 23 with accidental -1.
  if (pitch != 0 && (result == 1 || result == 128)) {
    result = At(RowByPitch, pitch + 1);
    accidental = -1;
  }
  if (result < -1) result = -1;
  return result;
}
