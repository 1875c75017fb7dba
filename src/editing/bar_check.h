// Bar check and automatic grouping: after a note is entered the bar that holds
// it is regrouped beat by beat into beamed groups, and the summed note values
// of melody 0 and the numbered digits are compared with the metre, one note a
// column (a chord by its highest note). The notes of a tuplet count
// together, at the tuplet's share of their values (three eighths of a
// triplet make one quarter's beat).
#pragma once

#include <cstdint>
#include <string>

// Stem direction of the entered column, regrouping of its bar, bar verdict in
// status panel 1.
void AutoCheckBar(int32_t column, int32_t row, int32_t line);
// Regroups the bar around the column beat by beat, as the check does, after
// each of its staff notes is saved into the current undo step; no verdict.
void RegroupBar(int32_t column, int32_t row, int32_t line);
// Sets the beam-group mark of every staff note of the bar around the column to 0.
void ClearGroupMarks(int32_t column, int32_t row, int32_t line);
// Marks the notes of the melody number inside the group span
// Sz(kBeamGroupStartColumn..kBeamGroupEndLine) as one beamed group and sets
// their stems. A rest inside the span ends the marking with the failure box;
// while quietOnRest is set (the automatic check) it ends silently instead.
void AutoGroupDirection(int32_t melody, bool quietOnRest = false);
// First and last column of the bar around the column (the row is not used).
int32_t BarStart(int32_t column, int32_t row, int32_t line);
int32_t BarEnd(int32_t column, int32_t row, int32_t line);

// Value of the cell's note in whole notes (value code and dots).
float NoteWholeValue(int32_t column, int32_t row, int32_t line);

// The verdict on the bar that the last check reported, counted again on the
// grid as it is now (no beep, no regrouping), so that an undo, a deletion or
// a move that puts the bar right does not leave the old verdict standing;
// nullptr when no bar was reported or the bar holds no note of melody 0 and
// no digit now.
const char* CheckedBarVerdict();
// True for the three verdict texts below.
bool IsBarVerdict(const std::string& text);

// The texts of the bar verdict.
inline constexpr const char* kBarTooShort = "本小节时值还不够标准";
inline constexpr const char* kBarExact = "本小节时值已经标准";
inline constexpr const char* kBarTooLong = "本小节的时值可能超标,UNDO消除";
inline constexpr const char* kManualGroupFailed = "手动组合失败，按UNDO回复原状";

// Of the chord-column engraver: sets the stems of the column's ungrouped notes
// of the voice by the balance of rows above and below the middle line and
// returns the number of the voice's notes and rests.
int32_t ChooseStemDirection(int32_t column, int32_t line, int32_t voice);
