// The glyph atlas: every glyph of the score drawn once into a hidden picture,
// from which the window copies glyphs by number; and the small routines that
// measure characters, draw one at a twip position, tell the printer from
// other surfaces, check a score's fonts and copy a page to the clipboard.
#pragma once

#include <cstdint>
#include <string>

#include "platform/image_surface.h"
#include "platform/surface.h"
#include "platform/vb_array.h"

// A glyph's place in the atlas, in atlas pixels (x, y = top-left corner).
struct GlyphRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The hidden picture (1600 x 1280 pixels, 80-pixel cells, 20 to a row).
extern ImageSurface GlyphAtlas;
// Glyph rectangles 0..300; 34..242 are written by BuildGlyphAtlas.
extern VbArray<GlyphRect, 0, 300> GlyphRects;

// Rebuilds GlyphAtlas, GlyphRects, DigitHalfWidth and DigitHalfHeight at the
// current Zoom and notes text style. The argument is not read.
void BuildGlyphAtlas(int unused = 0);

// The size in points at which the octave dot of numbered notation (glyph 93)
// is drawn beside digits of the notes text style: 20 x Zoom for digits of the
// usual 15 points, larger or smaller with the digits.
double OctaveDotSize();

// Draws the one-byte character `code` in the target's current font with its
// cell's top-left at (x, y) twips.
void DrawGlyph(Surface& target, double x, double y, int code);

// Copies glyph g of the atlas to dest with its top-left at device pixel
// (px, py), combined by AND; a glyph with no rectangle copies nothing.
void BitBltGlyph(Surface& dest, int32_t px, int32_t py, int32_t g);

// True when the surface is the printer.
bool IsPrinterTarget(const Surface* surface);

// The character's A + B + C width in device pixels of the surface's current font.
int32_t GlyphWidthPixels(Surface& dc, int code);
// Sets OutputTarget's font name and size; answers its text height of the character.
double GlyphHeight(const std::string& fontName, double size, int code);
// The character's width in twips in OutputTarget's current font (the font
// arguments are not applied).
double GlyphWidthTwips(const std::string& fontName, double size, int code);
// factor x the width in OutputTarget's device pixels.
double GlyphWidthScaled(const std::string& fontName, double size, int code, double factor);

// 1 when the file can be opened for reading, else 0.
int FileExists(const std::string& path);

// Replaces text styles whose font is not installed (telling the user once per
// style) and resets the music and text entries 5..8.
void CheckFontsInstalled();

// Copies the picture's content to the clipboard as a bitmap.
void CopyPageToClipboard(const ImageSurface& picture);
