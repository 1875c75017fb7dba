#include "engraving/clef_key_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "drawing/pass_surface.h"
#include "model/score_settings.h"
#include "platform/ink_tag.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "platform/music_glyphs.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

namespace {

// Rows above row 25 of the k-th sharp and flat of a key signature (the same
// rows whose pitch the key raises or lowers).
constexpr int32_t kSharpSteps[7] = {6, 3, 7, 4, 1, 5, 2};
constexpr int32_t kFlatSteps[7] = {2, 5, 1, 4, 0, 3, -1};

constexpr int32_t kTrebleClefGlyph = 164, kBassClefGlyph = 165, kCClefGlyph = 166;
constexpr int32_t kDrumClefGlyph = 167, kDrumClef2Glyph = 168;
constexpr int32_t kSharpChar = 51, kFlatChar = 53;

// Prints a number of the metre as its text with the sign place before it
// and a blank after it, its cell's top-left at (h, y). The digits start half
// an em after h whatever the font: the half-width blank of the sign place,
// which a substituted font draws narrower.
void PrintMetreNumber(Surface& s, double h, double y, Single value) {
  const std::string text = vb::Str(value);
  s.CurrentY = y;
  if (text[0] == '-') {
    s.CurrentX = h;
    s.Print("-");
  }
  s.CurrentX = h + s.FontSize * 20 / 2;
  s.Print(text.substr(1) + " ");
}

void PrintMetre(Surface& s, int32_t h, int32_t y) {
  s.FontName = kMetreFace;
  s.FontSize = kMetrePoints * Zoom;
  double above = s.TextHeight("43");
  PrintMetreNumber(s, h, y - above, Sz(kMetreNumerator));
  PrintMetreNumber(s, h, y, Sz(kMetreDenominator));
}

// The clef glyph a line start shows (-1 for none): a drum voice shows the
// percussion clef whatever its staff clef; a code that names no clef, none.
int32_t ClefGlyph(int32_t clef, bool drumVoice) {
  if (clef != 3 && !drumVoice) {
    switch (clef) {
      case 0: return kTrebleClefGlyph;
      case 1: case 4: case 5: return kCClefGlyph;
      case 2: return kBassClefGlyph;
      case 6: return kDrumClef2Glyph;  // the second percussion clef shows as such
      default: return -1;
    }
  }
  if (clef == 6) return kDrumClef2Glyph;
  if (clef == 3 || (drumVoice && clef >= 0 && clef <= 5)) return kDrumClefGlyph;
  return -1;
}

bool ShowsKeySignature(int32_t clef, bool drumVoice) { return !drumVoice && clef >= 0 && clef <= 5 && clef != 3; }

// Rows below row 25 the clef glyph's middle stands: the C clefs 4 and 5 two
// rows lower and higher.
int32_t ClefGlyphRows(int32_t clef, bool drumVoice) {
  if (drumVoice || clef == 3) return 0;
  return clef == 4 ? 2 : clef == 5 ? -2 : 0;
}

// The ink (twips) of character `code` of the first music font at `points`,
// its cell's top-left at (left, top).
QRectF CharInk(int32_t code, double points, double left, double top) {
  const MusicGlyph g = LookupMusicGlyph(1, code, points);
  if (!g.found) return {};
  const QRectF r = g.outline.boundingRect();
  return QRectF(left + 20 * r.left(), top + 20 * r.top(), 20 * r.width(), 20 * r.height());
}

}  // namespace

std::vector<QRectF> LineStartClefKeyInk(int32_t clef, int32_t key, double x, double y, bool drumVoice) {
  std::vector<QRectF> ink;
  const int32_t glyph = ClefGlyph(clef, drumVoice);
  if (glyph >= 0) {
    // As DrawLineStartClef places the character (the window's picture of it
    // stands there to the pixel).
    const double middle = y + ClefGlyphRows(clef, drumVoice) * RowSpacing;
    const double points = 20 * Zoom;
    ink.push_back(CharInk(glyph, points, x + 75, middle - 20 * MusicFontHeight(1, points) / 2));
  }
  if (ShowsKeySignature(clef, drumVoice) && key != 0) {
    // As DrawKeySignature places its signs.
    const int32_t* steps = key > 0 ? kSharpSteps : kFlatSteps;
    const int32_t ch = key > 0 ? kSharpChar : kFlatChar;
    const int32_t count = std::min(7, std::abs(key));
    const double points = 16 * Zoom;
    const double w = WindowGlyphWidth(ch), height = 20 * MusicFontHeight(1, points);
    const double shift = ClefKeyShift(clef) * double(RowSpacing);
    for (int32_t k = 1; k <= count; ++k)
      ink.push_back(CharInk(ch, points, x + 345 + 90.0 * (k - 1) + w / 2,
                            y - steps[k - 1] * double(RowSpacing) + shift - height / 2));
  }
  return ink;
}

void DrawKeySignature(int32_t clef, int32_t key, int32_t x, int32_t y) {
  double shift = ClefKeyShift(clef) * double(RowSpacing);
  const PassSurface pass = CurrentPassSurface();
  Surface* s = pass.surface;
  if (s == nullptr || key == 0) return;
  const int32_t* steps = key > 0 ? kSharpSteps : kFlatSteps;
  int32_t ch = key > 0 ? kSharpChar : kFlatChar;
  int32_t count = key > 0 ? key : -key;
  if (count > 7) count = 7;
  s->FontName = "Tvfontw1";
  s->FontSize = 16 * Zoom;
  NameInkKind(InkKind::kKey);
  // The signs are spaced alike on the window and on paper: by the window's
  // measure, which the last print or preview does not change.
  const double w = WindowGlyphWidth(ch);
  const double height = s->TextHeight("51");
  // Where none of the signs can show (a partial redraw renews a band
  // elsewhere) none is drawn, and the surface is left as the last one
  // leaves it. A sign's ink lies within an em of its place.
  const double em = s->FontSize * 20;
  const bool unseen = s->ClipMissesColumn(x + w / 2 - em, x + 90.0 * (count - 1) + w / 2 + 2 * em);
  for (int32_t k = 1; k <= count; ++k) {
    s->CurrentX = x + 90.0 * (k - 1) + w / 2;
    s->CurrentY = y - steps[k - 1] * double(RowSpacing) + shift - height / 2;
    if (!unseen) PrintMusicChar(*s, ch);
    else if (k == count) s->CurrentX += GlyphWidthPixels(*s, ch) * s->TwipsPerPixelX();
  }
}

void DrawLineStartClef(int32_t clef, int32_t key, int32_t x, int32_t& y, int32_t line) {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr || !VbArray<int32_t, -1, 1999>::InRange(line)) return;
  Surface& s = *pass.surface;
  int32_t n = vb::CLng(Sz(kVoices));
  if (n < 1) n = 1;
  int32_t L = LineMap(line);
  int32_t v = L >= 0 ? L % n : 0;

  const bool drumVoice = Sz(kDrumFlagBase + v) != 0;
  const int32_t glyph = ClefGlyph(clef, drumVoice);
  if (ShowsKeySignature(clef, drumVoice)) DrawKeySignature(clef, key, x + 345, y);
  y += ClefGlyphRows(clef, drumVoice) * RowSpacing;

  // The clef's cell starts 75 twips right of x, its middle on y: on the
  // window the atlas picture at whole pixels, on a page the font's
  // character. A code that names no clef draws none.
  if (glyph >= 0) {
    NameInkKind(InkKind::kClef);
    CurrentGlyph = glyph;
    if (pass.atlasGlyphs) {
      const GlyphRect& r = GlyphRects(CurrentGlyph);
      BitBltGlyph(s, vb::CLng(x / 15.0 + 5), vb::CLng(y / 15.0 - r.height / 2.0), CurrentGlyph);
    } else {
      s.FontName = "Tvfontw1";
      s.FontSize = 20 * Zoom;
      DrawGlyph(s, vb::CLng(x + 75.0), vb::CLng(y - s.TextHeight("1") / 2), CurrentGlyph);
    }
  }

  if (L < n) {
    y = vb::CLng(YFromRowLine(23, line));
    NameInkKind(InkKind::kMetre);
    PrintMetre(s, vb::CLng(x + HeaderWidth(L) - HeaderExtra()), y);
  }
}
