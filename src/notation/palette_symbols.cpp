#include "notation/palette_symbols.h"

#include <cstdint>

#include "drawing/mark_clearance.h"
#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "notation/arc_drawing.h"
#include "platform/music_glyphs.h"
#include "drawing/pass_cell.h"

SymbolGlyphTablesType SymbolGlyphTables;

namespace {

// The table entry (100..120) of a table symbol, or 0 for other codes.
int32_t TableEntry(int32_t code) {
  if (code >= 1000 && code <= 1020) return code - 900;
  if (code >= 1512 && code <= 1532) return code - 1412;
  return 0;
}

bool IsFontSymbol(int32_t code) { return (code >= 1021 && code <= 1511) || code >= 1533; }

// The character a font symbol draws. A music font has 256 characters; a
// code beyond them (possible only from a damaged file) has none, and must
// not wrap round onto another character.
bool HasCharacter(int32_t code) {
  const int32_t k = code <= 1511 ? code - 987 : code - 1499;
  return k <= 255;
}

// The large coda signs of 1016 and 1017 are printed by the cell drawing, not
// copied from the atlas.
bool IsLargeSign(int32_t glyph) { return glyph == 83 || glyph == 84; }

// A large coda sign is its character of the first music font at 30 points,
// printed with its cell's top-left at the point's x and 835 twips above it.
constexpr double kLargeSignPoints = 30, kLargeSignRaise = 835;

QRectF LargeSignInk(int32_t glyph, double x, double y) {
  const MusicGlyph g = LookupMusicGlyph(1, glyph, kLargeSignPoints * Zoom);
  if (!g.found) return {};
  const QRectF ink = g.outline.boundingRect();
  return QRectF(x + 20 * ink.left(), y - kLargeSignRaise + 20 * ink.top(), 20 * ink.width(), 20 * ink.height());
}

void PrintLargeSign(int32_t glyph, int32_t x, int32_t y) {
  Surface* s = CurrentPassSurface().surface;
  if (s == nullptr) return;
  s->FontName = "Tvfontw1";
  s->FontSize = kLargeSignPoints * Zoom;
  s->CurrentX = x;
  s->CurrentY = y - kLargeSignRaise;
  PrintMusicChar(*s, glyph);
}

// The large signs are marks like the others: they keep clear of the notes,
// the marks drawn before them and the staff lines as the marks' clearance
// moves them.
const OwnMarkDrawing kLargeSign{LargeSignInk, PrintLargeSign};

}  // namespace

void PreparePaletteSymbol() {
  const ScoreCell& cell = Cells.Read(Pass.Column, Pass.Row, Pass.Line);
  const int32_t code = cell.符号类别;
  if (const int32_t n = TableEntry(code)) {
    if (Surface* s = CurrentPassSurface().surface) s->FontName = "Tvfontw1";
    CursorSprite.OffsetX = SymbolGlyphTables.OffsetX(n);
    CursorSprite.OffsetY = SymbolGlyphTables.OffsetY(n);
    CurrentGlyph = SymbolGlyphTables.Glyph(n);
    if (!IsLargeSign(CurrentGlyph)) DrawMarkGlyph();
  } else if (IsFontSymbol(code)) {
    CursorSprite.OffsetX = 0;
    CursorSprite.OffsetY = 0;
    CurrentGlyph = code;
    if (HasCharacter(code)) DrawMarkGlyph();
  } else if (code >= 70 && code <= 80) {
    // The picture marks: a label "图" while control symbols are shown, and
    // for 70 and 71 a span along the row to the column in the head byte.
    if (const PassSurface pass = CurrentPassSurface(); pass.surface != nullptr && pass.editingMarks) {
      Surface& win = *pass.surface;
      win.CurrentX = Pass.X - 60;
      win.CurrentY = Pass.Y - 100;
      win.FontName = TextFont;
      if (Sz(kHideControlSymbols) == 0) win.Print("图");
    }
    if (Pass.Column != 0 && (code == 70 || code == 71)) {
      float x1 = static_cast<float>(Pass.Column);
      float x2 = static_cast<float>(cell.音符头);
      const float row = static_cast<float>(Pass.Row);
      int32_t d = 0;
      DrawArc(x1, row, x2, row, Pass.Shown, code == 70 ? 6 : 5, d, PassArcA1, PassArcR1, PassArcA2, PassArcR2);
    }
  }
}

void DrawPaletteCell() {
  const int32_t code = Cells.Read(Pass.Column, Pass.Row, Pass.Line).符号类别;
  if (code == 141) {
    CursorSprite.OffsetX = 5;
    CursorSprite.OffsetY = 4;
    CurrentGlyph = 56;
    DrawMarkGlyph();
    return;
  }
  if (code != 1016 && code != 1017) return;
  CurrentGlyph = code == 1016 ? 83 : 84;
  DrawOwnMark(kLargeSign);
}

QRectF PaletteSymbolInk(int32_t code, double x, double y) {
  int font = 1, glyph = 0;
  double size = 20 * Zoom;
  if (code == 141) {
    glyph = 56;
  } else if (code == 1016 || code == 1017) {
    return LargeSignInk(code == 1016 ? 83 : 84, x, y);
  } else if (const int32_t n = TableEntry(code)) {
    if (IsLargeSign(SymbolGlyphTables.Glyph(n))) return {};
    glyph = SymbolGlyphTables.Glyph(n);
  } else if (IsFontSymbol(code) && HasCharacter(code)) {
    font = code <= 1511 ? 2 : 3;
    glyph = code <= 1511 ? code - 987 : code - 1499;
    size = Zoom * TextStyles.Entry[5].Size;
  } else {
    return {};
  }
  // The window's atlas draws the first font's 51..69 at 19 points.
  if (font == 1 && glyph >= 51 && glyph <= 69) size = 19 * Zoom;
  const MusicGlyph g = LookupMusicGlyph(font, glyph, size);
  if (!g.found) return {};
  const QRectF ink = g.outline.boundingRect();
  return QRectF(x + 20 * (ink.left() - g.anchor.x()), y + 20 * (ink.top() - g.anchor.y()), 20 * ink.width(),
                20 * ink.height());
}
