// Glyph output of staff notes and the ledger lines above and below the staff.
#pragma once

#include <cstdint>

class Surface;

// x in twips of the centre of the next note glyph.
extern int32_t CurrentNoteX;

// Draws CurrentGlyph of the music font at note size `size` centred on (x, y)
// on the pass surface: a glyph of the window at full size as a copy of its
// atlas picture placed at whole pixels (the centre taken at whole twips),
// any other as a character of the font. `aside` is the part of x by which
// a head of a second stands aside of its chord (whole window pixels): on the
// window it lands that many pixels from where the chord's other heads land.
void DrawNoteGlyph(double x, double y, double size, double aside = 0);
// Draws the ledger lines that the note's row needs and sets CurrentNoteX to
// the column's x. The voice and the size are not used.
void DrawLedgerLines(int32_t column, int32_t row, int32_t line, int32_t position, int32_t voice, double size);
