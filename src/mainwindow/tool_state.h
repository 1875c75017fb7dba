// The entry tool that the toolbar commands choose and the editing code reads.
#pragma once

#include <cstdint>
#include <string>

extern int32_t CurrentTool;    // symbol code of the next entry
extern int32_t DegreeBit;      // numbered-notation degree as a bit (1 do .. 64 ti, 128 rest)
extern int32_t CurrentGlyph;   // glyph of the entry cursor
extern int32_t NoteValueCode;  // 3, 6, 12, ... 192

// Offsets and source position of the entry-cursor sprite.
struct CursorSpriteState {
  int32_t OffsetX = 0, OffsetY = 0, SourceX = 0, SourceY = 0;
};
extern CursorSpriteState CursorSprite;

// The remembered tool.
struct LastToolRecord {
  std::string Key;
  int32_t Tool = 0;
  int32_t Glyph = 0;
  int32_t EntryMode = 0;
  int32_t MelodyFlag1 = 0, MelodyFlag2 = 0;
};
extern LastToolRecord LastTool;
