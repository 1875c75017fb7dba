// The measures of an imported track: which tick lengths are note values, how
// a length is quantised and written (value code and dots), where the bar
// lines fall, which notes of a beat are beamed together, and where a part's
// running column position lies in the grid.
//
// d is MidiDivision (ticks per quarter), n is ImportNumerator (beats per bar,
// 2, 3 or 4) and B = n x d the bar. Fractions of d are compared exactly as
// real numbers (with d = 100, d/8 is 12.5 and no length equals it).
#pragma once

#include <cstdint>

// The length itself when it is one of d/8, 3d/16, d/4, 3d/8, d/2, 3d/4, d,
// 3d/2, 2d, (n-1)d and nd; else 0.
int32_t ExactNoteLength(int64_t x);
// The shortest of those lengths (in whole ticks) that is x or longer; 0
// when none is.
int64_t NoteValueFrom(int64_t x);
// x minus the longest note length it reaches; p is where the node of length
// x ends, from the bar's first node. Between d/8 and d/4 a length is raised
// to a sixteenth (negative answer) unless it ends 7d/2 or later in the bar.
int64_t LengthExcess(int64_t x, int64_t p);
// The grid's note value code of a length: 192, 96, 48, 24, 12, 6 or 3 (a
// length not listed is a whole note).
int NoteValueOfLength(int64_t x);
// Dots of a length: 0, 1 or 2.
int DotsOfLength(int64_t x);

// Sets 后小节线 on every node of the track whose end falls on a bar line.
void MarkBarLines(int track);
// Sets 组合 1, 3 and 2 on the first, inner and last nodes of each beat whose
// nodes are untied, begin with a note and fill the beat exactly.
void MarkBeatGroups(int track);

// Line of part at a running column position: the part's staff in the system
// the position has reached.
int32_t ImportLine(int64_t position, int part);
// Column of a running column position.
int32_t ImportColumn(int64_t position);
// The columns a part's line k (0, 1, 2, ... within the part) holds, and the
// running position of its first column.
int64_t ImportLineCapacity(int64_t line);
int64_t ImportLineStart(int64_t line);
// The empty columns before the first column of a part's line k, after the
// clef, key and (on the first line) the time signature.
int32_t ImportLineStartRoom(int64_t line);
