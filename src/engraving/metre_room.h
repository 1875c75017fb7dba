// The room after the metre: the score's first system prints its metre right
// after the clef and key of each of its staves, and its first note column
// follows close after it. Where a note, a rest, a digit or a sign of the
// system's first columns would stand within a staff space of the metre's
// ink, the columns start further right (FirstSystemMetreRoom,
// model/page_coordinates.h) by just enough to leave that space, on every
// system alike so that the columns of the systems keep standing under each
// other; a score whose first system is clear of its metre keeps its columns
// where they were. The room is part of the layout, never of the score: it
// is worked out from what the first system holds each time a page is laid
// out, the same on every surface.
#pragma once

#include <QRectF>
#include <cstdint>

// The least distance (twips) between the metre's ink and what follows it:
// a staff space.
double MetreClearance();

// The ink of the metre printed at the start of a staff of the score's first
// system (grid line `line`), in twips: across from the line's start, down
// from its middle staff line. Empty when the line prints none.
QRectF FirstSystemMetreInk(int32_t line);

// Works out FirstSystemMetreRoom for the score as it stands; true when it
// changed. A score whose first system holds what it held when the room was
// last worked out keeps its room without working anything out.
bool KeepMetreRoomCurrent();

// The page pass writes to the cells of the lines it draws (their start
// cells, the counts of tuplets, the stems of voices) without moving what
// stands after the metre: as it ends, the room kept stands for the cells as
// it leaves them.
void KeepMetreRoomAsDrawn();
