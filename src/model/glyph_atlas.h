// The hidden picture into which every glyph is drawn once, its rectangles,
// and the check of the score's text fonts.
#pragma once

#include <cstdint>

// Rebuilds GlyphAtlas and GlyphRects; the argument is not read.
void BuildGlyphAtlas(int32_t unused);
// Replaces a title, lyric or note font that is not installed.
void CheckFontsInstalled();
