// The accidentals of a chord and the room they take: the signs of the staff
// notes of one column stand in columns side by side before the heads, each
// sign as near the heads as it can stand without meeting a sign above it
// (the highest note's sign nearest), and the chord moves right as far as
// its signs, and its heads set aside left for a second, need to keep clear
// of the chord before it (its notes and signs).
#pragma once

#include <QRectF>
#include <cstdint>
#include <utility>
#include <vector>

struct ScoreCell;

// The farthest (twips) what a chord of staff notes draws right of its
// column's x stands from it: a chord moves right for its signs no farther
// than keeps its heads, flags, dots and ledger lines within it (and at
// least six rows, which the dots of a dotted flagged chord allow).
inline constexpr double kChordInkReachRight = 750;

// How far (twips) the staff notes of the column stand right of the column's
// x on the pass surface, so that their accidentals and heads meet nothing
// of the chord before them (its heads, flags, dots, stems, ledger lines and
// signs), nothing of theirs meets the bar line before them, and they stand
// right of the heads of a chord before them that moved past the room they
// leave it (for its signs, or for the bar line before it); 0 for a column
// whose signs and heads have the room.
double ChordShiftX(int32_t column, int32_t line, int32_t position);

// How far (twips) the bar line of the column stands right of the column's
// x, on every staff of the line's system alike: as far as the heads, stems,
// flags, dots and ledger lines of the chords before it on any of those
// staves need to keep clear of it where it runs, and as far as a bar line
// before it that moved on, with nothing but empty columns between them,
// needs to keep a gap clear of it (at most half a column, or on into empty
// columns after it); left of it (negative) where a chord right
// after it has not the room its signs need before what follows it, or the
// sign of a digit of numbered notation right after it would meet it, and the
// columns before the bar line are empty or hold bar lines alone, which move
// left with it as far as they may; and left as far as bar lines standing
// alone right after it, with nothing but empty columns between, moved left
// need; 0 for a column without a bar line. Worked out once for each bar line and
// kept until a cell of its system's lines, or what its columns are laid out
// by, changes.
double BarShiftX(int32_t column, int32_t line, int32_t position);
// The farthest (twips) BarShiftX moves a bar line either way: into the
// empty columns after it or two columns left, each on whole pixels. A bar
// line whose ink, moved that far either way, misses what a pass renews
// draws nothing there, wherever it moves.
double MostBarMove();

// True when a bar line of a shown line near the column (as far as a chord
// looks for its neighbours) now moves otherwise than the window last drew
// it: an edit there moved it, and the chords after it may have moved with
// it. Asked while the window's pass keeps the shifts; where no cell was
// written since the window drew its page, false at once.
bool BarShiftsMovedNear(int32_t column, int32_t first, int32_t count);
// What the window's pass drew the bar lines of its systems with becomes
// what the window shows: for the whole page, or added to what it showed.
// Asked before the pass ends.
void KeepBarShiftsAsDrawn(bool whole);

// True where the staff notes of the column on rows `row` - 1 and `row`, a
// second, set one head aside left of their stem (the stem pointing down),
// where it reaches back towards what stands before the chord: the note of
// `row` at `size`, the one above it at `sizeAbove` (a small note sets no
// head aside).
bool SecondSetAsideLeft(int32_t column, int32_t row, int32_t line, double size = 1.0, double sizeAbove = 1.0);

// A chord of a shown line that now stands otherwise than the window last
// drew it: its shown position and column.
struct MovedChord {
  int32_t shown = 0, column = 0;
};
// The chords of the shown lines that an edit near the column moved: on each
// line written since the window drew its page, every chord whose move
// differs from the one the window drew it with, as far as the chords that
// look at one another reach from the column (and on past each chord that
// moved, which the chords after it look at), and further back every chord
// drawn moved (the room a bar line left it may have changed). Nothing when
// no cell was written since. False in `known` where the window's drawing
// of a line written is not known (then every chord may have moved). Asked
// while the window's pass keeps the shifts; what it finds becomes what the
// window shows when the pass ends (KeepChordShiftsAsDrawn).
struct ChordsMoved {
  bool known = true;
  std::vector<MovedChord> chords;
};
ChordsMoved ChordsMovedNear(int32_t column, int32_t first, int32_t count);
// What the window's pass drew its chords with becomes what the window
// shows: every chord of the page for a whole pass, the chords a partial
// pass found moved (ChordsMovedNear) for one. Asked at the end of the pass.
void KeepChordShiftsAsDrawn(bool whole, int32_t first, int32_t count);

// The number of the page pass alive now (each pass, and the pass resumed
// after one within it, has its own), 0 while none is.
uint64_t ChordShiftsPass();

// While one is alive (the page pass holds one), each chord's shift is worked
// out once, when first asked, and kept for the rest of the pass: a pass
// changes no sign and no head, and draws a chord only after the chord before
// it, whose stems it may set. A chord without signs, without a head set
// aside left of its stem, not right after a bar line nor after dots that
// stand far right, and that no chord before it on its line moved right
// (which pushes it on as far as it must) is not worked out at all. A pass
// within a pass (a page drawn
// while the window's is) starts afresh.
class ChordShiftsKept {
 public:
  ChordShiftsKept();
  ~ChordShiftsKept();
  ChordShiftsKept(const ChordShiftsKept&) = delete;
  ChordShiftsKept& operator=(const ChordShiftsKept&) = delete;
};

// Outside a pass, while one is alive, each chord's shift is worked out once,
// when first asked, and kept until the outermost one ends: a measure of
// whole lines (their room on the page) asks every chord of a line, and each
// chord asks the chords before it, which may push it on. Nothing may write
// a cell while one is alive.
class ChordShiftsAskedTogether {
 public:
  ChordShiftsAskedTogether();
  ~ChordShiftsAskedTogether();
  ChordShiftsAskedTogether(const ChordShiftsAskedTogether&) = delete;
  ChordShiftsAskedTogether& operator=(const ChordShiftsAskedTogether&) = delete;
};

// The x (twips) of the anchor of the accidental of the staff note in the
// cell on the pass surface, the chord's move included; the glyph of the
// sign is drawn centred there. Only for a cell with an accidental.
double ChordAccidentalX(int32_t column, int32_t row, int32_t line, int32_t position);

// The lowest ink (twips) of the accidentals and dots of the staff notes of
// columns first..last of the line (those the pass draws), at the size the
// window draws the signs, which the page's smaller signs stay within; far
// above the page for none.
double SignsAndDotsBottom(int32_t first, int32_t last, int32_t line, int32_t position);
// The highest ink of the same; far below the page for none.
double SignsAndDotsTop(int32_t first, int32_t last, int32_t line, int32_t position);
// The leftmost ink (twips) of the accidentals of the column's staff notes,
// where the pass draws them (the chord's move included): signs standing in
// several columns before the heads reach back under what stands before the
// chord. Far right of the page for none.
double SignsLeft(int32_t column, int32_t line, int32_t position);
// The farthest (twips) the accidentals of a chord reach left of its
// column's x, its move for them included.
double SignsReachBack();
// The top and bottom (twips) of the accidentals of the chords after column
// `last` of the line whose ink reaches back left of x `right`, where the
// pass draws them: a chord's signs stand in as many columns before its
// heads as its notes need, and may reach under what stands several columns
// before it. Far below and above the page for none.
std::pair<double, double> SignsReachingBack(int32_t last, double right, int32_t line, int32_t position);
// The columns (first, last) whose notes a mark of `column` of the line may
// have to clear, its ink reaching from `left` to `right` across from the
// column's x (the mark goes with its chord where the chord's signs move it
// right): the columns beside its own, every column whose notes' ink (a
// head moved aside for a second, its ledger line, its flags, its dots, the
// chord moved for its signs) can stand within the clearance of the mark's
// ink, and every column further on whose accidentals reach back under it. A wide symbol of the palette spans
// several.
std::pair<int32_t, int32_t> ColumnsUnderMark(int32_t column, double left, double right, int32_t line,
                                             int32_t position);
// The top and bottom of the ink of the accidental and dots of the staff note
// in the cell (column, row, line) whose row lies at y, as SignsAndDotsTop
// and SignsAndDotsBottom take them; far below and above the page for none.
std::pair<double, double> SignAndDotsOfNote(const ScoreCell& cell, int32_t column, int32_t row, int32_t line,
                                            double y);
// Whether the note in the cell has an accidental or dots at all: most have
// neither, and need not be measured.
bool HasSignOrDots(const ScoreCell& cell);

// The ink of the accidental and of the dots of the staff note in the cell,
// where the pass draws them with the note at y: the sign at the size it is
// placed by, which the page's smaller sign stays within. Empty for a note
// with neither.
std::vector<QRectF> SignAndDotsInk(int32_t column, int32_t row, int32_t line, int32_t position, double y);

// What the staff notes of a column draw at and left of their place, where
// what stands before them on their line could meet it: each note's head (or
// rest, at its column), moved aside for a second; the stem of a note whose
// stem points down, which stands on its head's left edge; and each
// accidental in its column of the chord's signs. Across, relative to the
// column's x before the chord moves for its signs; down, at the rows' y on
// the shown position. Notes shown on another line are left out.
struct ChordInk {
  int32_t row = 0;
  bool rest = false;
  QRectF ink;
};
std::vector<ChordInk> ChordInkAtItsPlace(int32_t column, int32_t line, int32_t position);
