// The collision audit: every item a page pass drew on a recording surface,
// with its ink (glyph outlines, text ink, lines and curves with their pens)
// and what it belongs to (the ink tag the pass gave it), and every pair of
// items of different owners whose ink overlaps, beyond the pairs that belong
// together:
//  - a head (or rest) and its own chord's stem, flag, slash and ledger lines,
//    a stem and its own flag, slash and ledger lines, and two heads of one
//    chord a third or more apart (they touch at their rims);
//  - a staff line and the heads, rests, signs, stems, flags, slashes, beams,
//    arcs, bar lines, clefs, key signatures and metres it runs through (of
//    any line: a note may be shown on the staff of another line, and bar
//    lines join the staves of a system);
//  - a beam and the stems of its group;
//  - an arc (slur, tie, tuplet) and the heads, stems and flags at its ends,
//    and the bar lines it runs over; a slur, a tie and a tuplet bracket over
//    the same notes are three items, each drawn clear of the others;
//  - the system start line and its brace or bracket;
//  - a beat group's time line and its digits' underlines at one height;
//  - the ledger lines of neighbouring notes at one height, which join.
// The lines of one text, printed from one place across, are items of their
// own: lines printed over each other collide.
// Marks that only help editing (line labels, frames) are no part of a page.
//
// Use, on a recording surface a page was drawn on:
//   const auto found = FindInkCollisions(surface);
//   EXPECT_TRUE(found.empty()) << DescribeInkCollisions(found);
// or ExpectNoInkCollisions(surface, "where", known) with a list of
// collisions known and named (InkCollisionName) that may stay for now.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "drawn_ink.h"
#include "platform/recording_surface.h"

struct InkCollision {
  Drawn a, b;
  QRectF overlap;  // where the two inks' rectangles meet, twips
};

// The name of an ink kind ("head", "sign", "staff line", ...).
const char* InkKindName(InkKind kind);
// The name of an arc's sort ("slur", "tie", "tuplet"; "arc" for spans).
const char* InkArcName(InkArc arc);
// "head @0 c12 r25": the kind (an arc's sort) and place of an item.
std::string InkItemName(const Drawn& d);
// "dot @0 c12 r25 / head @0 c12 r24": a collision, the pair in a fixed order.
std::string InkCollisionName(const InkCollision& c);

// True when the two items belong together (see above).
bool InkBelongsTogether(const InkTag& a, const InkTag& b);
// As above, knowing the inks: a beat group's time line and the underlines of
// its digits at the same height are one line.
bool InkBelongsTogether(const InkTag& a, const InkTag& b, const QRectF& inkA, const QRectF& inkB);

// The collisions among the surface's operations first..last (all by default).
std::vector<InkCollision> FindInkCollisions(const RecordingSurface& s, size_t first = 0,
                                            size_t last = static_cast<size_t>(-1));
// One line per collision (at most `most`), for a failure message.
std::string DescribeInkCollisions(const std::vector<InkCollision>& found, size_t most = 40);

// Fails (non-fatally) for each collision whose name is not in `known`, saying
// `where`; and for each name in `known` that no longer occurs, so that a list
// of known collisions empties as they are mended.
void ExpectNoInkCollisions(const RecordingSurface& s, const std::string& where,
                           const std::vector<std::string>& known = {}, size_t first = 0,
                           size_t last = static_cast<size_t>(-1));

// Draws the lines the window shows: on MainSurface, or when printing on
// OutputTarget as the printed page that holds those lines.
void DrawShownPage(bool printing);

// The shown page drawn on the window and printed as it is shown, each in
// the page's own coordinates, the main window and the output target put
// back as they were.
void DrawShownOnWindowAndPaper(RecordingSurface& window, RecordingSurface& paper);

// Draws the page the window shows by the page pass once on a recording
// surface in place of the window and once on a 600 dpi printer's (the
// printed page holding the lines the window shows), audits both, and puts
// the surfaces back.
void ExpectNoInkCollisionsOnWindowAndPaper(const std::string& where, const std::vector<std::string>& knownWindow = {},
                                           const std::vector<std::string>& knownPaper = {});

// Prints the score by the print run (PrintMode 1) on `paper` in place of
// OutputTarget, every page, and gives where each page's operations start
// (and, last, where the run's end). Puts OutputTarget and the printer side
// back. With pages given, prints the first pages only.
std::vector<size_t> PrintEveryPage(RecordingSurface& paper, int pages = -1);

// Draws the page the window shows on a recording surface in place of the
// window, and prints every page of the score; the staff of the line on the
// window's page and the bottom staff of the last printed page end where the
// bar line across them ends: within a pixel on the window, within a
// millimetre on paper. With a column, that bar line is the one of the
// column: no bar line stands right of it.
void ExpectStaffClosedByItsBar(const std::string& where, int line, int column = -1);

// Prints the score by the print run (PrintMode 1) on a 600 dpi recording
// printer in place of OutputTarget, every page, and gives the collisions of
// each printed page. Puts the surfaces and the printer side back. With
// pages given, prints the first pages only.
std::vector<std::vector<InkCollision>> PrintedPagesCollisions(int pages = -1);
