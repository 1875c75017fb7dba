// What the two score compilers do at the arc marks of a cell: open and close
// slurs, ties and tuplets in their own compile state.
#pragma once

// Hooks of the playback compiler, before and after it times a note, and for
// every arc start (30) and end (31) cell of a column it scans.
void CompileArcStart(int column, int row, int line);
void CompileArcEnd(int column, int row, int line);
// The same hooks of the MIDI-file compiler.
void CompileArcStartMidi(int column, int row, int line);
void CompileArcEndMidi(int column, int row, int line);
