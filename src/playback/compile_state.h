// The score compilers' state.
//
// There is one compiler implementation and two instances of it: the playback
// compiler (PlaybackCompiler, in CompileMode::Playback) that CompileScore
// runs before the score is played, checked, filled with rests or printed, and
// the export compiler (ExportCompiler, in CompileMode::Export) that the MIDI
// file export runs. Each instance owns a full CompilerState; the two share
// only what lives in the grid, in Sz (AccentFactor Sz(kAccentFactor),
// OctaveMarkShift Sz(kOctaveMarkShift), the pickup state Sz(kPickupPass) and
// Sz(kPickupShortfall), the jump counts Sz(kStartReturns..kDaCapoJumps)),
// PartStateTable and ClefOffset.
//
// Every routine of the compiler has a form that takes the instance it works
// on (…In(ScoreCompiler&, …)) and branches on its Mode wherever the export
// rules differ from the playback rules; the named routines of the two
// compilers (CompileStaffRow / its export twin, ComputeStaffTiming /
// ComputeStaffTimingMidi, and so on) are one-line entries that pass
// PlaybackCompiler or ExportCompiler. The export compiler's driver and line
// walk are built the same way: an entry that calls CompileScoreIn /
// CompileStaffRowIn with ExportCompiler, and `if (c.Mode ==
// CompileMode::Export)` branches inside those routines for the places where
// the export walk differs. No routine is written twice.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "platform/vb_array.h"

enum class CompileMode { Playback, Export };

// The first note of a tie and the sums of its tied notes. The sums are
// 32-bit: a tie of several long notes at a slow tempo lasts far longer than
// a 16-bit field holds.
struct TieRecord {
  int32_t StartColumn = 0;
  int32_t StartRow = 0;
  int32_t StartLine = 0;
  int32_t DurationSum = 0;
  int32_t SoundLengthSum = 0;  // playback only
  int32_t MaxVelocity = 0;     // the largest velocity of the tied notes
};

// One flag per grid row.
using RowFlags = VbArray<int32_t, -5, 57>;

struct CompilerState {
  Single BeatPosition = 0;  // beats into the bar (wrapped at Sz(kMetreNumerator))
  // The beats counted since the bar line, never wrapped: a bar of twice the
  // metre counts twice its beats. The bar check reads it.
  Single UnwrappedBeatPosition = 0;
  Single NoteUnit = 0;               // latest note value as a fraction denominator
  int32_t ChordColumn = 0, ChordLine = 0;
  Single ChordStartBeat = 0, ChordStartUnwrapped = 0;
  // The unwrapped count when the walk of the current line began, and the
  // beats a short first bar lacks (0 for a full, long or empty one): the
  // pickup restart walks the line again from that count plus the shortfall,
  // so an upbeat counts as a whole bar and nothing else does.
  Single LineStartUnwrapped = 0, UpbeatShortfall = 0;
  int32_t TupletActive = 0, TupletNumber = 0, SlurActive = 0;
  RowFlags TieStates;  // 0 none, 1 a tie starts at the next note, 2 inside a tie
  VbArray<TieRecord, -5, 57> TieRecords;
  int32_t FermataPending = 0, TenutoPending = 0, StaccatoPending = 0;
  int32_t OctaveBase = 0, OctaveLineShift = 0, SavedOctaveBase = 0;
  // Key accidentals (signs in the clef zone), by row.
  RowFlags KeySharps, KeyDoubleSharps, KeyFlats, KeyDoubleFlats;
  // Bar accidentals, by row, until the bar line.
  RowFlags BarSharps, BarDoubleSharps, BarFlats, BarDoubleFlats, BarNaturals;
  // 0 while no staff voice is chosen in the bar, else the voice + 1.
  int32_t VoiceSelection = 0;
  // Counters (0..11) per part (0..16): 1 repeat starts, 2 repeat ends,
  // 9 volta starts, 10 volta ends.
  std::array<std::array<int32_t, 17>, 12> PartStateCounters{};
  // Unshifted keys of numbered notes written after an accidental sign, by
  // row; a later note of the same key in the row and bar takes the same
  // accidental.
  RowFlags SharpPitches, KeyFlatPitches, FlatPitches, NaturalPitches;
  // Column and line of the note timed last on each row in this compile
  // (column 0: none); a dot acts only on a note timed in this compile.
  RowFlags TimedColumn, TimedLine;
  // Set by a bar line that asks for the pickup restart; the walk of the line
  // is then abandoned and begun again.
  bool RestartRequested = false;
  // The row pitches of the clef, key and base octave met last, with and
  // without the key signature (a cache of BuildRowPitchTable for the staff
  // notes of a line).
  RowPitchTable RowPitches, PlainRowPitches;
  int32_t RowPitchClef = -1, RowPitchKey = 0;
  Single RowPitchOctave = 0;
  bool RowPitchesValid = false;
};

struct ScoreCompiler {
  CompileMode Mode;
  CompilerState State;
};

extern ScoreCompiler PlaybackCompiler;
extern ScoreCompiler ExportCompiler;

// The clef code of the current line-start cell minus 2; shared by both
// compilers. Only a digit without a degree (the row fallback) reads it.
extern int32_t ClefOffset;
// The tonic of the current line-start cell's key signature (DegreeTonic),
// the do of the line's numbered digits; shared by both compilers.
extern int32_t LineTonic;
// 1 only while the rest-filling command compiles the score and redraws it:
// the bar check then writes a whole rest into every empty bar.
extern int32_t FillRestsFlag;

// Named indices of the values in Sz that the compilers read and keep.
inline constexpr int kOctaveMarkShift = 408;
inline constexpr int kPickupPass = 453;       // 1 before a part's first pickup end, 2 while its line restarts, then 0
inline constexpr int kPickupShortfall = 454;  // beats that the pickup bar lacks
inline constexpr int kStartReturns = 1226;    // returns to the start of the score taken during a run
inline constexpr int kDalSegnoJumps = 1227;   // D.S. jumps taken during a run
inline constexpr int kDaCapoJumps = 1228;     // D.C. jumps taken during a run

// The values a compile run under PrintCompileFlag leaves in Sz: those of the
// change mark it applied last (metre, tempo, octave, and each voice's
// program, beat strength, playing style and volume; such a compile leaves
// the drum flags alone) and its shared counters above. A print run compiles
// once and gives every page these values back, as a compile of the page's
// own would leave them.
struct CompiledSettings {
  std::vector<std::pair<int, Single>> Values;  // (index, value)
};
CompiledSettings KeepCompiledSettings();
void RestoreCompiledSettings(const CompiledSettings& kept);

// Clears the key accidental tables on rows 0..39.
void ClearKeyAccidentals();
void ClearKeyAccidentalsIn(ScoreCompiler& c);
// Clears the five bar accidental tables on rows -3..44, and the remembered
// numbered pitches with them, so that a bar never inherits an accidental
// from an earlier bar or an earlier compile.
void ClearMeasureAccidentals();
void ClearMeasureAccidentalsIn(ScoreCompiler& c);
// Clears the five bar accidental tables on one row (-3..44).
void ClearMeasureAccidentalsAt(int row);
// The same two on the export compiler's tables.
void ClearMeasureAccidentalsMidi();
void ClearMeasureAccidentalsAtMidi(int row);
void ClearMeasureAccidentalsAtIn(ScoreCompiler& c, int row);

// Rounds to the nearest whole number, halves to even, and holds the result
// within the range of the field it is stored in.
uint8_t ToByte(double v);
int32_t ToInt32(double v);
