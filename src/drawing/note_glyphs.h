// The glyphs of staff notes and where their heads stand: head, rest, flag
// and accidental glyphs, the side a stem points to, and the heads of a
// second moved aside. The chord engraver draws by them and the beams, arcs
// and chord signs measure by them.
#pragma once

#include <cstdint>

struct ScoreCell;

// CurrentGlyph := the head or rest glyph of the cell.
void NoteHeadGlyph(int32_t column, int32_t row, int32_t line, int32_t value);
// How many divisions of x by d (1..10) bring it below 1; 0 when 10 do not.
int32_t HalvingCount(double x, double d);
// Where the head of the note in the cell stands for a second: -1 left of
// the stem, 1 right of it, 0 in its place.
int SecondSide(int32_t column, int32_t row, int32_t line);
// How far (twips) the head of the note in the cell stands right of its
// chord's x on the pass surface for a second (negative: left); 0 for small
// notes (size below 1), which stay.
double SecondOffset(int32_t column, int32_t row, int32_t line, double size);
// True when the note's stem (and flag) points down: a stem turned down,
// unless the note is of voice 2, and every stem of voice 1.
bool StemPointsDown(const ScoreCell& note);
// CurrentGlyph := the stem-and-flag glyph of the cell.
void FlagGlyph(int32_t column, int32_t row, int32_t line, int32_t value);
// The glyph of an accidental (1 sharp, 2 double sharp, 3 natural, -1 flat,
// -2 double flat), or 0 for none.
int AccidentalGlyph(int sign);

