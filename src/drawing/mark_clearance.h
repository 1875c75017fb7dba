// Marks of the palettes and the articulation tools (dynamics, fermatas,
// articulations, text signs) stand clear of the notes: while a shown line is
// drawn, the drawings of heads, flags, stems, ledger lines, beams, signs and
// dots tell what they put where, the marks of the line wait until its notes
// are drawn, and a mark whose ink would meet any of that, or a mark drawn
// before it, moves away from its notes (up when it stands above them, down
// when below) just far enough to clear it. A mark in the clear stays where
// it was placed, but off the staff lines: never on a line.
#pragma once

#include <QRectF>
#include <cstdint>
#include <vector>

// How far (twips) the chord of a column stands right of the column's x on
// the pass surface (moved for its signs).
using ChordShiftOf = double (*)(int32_t column, int32_t line, int32_t position);

// Ink of a bar line that a mark keeps clear of (twips): its lines from
// their top to their bottom, or its repeat dots on the staff.
struct BarLineInk {
  double left = 0, right = 0, top = 0, bottom = 0;
};
// The bar lines a mark of the line at the shown position may meet.
using BarLinesOf = std::vector<BarLineInk> (*)(int32_t line, int32_t position);

// Opens the line's list of note ink and of marks waiting (the page pass, as
// it starts a shown line), and draws the waiting marks and closes it (as the
// line's columns are done). A mark goes with its column's chord where the
// chord stands moved by `chordShift`.
// A mark that would then meet a bar line of the line (`barLines`) moves
// along its row past it (AlongPastBarLines), and off its notes again there.
void BeginMarksOfLine();
void DrawMarksOfLine(ChordShiftOf chordShift, BarLinesOf barLines = nullptr);

// What the notes of the line put on the page, in twips: a glyph's ink, or a
// straight stroke from (x1, y1) to (x2, y2) `thickness` wide; `head` for a
// note head or rest (a mark above the heads near it moves up, one below them
// down). Ignored while no line is open.
void NoteInkRect(const QRectF& ink, bool head = false);
void NoteInkStroke(double x1, double y1, double x2, double y2, double thickness);

// The least distance (twips) a moved mark keeps from the notes: two pixels
// of the window, a sixth of a staff space.
double MarkClearance();

// How far (twips, negative up) a mark moved off its notes, up or down, goes
// on so that it stands on no staff line of the staff whose middle line is at
// `staffMiddle`: into the first space on its way that holds it with the
// clearance to both lines, or past the outer line; 0 for a mark on no line.
double OffTheStaffLines(const QRectF& ink, bool up, double staffMiddle);
// Whether the mark's ink fits in a staff space with the clearance to both
// its lines: such a mark (a dot, a stroke) goes off a staff line into a
// space, a larger one (a fermata, a turn, a trill, a large palette symbol)
// past the outer line on its way, over or under the staff. Without staff
// lines (plain notes) a larger mark placed among them stays where it was
// placed unless it is moved off its notes.
bool MarkFitsASpace(const QRectF& ink);

// Where a mark of a line ends, its ink at its place `ink` (across at its
// x on the page), moved as the drawing moves it: away from its staff (`up`
// or down) past the notes under it where it meets them (`notesEdge`: their
// top going up, their bottom going down; far off for none), on past each
// mark drawn before it (`placed`, where they ended) that it then meets, and
// on off the staff line it would stand on (also where it met nothing), as
// the drawing moves it: both take the one move.
QRectF MovedMark(const QRectF& ink, bool up, double notesEdge, const std::vector<QRectF>& placed,
                 double staffMiddle);

// How far (twips, negative left) a mark whose ink, moved off its notes,
// stands at `ink` moves along its row so that it stands clear of the bar
// lines `bars` (by MarkClearance): a bar line runs on through the gap
// between staves it joins, whole, and a mark there goes aside, to the side
// of the bar line its point (x `pointX`) stands on, or to the other side
// where more bar lines stand in the way; 0 for a mark that meets none, or
// that no place near clears of them.
double AlongPastBarLines(const QRectF& ink, double pointX, const std::vector<BarLineInk>& bars);

// The way a mark at (column, row) of the line moves off its notes. Placed
// on the staff (from its top line to its bottom line), it moves up when it
// stands over the top head of its column's chord and down when under the
// bottom head: one over a low chord goes up, not down through it. Placed
// over or under the staff, among the heads, or on a column without notes,
// it moves away from its staff: up when its ink stands above the staff's
// middle line, down when below it (a mark under the staff goes down past a
// low note with ledger lines, never up into the staff).
bool MarkMovesUp(const QRectF& ink, double staffMiddle, int32_t column, int32_t row, int32_t line);

// Draws CurrentGlyph as a mark at the point (Pass.X, Pass.Y): while a line is
// open, when the line's notes are done and clear of them; otherwise at once.
void DrawMarkGlyph();

// A mark that its cell prints in its own way, not as a glyph of the note
// font's size: `ink` is its ink (twips) with its point at (x, y), `print`
// prints it there. Both are handed the mark's glyph.
struct OwnMarkDrawing {
  QRectF (*ink)(int32_t glyph, double x, double y);
  void (*print)(int32_t glyph, int32_t x, int32_t y);
};
// Draws CurrentGlyph at (Pass.X, Pass.Y) as DrawMarkGlyph does, measured and
// printed by `how` (which must outlive the line's drawing).
void DrawOwnMark(const OwnMarkDrawing& how);

// The ink (twips) of glyph `glyph` of the first music font (or a symbol code
// from 1021 of the palette sets) drawn centred on (x, y), as the window
// draws it: a page prints the signs' glyphs smaller, centred within it, so
// that window and page move a mark alike.
QRectF MarkGlyphInk(int32_t glyph, double x, double y);
