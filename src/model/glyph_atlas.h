// The hidden picture into which every glyph is drawn once, its rectangles,
// glyph metrics and the check of the score's text fonts.
#pragma once

#include <cstdint>

// Rebuilds GlyphAtlas and GlyphRects; the argument is not read.
void BuildGlyphAtlas(int32_t unused);
// Replaces a title, lyric or note font that is not installed.
void CheckFontsInstalled();
// While printing on the printer: its print quality in dots per inch divided by
// 300 when that is at least 1; 1 in every other case.
double PrinterScale();
