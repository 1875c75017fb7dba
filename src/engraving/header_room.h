// The room after the header: every system starts each of its staves with a
// clef and a key signature, the score's first system a metre after them,
// and the system's first note column follows close after that header.
// Where a note, a rest, a digit or a sign of a system's first columns would
// stand within a staff space of the ink of its staff's header, the columns
// start further right (HeaderRoom, model/page_coordinates.h) by just enough
// to leave that space, on every system alike so that the columns of the
// systems keep standing under each other; a score whose systems are clear
// of their headers keeps its columns where they were. The room is part of
// the layout, never of the score: it is worked out from what the systems
// hold each time a page is laid out, the same on every surface.
#pragma once

#include <QRectF>
#include <cstdint>

// The least distance (twips) between the header's ink and what follows it:
// a staff space.
double HeaderClearance();

// The ink of the metre printed at the start of a staff of the score's first
// system (grid line `line`), in twips: across from the line's start, down
// from its middle staff line. Empty when the line prints none.
QRectF FirstSystemMetreInk(int32_t line);

// Works out HeaderRoom for the score as it stands; true when it changed. A
// system whose lines hold what they held when the room was last worked out
// keeps what it needed without working anything out again, and a score none
// of whose lines changed keeps its room at once.
bool KeepHeaderRoomCurrent();

// The page pass writes to the cells of the lines it draws, the shown
// positions first..last (their start cells, the counts of tuplets, the
// stems of voices) without moving what stands after the header: as it
// ends, what the systems of those lines needed stands for the cells as it
// leaves them.
void KeepHeaderRoomAsDrawn(int32_t first, int32_t last);
