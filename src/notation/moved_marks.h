// Where the page pass puts the marks of a line, worked out from the cells
// as the drawing puts them (drawing/mark_clearance.h), for what is laid out
// around the marks before or without drawing them: the room between lines,
// the volta brackets and octave lines over or under the notes, the verses.
// The hairpins of a line are drawn before its marks, and a mark that would
// meet one moves on past it, as past a mark drawn before it.
#pragma once

#include <QRectF>
#include <cstdint>
#include <vector>

// The rectangle (twips) the two strokes of a hairpin cover, drawn from the
// start cell (startColumn, startRow) to the end cell (column, row) of the
// line, whose end's code is 37 (an opening wedge) or 39 (a closing one), on
// the display position, moved off the arcs (HairpinLift); empty for one
// that draws nothing.
QRectF HairpinInk(int32_t startColumn, int32_t startRow, int32_t column, int32_t row, int32_t code, int32_t line,
                  int32_t position);

// The same where its rows put it, before HairpinLift moves it away from the
// staff's middle.
QRectF HairpinInkAtItsRows(int32_t startColumn, int32_t startRow, int32_t column, int32_t row, int32_t code,
                           int32_t line, int32_t position);

// How far (twips, down positive) the hairpin stands from where its rows put
// it: one under the staff's middle under the slurs under the notes of the
// columns it spans, one over it over the slurs and tuplet arcs over them.
double HairpinLift(int32_t startColumn, int32_t startRow, int32_t column, int32_t row, int32_t code, int32_t line,
                   int32_t position);

// Pairs the hairpin cells of a line (codes 36..39), met in the order the
// pass meets them (column by column, row by row), as the pass pairs them:
// an end with the last start of its kind before it on the line.
class HairpinPairing {
 public:
  // Takes a cell; false for a cell of another code.
  bool Take(int32_t column, int32_t row, int32_t code, int32_t line, int32_t position);
  // The ink of each hairpin closed so far.
  const std::vector<QRectF>& Inks() const { return inks_; }

 private:
  struct Open {
    int32_t column = 0, row = 0;
  };
  Open open_[2];  // the last start of an opening wedge, of a closing one
  std::vector<QRectF> inks_;
};

// The ink (twips) of the mark a cell of `code` draws with its point at
// (x, y), before anything moves it: the articulations drawn as marks and
// the palette's symbols; empty for a cell of any other code, and for one
// that draws nothing there.
QRectF MarkInkAt(int32_t code, double x, double y);

// A mark of a line where the pass draws it.
struct MarkAsMoved {
  int32_t column = 0, row = 0;
  bool up = false;  // it moves up off its notes (stands over them)
  QRectF ink;       // twips, across at XFromColumn(column, position)
};

// The palette symbols and articulation marks of the drawn columns of the
// line up to `lastMarkColumn`, in the order the pass draws them, each at its
// place or moved as the drawing moves it: past the notes of the columns
// under it (their signs and dots too), past the hairpins of the line and the
// marks drawn before it that it meets, and off a staff line it would stand
// on; and the ink of all the line's hairpins. Measured on the display
// position. `drawnBefore` is more ink the pass draws before the marks, that
// they move past as past a hairpin (the room between lines gives the line's
// free texts, drawn with the notes). Every routine that lays something out around the marks takes
// them from here: the room between lines, the volta brackets and the octave
// lines.
struct LineMarksAsMoved {
  std::vector<MarkAsMoved> marks;
  std::vector<QRectF> hairpins;
};
LineMarksAsMoved MarksOfLineAsMoved(int32_t line, int32_t position, int32_t lastMarkColumn = INT32_MAX,
                                    const std::vector<QRectF>& drawnBefore = {});
