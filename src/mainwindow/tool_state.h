// The entry tool that the toolbar commands choose and the editing code reads.
#pragma once

#include <cstdint>
#include <string>

#include "engraving/redraw_score.h"
#include "platform/vb_array.h"

// For the toolbar button keyed "a" followed by n, the index of the Toolbar1
// control that holds it.
extern VbArray<int16_t, -30, 2000> ButtonToolbarTable;

extern int32_t CurrentTool;    // symbol code of the next entry
extern int32_t DegreeBit;      // numbered-notation degree as a bit (1 do .. 64 ti, 128 rest)
extern int32_t NoteValueCode;  // 3, 6, 12, ... 192

// The glyph of the entry cursor (CurrentGlyph) and the cursor sprite
// (CursorSprite) are the page pass's, in redraw_score.h.

// The remembered tool.
struct LastToolRecord {
  std::string Key;
  int32_t Tool = 0;
  int32_t Glyph = 0;
  int32_t EntryMode = 0;
  int32_t MelodyFlag1 = 0, MelodyFlag2 = 0;
};
extern LastToolRecord LastTool;
