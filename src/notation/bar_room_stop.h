// What stands after a bar line and stops it moving on right: the bar line's
// ink meets only what stands where it runs (down its staff, and on between
// the staves it joins), so that a digit of numbered notation, a mark, an
// octave line, a hairpin or a free text over or under the staves lets it
// move on past its column, and a digit or mark where it runs holds it where
// the ink of that digit or mark begins.
#pragma once

#include <cstdint>

// True for the codes of the cells whose ink may let a bar line move on
// past their column or hold it where their ink begins: the digits of
// numbered notation, the marks of the articulation tools and the palettes,
// octave signs, hairpins, free texts and the symbol tool's signs.
constexpr bool MayLetBarLineOn(int code) {
  return code == -1 || (code >= 1 && code <= 3) || (code >= 36 && code <= 39) || code == 90 || code == 91 ||
         code == 100 || code == 103 || code == 105 || code == 127 || code == 129 || code == 141 || code >= 1000;
}

// Where the bar line of the column on the lines first..first+staves-1 of a
// system must stop, asked where the first column after it holding anything
// up to `last` holds a cell of such a code. `stop` is the
// first column after it that stops it as a whole column does (staff notes,
// bar lines, texts, voltas under the notes, a digit right after it, which
// moves on for it, an octave line or hairpin where the bar line runs, and
// anything else); last + 1 for none. `inkLeft` is the leftmost ink (twips,
// at the shown position) of the digits with their signs and underlines,
// and of the marks, in the columns before `stop` that stand where the bar
// line runs; 1e18 for none. Digits, marks, octave lines, hairpins and free
// texts (where nothing moves them) standing wholly over the highest staff's
// top line or under the lowest staff's bottom line of the bar lines, or
// between staves the bar lines do not join, are passed: a mark placed
// there, an octave line, a hairpin and a free text move only away from
// their staff.
struct BarStop {
  int32_t stop = 0;
  double inkLeft = 1e18;
};
BarStop WhatStopsBarLine(int32_t column, int32_t first, int32_t staves, int32_t last, int32_t position);

// True where what the cell in (column, row) of the line of that system
// draws stands wholly beyond where the bar lines of the system run, over
// the highest staff's top line or under the lowest staff's bottom line, or
// between staves they do not join, and moves only farther away: a mark
// placed over or under its staff, an octave line, a hairpin, a free text,
// the symbol tool's sign, which stays where it was put (or one that draws
// nothing). False for every other cell.
bool StandsBeyondBarLines(int32_t column, int32_t row, int32_t line, int code, int32_t first, int32_t staves,
                          int32_t position);
