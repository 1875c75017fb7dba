// Page furniture drawn from within the renderer's pass: part names, the score
// heading, the tempo mark, grace notes, octave lines and measure numbers.
#pragma once

#include <QRectF>
#include <cstdint>
#include <optional>

void DrawPartName(int32_t line, int32_t shown);
void DrawScoreHeading();
void DrawTempoMark(int32_t shown, int32_t line);
// The ink (twips) of the tempo mark over the first line, its note and its
// number where this pass draws them (moved up off the notes under them);
// nothing where the pass draws no tempo mark, or where it stands clear of
// left..right across (twips).
std::optional<QRectF> TempoMarkInk(double left, double right);
// Leaves the pass surface's font as DrawTempoMark leaves it, without drawing:
// a pass draws the mark once, and the lines after the one that drew it find
// the surface as they did when each line drew it again.
void KeepTempoMarkFont();
// True when the tempo mark the window shows now stands higher or lower (an
// edit of the first shown line under it moved its notes): a redraw of a few
// columns, which renews the page around them alone, cannot move it, as the
// mark reaches beyond them. Asked before the window's pass; false where the
// window shows no mark or the line under it holds what it held when the
// window drew it.
bool TempoMarkMovedSinceDrawn();
// What the window's pass drew the tempo mark with becomes what the window
// shows (asked as the pass ends).
void KeepTempoMarkAsDrawn();
void DrawGraceNotes(int32_t column, int32_t row, int32_t line);
void DrawOctaveLine(int32_t column, int32_t row, int32_t line);
// The height (twips) of the octave line whose sign or end stands at the cell:
// its row's, or higher (a line above the notes) or lower (below them) where
// the notes under the line, with their stems, beams and flags, would meet
// its sign, its line or its end's hook.
double OctaveLineY(int32_t column, int32_t row, int32_t line, int32_t position);
// The same for a line that runs below the notes (any row but the one above
// them), from its row's height and the lowest ink of what it passes over:
// the notes under the whole line, their accidentals and dots, and the
// accidentals of the chord after its end; and the columns of its sign and
// its end (the cell's own where the row holds no other octave sign).
double OctaveLineBelowY(double rowY, double bottomUnder);
void OctaveLineSpan(int32_t column, int32_t row, int32_t line, int32_t& first, int32_t& last);
// True for a row whose octave line runs above the notes.
bool OctaveLineRunsAbove(int32_t row);
// How far (twips) the ink of an octave line reaches from its height towards
// the notes (its end's hook; its sign reaches less far): a line above the
// notes stands at its row's height or higher, one below them at its row's
// height or lower.
double OctaveLineReachTowardsNotes();
// The highest ink (twips) of the octave lines above the notes that pass over
// columns first..last of a line: their signs, lines and ends' hooks; far
// below the page for none.
double OctaveLinesAboveTop(int32_t first, int32_t last, int32_t line, int32_t position);
// The lowest ink of the octave lines below the notes that pass under the
// same columns; far above the page for none.
double OctaveLinesBelowBottom(int32_t first, int32_t last, int32_t line, int32_t position);
void DrawMeasureNumber(int32_t x, int32_t y, int32_t column, int32_t row, int32_t line);

// 1 shows the measure numbers.
#include "model/bar_number_style.h"

// A volta bracket (codes 34 and 35): the columns its line runs over, from
// the start or the end cell at (column, row) of the line to its other end
// (the line's first column for an end whose start lies on a line before,
// the last the pass draws for a start whose end lies on a line after).
void VoltaSpan(int32_t column, int32_t row, int32_t line, int32_t& first, int32_t& last);
// How far the bracket of the volta at (column, row) stands above the place
// its row gives it (twips, 0 or less): its line, its hooks and its text
// clear the notes under it, their signs and dots, the signs of the chords
// after it that reach back under its end, the octave lines over those
// notes, and the marks over them where they end moved off them.
// A bracket on a row from the staff's middle down stays.
double VoltaLift(int32_t column, int32_t row, int32_t line, int32_t position);
// The top of the highest volta bracket over the staff's middle that passes
// over columns first..last of the line (far below the page for none).
double VoltaBracketsTop(int32_t first, int32_t last, int32_t line, int32_t position);
