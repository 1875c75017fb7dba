// Clef, key and pitch tables: the pitch of a grid row under a clef and key
// signature and its inverse.
#pragma once

#include <cstdint>

// MIDI pitch of the row under the clef and key, plus the accidental.
int32_t RowToPitch(int32_t clef, int32_t key, int32_t row, int32_t accidental = 0);
// Row of the pitch under the clef and key, or the absent marks 1 / 128;
// accidental := -1 when the row is that of the next semitone up, else 0.
int32_t PitchToRow(int32_t clef, int32_t key, int32_t pitch, int32_t& accidental);
