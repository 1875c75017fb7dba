// The one-time start values of the settings array and the shared tables.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vb_array.h"

// For the toolbar button keyed "a" followed by n, the index of the Toolbar1
// control that holds it.
extern VbArray<int16_t, -30, 2000> ButtonToolbarTable;

// Palette glyph tables, read at the same index: x offset, y offset and glyph
// code of a palette symbol (by button number, or by symbol code - 900 / - 1412).
struct SymbolGlyphTablesType {
  VbArray<int32_t, 0, 2000> OffsetX;
  VbArray<int32_t, 0, 2000> OffsetY;
  VbArray<int32_t, 0, 2000> Glyph;
};
extern SymbolGlyphTablesType SymbolGlyphTables;

// The application's help file.
extern std::string AppHelpFile;

// Gives Sz and the shared tables their start values; run once at start-up.
void InitDefaults();
