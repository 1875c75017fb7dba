// State of the two score compilers that the arc hooks write: the open slur
// and tuplet flags, the tuplet's note count, and for every grid row the tie
// flag and the record of the tie's first note.
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

// The first note of a tie and the sums of its tied notes.
struct TieRecord {
  int32_t Column = 0;
  int32_t Row = 0;
  int32_t Line = 0;
  int32_t DurationSum = 0;
  int32_t Spare = 0;
  int32_t SoundLengthSum = 0;
  int32_t Velocity = 0;  // the largest of the tied notes
};

// The clef offset of the line being compiled or entered (the clef code of
// its line-start cell minus 2); the numbered pitch routines add it.
extern int32_t ClefRowOffset;

// Playback compiler.
extern int32_t SlurFlag;
extern int32_t TupletFlag;
extern int32_t TupletNumber;
extern VbArray<int32_t, -5, 57> TieFlags;      // by grid row
extern VbArray<TieRecord, -5, 57> TieRecords;  // by grid row

// MIDI-file compiler.
extern int32_t MidiSlurFlag;
extern int32_t MidiTupletFlag;
extern int32_t MidiTupletNumber;
extern VbArray<int32_t, -5, 57> MidiTieFlags;
extern VbArray<TieRecord, -5, 57> MidiTieRecords;
