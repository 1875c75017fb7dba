// The tools that change or remove what the grid holds, or write one symbol
// on every line of a system: accidentals, the augmentation dot, bar lines,
// repeat signs and volta marks, and the delete tool.
#pragma once

#include <cstdint>

// Accidental values: 1 sharp, -1 flat, -2 double flat, 2 double sharp, 3 natural.
// Gives the staff note in the cell, or else the one to its right, the
// accidental; redraws.
void SetAccidental(int32_t column, int32_t row, int32_t line, int32_t value);
// The dot tool: the note in the column before, in the cell, or two columns
// before gets one dot more (two dots go back to one); the bar is checked.
void ChangeNoteValue(int32_t column, int32_t row, int32_t line);
// Writes the code on every line of the line's system: volta marks (34, 35) at
// the row, bar-line and repeat kinds in row kBarRow. A volta's mark goes
// into the other lines only where their cell holds nothing else. The caller
// redraws.
void PlaceBarLineInSystem(int32_t code, int32_t column, int32_t row, int32_t line);
// A volta bracket ended from startColumn to endColumn at the row, its marks
// clicked on `line` and `otherLine` of one system: each other line of the
// system that holds only one of the two marks (the other's cell held
// something else) keeps neither.
void MatchVoltaCopies(int32_t startColumn, int32_t endColumn, int32_t row, int32_t line, int32_t otherLine);
// The delete tool: clears what lies at the cell (in a bar-line column the
// bar line of the whole system when nothing else is there), or the dot or
// accidental of the note beside it. Always 1.
int32_t DeleteAtCell(int32_t column, int32_t row, int32_t line);

// Shown when the delete tool finds nothing outside the staff rows.
inline constexpr const char* kNothingToDelete =
    "如果有些符号无法删除，可能是行距过小发生交错，请将行距拉大后删除。详情请见说明书";
