#include "engraving/glyph_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "notation/chord_signs.h"
#include "model/cross_line.h"
#include "engraving/ledger_ends.h"
#include "drawing/mark_clearance.h"
#include "drawing/pass_surface.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/music_glyphs.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"
#include "drawing/note_glyphs.h"

int32_t CurrentNoteX = 0;

void DrawNoteGlyph(double x, double y, double size, double aside) {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return;
  Surface& s = *pass.surface;
  const int g = CurrentGlyph;
  // Heads, rests, stems with their flags and slashes: what marks keep clear of.
  if (const MusicGlyph ink = LookupMusicGlyph(1, g, 20 * Zoom * size); ink.found) {
    const QRectF r = ink.outline.boundingRect().translated(-ink.anchor);
    const bool head = (g >= 140 && g <= 150) || (g >= 155 && g <= 161);
    NoteInkRect(QRectF(x + 20 * r.left(), y + 20 * r.top(), 20 * r.width(), 20 * r.height()), head);
  }
  if (pass.atlasGlyphs && size == 1) {
    // The atlas copy lands on whole pixels; a head aside for a second lands
    // whole pixels from its chord's place, however that was rounded.
    if (!GlyphRects.InRange(g)) return;
    const GlyphRect& r = GlyphRects(g);
    const double px = vb::RoundHalfEven(vb::CLng(x - aside) / 15.0 - r.width / 2.0) + std::round(aside / 15.0);
    const double py = vb::RoundHalfEven(vb::CLng(y) / 15.0 - r.height / 2.0);
    s.DrawMusicChar("Tvfontw1", g, 20 * Zoom, px * 15, py * 15);
    return;
  }
  // A character of the music font, centred by its width in the surface's
  // pixels and its height.
  s.FontName = "Tvfontw1";
  s.FontSize = 20 * Zoom * size;
  const std::string ch(1, static_cast<char>(g));
  const double w = GlyphWidthPixels(s, g) * s.TwipsPerPixelX();
  DrawGlyph(s, x - w / 2, y - s.TextHeight(ch) / 2, g);
}

void DrawLedgerLines(int32_t column, int32_t row, int32_t line, int32_t position, int32_t, double) {
  if (column < FirstNoteColumn || column > ColumnsPerRow) return;
  const int32_t x = vb::CLng(XFromColumn(column, line) + ChordShiftX(column, line, position));
  CurrentNoteX = x;

  int32_t displayRow = row;
  int32_t displayPosition = position;
  const int b = Cells.Read(column, row, line).CrossLineMark;
  if (b != 0) {
    // A mark the engravers cannot place keeps the note on its own line.
    if (auto shown = CrossLineObject().计算显示行(column, row, line, b)) {
      displayRow = *shown;
      displayPosition = position + b - 100;
    }
  }
  const double yN = YFromRowLine(displayRow, displayPosition);

  const LedgerRows ledgers = LedgerRowsOf(displayRow);
  const int first = ledgers.first, last = ledgers.last;
  if (first > last) return;
  const PassSurface pass = CurrentPassSurface();
  Surface* s = pass.surface;
  if (s == nullptr) return;
  s->DrawWidth = LedgerPen(pass);
  const double half = LedgerHalfLength(column, row, line);
  // Beside the heads of the next columns (a note shown on another line
  // keeps its lines whole).
  const uint64_t beside = b == 0 ? Cells.StoredRowsBeside(column, line) : 0;
  for (int k = first; k <= last; k += 2) {
    const double ly = yN + (k - displayRow) * static_cast<double>(RowSpacing);
    const LedgerEnds ends = LedgerMayStopBeside(beside, k)
                                ? LedgerEndsBeside(column, row, k, line, position, x, half)
                                : LedgerEnds{x - half, x + half};
    s->Line(ends.left, ly, ends.right, ly, s->ForeColor);
    NoteInkStroke(ends.left, ly, ends.right, ly, 15);
  }
}
