// Numbered-notation chords: a column of one line holds up to five digits in
// the slot rows 23, 17, 11, 5 and -1 (filled from 23 up), each with its
// octave mark in the row above and its duration mark in the row below.
#pragma once

#include <cstdint>

// The slot rows from the top down.
inline constexpr int32_t kChordSlots[] = {-1, 5, 11, 17, 23};
inline bool IsChordSlot(int32_t row) {
  for (int32_t s : kChordSlots)
    if (s == row) return true;
  return false;
}

// Writes the digit of the current degree with the current octave and
// duration marks at a slot row, keeps the chord free of repeats and sorted,
// regroups the bar, sounds the digit and redraws. True when a pitched digit
// was written and sounded.
bool PlaceChordDigit(int32_t column, int32_t row, int32_t line);
// The semitones a degree bit (1 for degree 1 .. 64 for degree 7) adds to MIDI
// key 59, before the clef's and the octave's shifts; 0 for a rest (128) or no
// degree.
int DegreeSemitones(int32_t bit);
// The MIDI pitch of the digit in the cell with its octave mark; 0 for a rest
// or a cell without a degree.
int32_t SoundDigitWithOctave(int32_t column, int32_t row, int32_t line);
// Takes back an entry that repeats a digit of the chord; otherwise gives
// every digit the duration mark of the entered one and orders the chord from
// the highest note at the top to the lowest in row 23, without gaps.
void SortChordDigits(int32_t column, int32_t row, int32_t line);
