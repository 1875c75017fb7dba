// Glyph atlas and the check of the score's text fonts.
#pragma once

// Replaces a title, lyric or note font that is not installed.
void CheckFontsInstalled();
// Rebuilds the glyph atlas (the argument is not read).
void BuildGlyphAtlas(int unused);
