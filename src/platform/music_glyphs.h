// The three music fonts "Tvfontw1", "Tvfontw2" and "Tvfontw3" as a glyph
// table over LilyPond's Emmentaler font. This is the one place that knows
// what a music character looks like: for (font, character code, size) it
// answers the outline, the character cell (width and height, as the text
// metrics of a font would give them) and the anchor of the glyph.
//
// Every character cell is as high as three times the font size (the height
// the layout expects of a music font), and each glyph's anchor lies at the
// centre of its cell: a caller that centres the cell on a point puts the
// glyph's anchor there (a note head's centre on its row, the G clef's curl on
// its line, a flag's stem foot on the note). One staff space is 0.3 x size
// points, so at 20 points a staff space is 6 points (two grid rows of 60
// twips).
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <string>
#include <vector>

// 1, 2 or 3 for the face names "Tvfontw1".."Tvfontw3", 0 for any other font.
int MusicFontNumber(const std::string& faceName);
inline bool IsMusicFont(const std::string& faceName) { return MusicFontNumber(faceName) != 0; }

struct MusicGlyph {
  bool found = false;   // false: the font has no glyph for the code
  QPainterPath outline; // in points, the cell's top-left at (0, 0), y down
  double width = 0;     // cell width in points (the character's A + B + C width)
  double height = 0;    // cell height in points (the font's text height)
  QPointF anchor;       // the anchor in points from the cell's top-left
  double staffSpace = 0;  // points per staff space at this size
};

// The glyph of character `code` of music font `font` (1..3) at `size` points.
MusicGlyph LookupMusicGlyph(int font, int code, double size);
inline MusicGlyph LookupMusicGlyph(const std::string& faceName, int code, double size) {
  return LookupMusicGlyph(MusicFontNumber(faceName), code, size);
}

// True when the font has a glyph for the code.
bool HasMusicGlyph(int font, int code);
// Cell width in points (0 for a code without a glyph) and cell height in
// points (the same for every character of a font).
double MusicGlyphWidth(int font, int code, double size);
double MusicFontHeight(int font, double size);
// The thickness in points of the stems that the first font's flagged notes
// carry at `size` points; stems drawn as lines take it too.
double MusicStemThickness(double size);
// The codes of a font that have a glyph, in increasing order.
std::vector<int> MusicGlyphCodes(int font);
// The Emmentaler glyph names a code is built from (empty for codes drawn
// from strokes of our own alone).
std::vector<std::string> MusicGlyphSourceNames(int font, int code);

// The text a character of the palette sets ("Tvfontw2", "Tvfontw3") is
// drawn as, in the CJK substitute face (UTF-8); "" for a character drawn from
// the music font or strokes of our own, and for the other fonts.
std::string PaletteSymbolText(int font, int code);

// The Emmentaler font file in use ("" when none was found), and whether it
// holds a glyph of that name (looked up by name through FreeType).
std::string EmmentalerFontPath();
bool EmmentalerHasGlyph(const std::string& glyphName);
