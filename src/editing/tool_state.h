// Tool state left by the toolbar commands for the editing code.
#pragma once

#include <cstdint>

extern int32_t CurrentTool;   // symbol code of the next entry
extern int32_t CurrentGlyph;  // glyph of the pointer sprite
