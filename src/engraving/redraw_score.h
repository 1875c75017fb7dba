// The page renderer: one pass turns the score grid into the drawn page, on
// the pass surface (drawing/pass_surface.h): the main window or, while a
// page is printed or previewed, that page.
#pragma once

#include <cstdint>
#include <string>

#include "engraving/verse_floor.h"
#include "platform/vb_array.h"

// Repaints the whole visible page (column 0) or columns column - 1 ..
// column + 1 of every shown line over the existing picture. Only the fourth
// argument is read.
void RedrawScore(int32_t a, int32_t b, int32_t d, int32_t column);
// The whole visible page: RedrawScore with column 0.
inline void RedrawWholePage() { RedrawScore(0, 0, 0, 0); }

// The lyric verses of the line being drawn (a text splits into at most
// twelve verses; the first ten are drawn).
extern VbArray<std::string, 0, 11> LyricVerses;

// The lowest ink (twips, on display position shown) of the verses the pass
// hangs under the line, where it hangs them: below the line's notes, the
// marks below them and its staff, or lower where the score puts them. The
// lower of the window's face and the page's, so that one room does for
// both; far above the page when the line shows no verse.
double VersesBottom(int32_t line, int32_t shown);
// The same from the line's floor walked whole at the shown position
// (WalkedVerseFloor) and not yet settled: the floor reads the line's cells
// alone, so that it holds while they stay as they are, whatever its verses.
double VersesBottom(int32_t line, int32_t shown, VerseFloor walked);
VerseFloor WalkedVerseFloor(int32_t line, int32_t shown);

// The preparation of the current cell before its drawing: the digit glyph
// and the cursor sprite's offsets of digits and code 20, and the palette
// symbols.
struct ScoreCell;
void PrepareCell(const ScoreCell& cell);

// Gives the line the two cells every drawn line opens with where they are
// missing: the line-start cell (code 19 in row 5 of FirstColumn) and the
// system-start bar (code 252 in row kBarRow of FirstColumn - 1), each counted in
// its column.
void GiveLineItsStarts(int32_t line);

