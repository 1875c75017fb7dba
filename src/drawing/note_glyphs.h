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
// How far (twips) the dots of the voice's notes in the column stand right of
// their place for a head of the chord moved right of its stem for a second:
// the dots of a chord stand in one column right of its rightmost head.
double ChordDotsAside(int32_t column, int32_t line, int32_t voice);
// Where the dots of the dotted staff note in the cell stand, in twips from
// the chord's x (its move for signs left out) and the note's y (negative
// up): each dot's centre. The dots stand right of the head (past its flag
// where the stem is up, past a wider whole note), past a head of the chord
// moved right for a second; a note on a line puts its dots in the space on
// its stem's side, or where a dotted note of the chord holds that space in
// the nearest free space on the other side, then further out.
struct NoteDotPlaces {
  int count = 0;  // 0, 1 or 2
  double first = 0, second = 0, dy = 0;
};
NoteDotPlaces StaffNoteDots(int32_t column, int32_t row, int32_t line);
// True when the note's stem (and flag) points down: a stem turned down,
// unless the note is of voice 2, and every stem of voice 1.
bool StemPointsDown(const ScoreCell& note);
// CurrentGlyph := the stem-and-flag glyph of the cell.
void FlagGlyph(int32_t column, int32_t row, int32_t line, int32_t value);
// The glyph of an accidental (1 sharp, 2 double sharp, 3 natural, -1 flat,
// -2 double flat), or 0 for none.
int AccidentalGlyph(int sign);
// Half the length (twips) of the ledger lines of the note in a cell: half a
// column, and at least a fifth of a staff space past the head's own edges
// on both sides (the black head fills most of a column, the whole note is
// wider). Each is centred on its chord's x.
double LedgerHalfLength(int32_t column, int32_t row, int32_t line);
// Half the ink width (twips) of the head of the note in the cell.
double HeadHalfInk(const ScoreCell& cell);
// The rows of the ledger lines a note on `row` stands on or beyond, from
// the staff out (first..last, every other row); first > last for none.
struct LedgerRows {
  int first = 0, last = -1;
};
LedgerRows LedgerRowsOf(int32_t row);

