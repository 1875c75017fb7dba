// Small routines on the cells of the score grid: code tests, clearing and
// copying cells, the note value of a chord column, beats of a note value, and
// the creation and growth of the grid itself.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "model/score_grid.h"

// 1 for the bar-line codes 4, 241..251 and 253 (not 252, the system-start bar).
int IsBarLineCode(int code);
// True for a staff note (code 5).
bool IsNoteCode(int code);
// 1 for the octave marks of a numbered chord (58..63).
int IsOctaveDotCode(int code);
// 1 for the duration marks of a numbered chord (64..69).
int IsDurationMarkCode(int code);
// The note-value code of the length a digit's duration mark shows: one to
// three underlines an eighth to a thirty-second, one to three extension
// dashes a half, three quarters and a whole; no mark a quarter.
int DurationMarkValueCode(int markCode);

// True when a pitch row (-3..44) of the column holds a note-like code
// (-1, 1, 2, 3 or 5).
bool ColumnHasNote(int column, int line);
// True when the line holds something a page shows: a lyric text or a cell
// other than the line-start cell (code 19 in row 5 of FirstColumn) and the
// system-start bar (code 252 in row kBarRow of FirstColumn - 1), which every
// drawn line is given, and the plain bar lines (code 4 in row kBarRow) that every
// line of a new score is given.
bool LineHoldsContent(int line);
// Note-like cells in rows -3..44 of the column with exactly this melody number.
int CountMelodyNotes(int column, int line, int melody);
// Gives every note of the melody in the column the note-value code and dots,
// saving each changed cell for undo first. The row is not used.
void SetColumnNoteValue(int column, int row, int line, int melody, int valueCode, int dots);

// Copies the eleven edited fields between two records that carry them under
// their names (grid cells, copied block cells, undo records;
// ForEachEditedField names them).
template <class To, class From>
void CopyEditedFields(To& to, const From& from) {
  ForEachEditedField(to, from, [](auto& t, const auto& f) { t = f; });
}
// The eleven edited fields of `from` go to `to` (its text handed over, not
// copied), and `from` is left with them empty.
inline void MoveEditedFields(ScoreCell& to, ScoreCell& from) {
  ForEachEditedField(to, from, [](auto& t, auto& f) {
    t = std::move(f);
    f = std::remove_reference_t<decltype(f)>{};
  });
}
// True when two such records hold the same eleven edited fields.
template <class A, class B>
bool SameEditedFields(const A& a, const B& b) {
  bool same = true;
  ForEachEditedField(a, b, [&same](const auto& x, const auto& y) { same = same && x == y; });
  return same;
}

// Empties the edited fields of a cell; compiled values and the column's
// kCountRow count stay as they are.
void ClearCell(int column, int row, int line);
// Lowers the column's kCountRow count by one for a symbol taken out of it,
// but never below the symbols the column still holds (rows kFirstRow to
// kBarRow, counted as a score opened from its file counts them): the
// counts of entry are not exact (a digit's octave dot or duration line is
// not counted apart from its digit), and a column whose count reaches 0 is
// passed over as empty though it still holds a digit.
void LowerColumnCount(int column, int line);
// Copies the symbol fields of the source cell onto the target cell; the
// target keeps its yingl, its stem flip and all other fields.
void CopyCellTo(int targetColumn, int targetRow, int targetLine, int sourceColumn, int sourceRow,
                int sourceLine);
// Beats of the cell's note value (dots not counted).
Single NoteBeats(int column, int row, int line);
// The same length for a note-value code itself.
Single NoteValueBeats(int code);
// The notes of a tuplet of `count` notes last num / den of their written
// values (three in the time of two, and so on); false for a count outside
// 2..7, whose notes keep their values.
bool TupletRatio(int count, int& num, int& den);

// 1 while GrowScoreLines changes the scroll bar's maximum; the scroll bar's
// change handler does nothing while it is set.
extern int32_t GridGrowing;

// The grid as start-up creates it: columns 0..59, lines -15..33, empty.
void CreateScoreGrid();
// The grid as a new score recreates it: lines -15..32, empty.
void RecreateScoreGrid();
// Makes n the last line in use: Sz(kLastLineIndex) := n, scroll maximum n - 1,
// grid lines -15..n + 16 keeping every cell. A last line beyond kMaxLastLine
// (or below 0) is refused and nothing changes; the result tells whether it was
// done.
bool GrowScoreLines(Single n);
// The lines a score grows into (first..last, after its old last line) take
// the clef and key signature of the line before them in their part: the
// line-start cell of each becomes that of the nearest line a system or more
// above it that has one (counted once in its column). Lines with no such
// line above them are left as they are. Every command that adds lines at the
// end of the score calls it for them (GrowScoreLines itself does not: a
// conversion that lays the lines out anew gives them their own starts); an
// edit passes forUndo, so that its undo takes the cells back with the lines.
void CarryLineStarts(int32_t first, int32_t last, bool forUndo = false);
