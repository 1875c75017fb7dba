// The palette symbols of the page: the table symbols of the first music font
// (codes 1000..1020 and 1512..1532), the characters of the Chinese and Western
// symbol sets (codes 1021..1511 and from 1533), the two large coda signs
// (1016, 1017), the fermata cell (141), and the picture marks 70..80.
#pragma once

#include <QRectF>
#include <cstdint>

#include "platform/vb_array.h"

// Palette glyph tables, read at the same index: x offset, y offset and glyph
// code of a palette symbol (by button number, or by symbol code - 900 / - 1412).
struct SymbolGlyphTablesType {
  VbArray<int32_t, 0, 2000> OffsetX;
  VbArray<int32_t, 0, 2000> OffsetY;
  VbArray<int32_t, 0, 2000> Glyph;
};
extern SymbolGlyphTablesType SymbolGlyphTables;

// Run for every non-empty cell of a palette code or of codes 70..80 before
// the cell's drawing: draws the symbol's glyph or the picture mark.
void PreparePaletteSymbol();

// The drawing of codes 141, 1016 and 1017. The large coda signs of 1016 and
// 1017 are marks: they wait for the line's notes and keep clear of them as
// every mark does (drawing/mark_clearance.h).
void DrawPaletteCell();

// The ink (twips) of the palette symbol a cell of `code` draws with its
// point at (x, y): the glyph centred on the point, a large coda sign where
// it is printed at its place; an empty rectangle for codes that draw no
// glyph there.
QRectF PaletteSymbolInk(int32_t code, double x, double y);
