// What the two score compilers do at the arc marks of a cell: the labels
// "~圆滑头", "~延音头", "~连音头" and their end labels anywhere in a cell's text
// open and close slurs, ties and tuplets in the compiler's own state. A note
// whose text holds both a tie end and a tie start while its row is inside a
// tie is the middle of a chain of ties: the chain goes on through it and
// sounds as one note.
#pragma once

#include "playback/compile_state.h"

// Hooks of the playback compiler, before and after it times a note, and for
// every arc start (30) and end (31) cell of a column it scans.
void CompileArcStart(int column, int row, int line);
void CompileArcEnd(int column, int row, int line);
// The same hooks of the MIDI-file compiler.
void CompileArcStartMidi(int column, int row, int line);
void CompileArcEndMidi(int column, int row, int line);
// The hooks on a given compiler.
void CompileArcStartIn(ScoreCompiler& c, int column, int row, int line);
void CompileArcEndIn(ScoreCompiler& c, int column, int row, int line);
// Ends the tie of the row: the first note of the tie gets its sums (the
// export's first note keeps its own SoundLength). Also the tie-end step of
// the older tie-end mark (33).
void CloseTie(ScoreCompiler& c, int row);
