// Room between the lines of a page: where the lowest ink of one shown line
// (its notes with their stems, flags and beams, the marks under them, its
// verses) would come nearer the highest ink of the line shown below it (its
// notes, the marks over them) than kLineInkGap, the two lines stand that
// much further apart. Lines already clear keep their spacing. The room is
// part of the layout, never of the score: it is worked out from what the
// lines hold each time a page is laid out (the page pass before it draws,
// pagination before it counts), and every vertical position of the page
// (model/page_coordinates.h) adds it.
#pragma once

#include <cstdint>
#include <optional>

// The least distance (twips) between the ink of two neighbouring lines.
inline constexpr double kLineInkGap = 60;

// Works out LineRoomAbove for display positions first + 1 .. last, the
// lines first .. last laid out as the page pass lays them out now (and
// none above first); true when any of them changed. A page laid out again
// from what the room was last worked out from (the same lines, their cells,
// lyrics and x, the page's settings and spacing) keeps its room without
// working anything out.
bool WorkOutLineRoom(int32_t first, int32_t last);

// How far the ink of a line's notes, marks and verses reaches above (top,
// negative) and below (bottom) its middle line, in twips; the staff's own
// lines where it has one.
struct LineInkReach {
  double top = 0, bottom = 0;
};
LineInkReach InkReachOfLine(int32_t line);

// The reach of the line as the window's page shows it: as it was worked out
// for the last pass on the window that drew the line; nothing where none
// did.
std::optional<LineInkReach> ShownInkReachOfLine(int32_t line);

// How far the ink of a line's notes, marks and arcs reaches (its verses
// left out), where the window's page shows them as the line's cells hold
// them now (its reach was not worked out again since the last pass on the
// window drew it); nothing otherwise.
std::optional<LineInkReach> NotesInkReachOfLine(int32_t line);

// How far the ink of the notes of columns from..to of a line reaches above
// and below its middle line (their heads, stems, beams, accidentals and
// dots), now and as the window's page shows them, the farther of the two;
// nothing where the line is not kept column by column (it holds more than
// notes) or the page has not shown it so.
std::optional<LineInkReach> ColumnsInkReachOfLine(int32_t line, int32_t from, int32_t to);

// A digest of what the reach of a line and what its verses clear are worked
// out from beside the line's cells and lyrics: the page's settings and
// measures, and the x of the line's columns. Where it and the line's cells
// stand as they were, so does what was worked out from them.
uint64_t ReachInputsOf(int32_t line);

// The page pass writes to the cells of the lines it draws (their start
// cells, the counts of tuplets, the stems of voices) without moving their
// ink: as it ends, the reach kept for the lines first .. last stands for
// their cells as it leaves them.
void KeepLineReachAsDrawn(int32_t first, int32_t last);
