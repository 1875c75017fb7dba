// The text layer of a PDF file that the printer wrote. A CJK font draws many
// ideographs with the glyph it also gives a radical of the two radical blocks
// (U+2E80..U+2FDF): "小" and "⼩" are one glyph. The PDF writer names each
// glyph by the lowest character that has it, so the file's text says "⼩星星"
// where the page shows "小星星", and searching or copying the text fails.
// Mending the file gives those glyphs back the ideographs.
#pragma once

#include <string>

// The ideograph whose glyph a CJK font gives the radical `codePoint`, or the
// code point itself when it is not such a radical.
char16_t IdeographOfRadical(char16_t codePoint);

// Rewrites the text maps of the fonts (their ToUnicode maps) in the bytes of
// a PDF file so that no glyph reads as a radical that shares its glyph with
// an ideograph; the maps keep their length. The number of code points
// changed.
int MendPdfTextLayerBytes(std::string& pdf);
