// What the verses of a line clear: the floor the page pass hangs a line's
// lyrics from, worked out with the lyrics' drawing (redraw_score.cpp) and
// kept by a partial redraw's plan for the lines the window shows.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// What the verses of a line clear, column by column (FirstNoteColumn ..
// ColumnsPerRow): the lowest ink of each column's notes (NotesBottom of the
// column alone, with the accidentals and dots of its staff notes), and the
// ink of the marks that stand below the staff's middle line, each at its
// place. Kept for each line the window shows, so
// that a redraw of a few columns walks only those anew.
struct VerseFloor {
  int32_t first = 0;          // the column of notes[0]
  int32_t shown = 0;          // the display position it was reckoned on
  double staffBottom = 0;     // and that position's bottom staff line
  bool onStaff = true;        // the notes on their staff, not numbered off it
  std::vector<double> notes;  // far above the page for a column without notes
  struct Mark {
    int32_t column;
    double top, bottom;
    double left, right;  // across from the column's x
  };
  std::vector<Mark> marks;
  // What stands at a height of its own below the staff's middle line:
  // octave signs with their ink (top, bottom), and free texts, the signs
  // and ends of octave lines below the notes and of hairpins, whose ink the
  // floor reckons as it settles (a text's where it stands clear of the
  // notes).
  struct Placed {
    int32_t column, row, code;
    double top, bottom;
  };
  std::vector<Placed> placed;
  std::optional<double> top;  // the lowest top a verse may have (SettleVerseFloor)
  // The revision of the line's cells (ScoreGrid::LineRevision) that the
  // floor was walked over, or 0: while it stands, nothing of it needs a walk.
  uint64_t cells = 0;
  // And the page's settings and measures it was walked under
  // (ReachInputsOf), where the cells' revision is kept.
  uint64_t inputs = 0;
};

// True when the floor was walked (for a line with lyrics) over the line's
// columns on the display position as it stands now.
bool FloorHolds(const VerseFloor& f, int32_t shown);
// The same for a floor walked over the line's columns, settled or not.
bool WalkedFloorHolds(const VerseFloor& f, int32_t shown);

// Walks columns from..to of the line anew, in one visit of their cells; a
// column without a count holds nothing.
void WalkVerseFloor(VerseFloor& f, int32_t line, int32_t from, int32_t to);

// Settles the lowest top a verse of the line may have (`top`) from what the
// floor's columns hold; nothing for a line without lyrics.
void SettleVerseFloor(VerseFloor& f, int32_t line);

// The floor of the whole line, walked and settled.
VerseFloor WholeVerseFloor(int32_t line, int32_t shown);

// The lowest top (twips) a verse of the line may have, or nothing for a
// line without lyrics.
std::optional<double> VersesClearTop(int32_t line, int32_t shown);
