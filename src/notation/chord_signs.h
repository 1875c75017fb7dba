// The accidentals of a chord and the room they take: the signs of the staff
// notes of one column stand in columns side by side before the heads, each
// sign as near the heads as it can stand without meeting a sign above it
// (the highest note's sign nearest), and the chord moves right as far as
// its signs need to keep clear of the chord before it.
#pragma once

#include <cstdint>

// How far (twips) the staff notes of the column stand right of the column's
// x on the pass surface, so that their accidentals meet nothing of the
// chord before them; 0 for a column whose signs have the room.
double ChordShiftX(int32_t column, int32_t line, int32_t position);

// The x (twips) of the anchor of the accidental of the staff note in the
// cell on the pass surface, the chord's move included; the glyph of the
// sign is drawn centred there. Only for a cell with an accidental.
double ChordAccidentalX(int32_t column, int32_t row, int32_t line, int32_t position);
