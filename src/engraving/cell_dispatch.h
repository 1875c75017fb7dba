// The symbol dispatch of the page pass: every occupied cell, once prepared,
// goes to the drawing of its symbol code. The drawings read the current cell
// from Pass (redraw_score.h).
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

// Hands the current cell to the drawing of its code.
void DispatchCell(int32_t code);

// Handovers of the pass to the bar-line and clef drawings.
void DrawBarLineCell();    // code 4
void DrawLineStartCell();  // code 19, the line's clef and key
void DrawBarKindCell();    // codes 241..252 of row kBarRow

// Cell drawings that the text, palette and old-mark engravers provide (the
// digits, staff notes, signs, code 20 and arc marks go to the staff and
// digit cell drawing).
void DrawOldSpanMarkCell();       // 16, 17, 32..39
void DrawTextMarkCell();          // -3, -2, 90..93, 96, 100, 103, 105, 123, 127, 129, 135, 137
void PreparePaletteSymbol();      // 70..80, 1000 and above, before the dispatch
void DrawPaletteCell();           // 141, 1016, 1017

// The linked groups.
void DrawSlopedLinks(int32_t line);


// The arc ID that the old slur-text marks pass on to the arc drawing; the arc
// marks (codes 30, 31) set it to 0 before they lay out their arcs.
extern int32_t OldMarkArcId;
