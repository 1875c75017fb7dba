// The score compiler: turns the grid into sounding values written back into
// the note cells (MidiKey, Duration, SoundLength, Velocity), the bar-check
// flags and repeat numbers of the bar-line cells, and every part's map of
// repeats, jumps and voltas in PartStateTable.
//
// Units of the compiled fields (see compile_state.h for the two instances):
//   field        playback compiler                 export compiler
//   MidiKey      MIDI key 0..127                   the same
//   Duration     ms to the part's next chord       thousandths of the written value
//   SoundLength  ms the note sounds                eighths that sound (8 = all)
//   Velocity     0..127, 0 on rests                the same (an accent is always 1.1)
// The first note of a tie holds the whole tie; its other notes hold 0 in the
// three timing fields.
//
// The walk of a line visits its columns left to right (a column whose kCountRow
// count is 0 is skipped) and each column's rows kTopPitchRow..kBarRow, acting on each cell
// by its code; a bar line in row kBarRow closes the bar (bar_structure.cpp).
#pragma once

#include <cstdint>

#include "playback/arc_compile.h"
#include "playback/compile_state.h"

// Compiles the whole score with the playback compiler.
void CompileScore();
// Compiles the whole score with the export compiler (tempo-free timing, no
// bar-check flags, no rests filled).
void CompileScoreForMidi();
void CompileScoreIn(ScoreCompiler& c);

// Compiles one line of one part (part 1..16).
void CompileStaffRow(int part, int line);
void CompileStaffRowForMidi(int part, int line);
void CompileStaffRowIn(ScoreCompiler& c, int part, int line);

// The tuplet and arc marks of the column, at row 0 (starts) and row kBarRow
// (ends), for the walk's current cell.
void ScanColumnMarks(int column, int row, int line);
void ScanColumnMarksMidi(int column, int row, int line);
void ScanColumnMarksIn(ScoreCompiler& c, int column, int row, int line);

// Pitch of a numbered-notation digit.
void ComputeDegreePitch(int part, int column, int row, int line);
void ComputeDegreePitchMidi(int part, int column, int row, int line);
void ComputeDegreePitchIn(ScoreCompiler& c, int part, int column, int row, int line);

// Pitch of a staff note.
void ComputeStaffPitch(int part, int column, int row, int line);
void ComputeStaffPitchMidi(int part, int column, int row, int line);
void ComputeStaffPitchIn(ScoreCompiler& c, int part, int column, int row, int line);

// Timing of a numbered-notation digit and of a staff note: one set of rules,
// in milliseconds for playback and in tempo-free units for export.
void ComputeDegreeTiming(int part, int column, int row, int line);
void ComputeDegreeTimingMidi(int part, int column, int row, int line);
void ComputeStaffTiming(int part, int column, int row, int line);
void ComputeStaffTimingMidi(int part, int column, int row, int line);
void ComputeNoteTimingIn(ScoreCompiler& c, bool staffNote, int part, int column, int row, int line);

// NoteBeats of cell B divided by NoteBeats of cell A (never 0).
double NoteLengthRatio(int columnA, int rowA, int lineA, int columnB, int rowB, int lineB);

// Steps of the line walk for the bar-line kinds of row kBarRow (4, 241..251, 253),
// the volta marks (34, 35) and the bar-repeat sign (96); the bar check, which
// the walk also runs after each staff note while printing.
void BarLineStep(ScoreCompiler& c, int part, int column, int row, int line);
void VoltaStartStep(ScoreCompiler& c, int part, int column, int row, int line);
void VoltaEndStep(ScoreCompiler& c, int part, int column, int row, int line);
void BarRepeatStep(ScoreCompiler& c, int part, int column, int row, int line);
void BarCheck(ScoreCompiler& c, int column, int row, int line);
// The reset at the top of the walk when a bar line asked for the pickup
// restart (Sz(kPickupPass) = 2).
void PickupRestart(ScoreCompiler& c);

// True for the codes the compiler pitches and times: the numbered digits
// -6, -5, -3, -2, -1, 1, 2, 3, 20 and the staff note 5.
bool IsCompiledNoteCode(int code);
bool IsDegreeCode(int code);
