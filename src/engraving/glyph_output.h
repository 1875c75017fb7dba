// Glyph output of staff notes and the ledger lines above and below the staff.
#pragma once

#include <cstdint>

class Surface;

// x in twips of the centre of the next note glyph.
extern int32_t CurrentNoteX;

// Draws CurrentGlyph centred on (CurrentNoteX, y): on the window as a copy
// of its atlas picture placed at whole pixels, while printing as a character
// of the music font on OutputTarget.
void DrawNoteGlyph(int32_t y, Surface* dc, double size);
// Draws the ledger lines that the note's row needs and sets CurrentNoteX to
// the column's x. The voice and the size are not used.
void DrawLedgerLines(int32_t column, int32_t row, int32_t line, int32_t position, int32_t voice, double size);
