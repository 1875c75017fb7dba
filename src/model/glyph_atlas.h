// The hidden picture into which every glyph is drawn once, and its rectangles.
#pragma once

#include <cstdint>

// Rebuilds GlyphAtlas and GlyphRects; the argument is not read.
void BuildGlyphAtlas(int32_t& unused);
