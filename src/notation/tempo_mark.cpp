// The score's initial tempo over the first staff line of the first page: the
// tempo note glyph and the number beside it.
#include "drawing/mark_clearance.h"
#include "drawing/pass_surface.h"
#include "platform/surfaces.h"
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "model/glyph_atlas.h"
#include "model/line_map.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "notation/arc_pairing.h"
#include "notation/chord_signs.h"
#include "notation/page_furniture.h"
#include "platform/music_glyphs.h"
#include "platform/painter_surface.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

namespace {
constexpr int32_t kTempoGlyph = 91;
// Between the mark and the notes under it, twips.
constexpr double kTempoClearance = 30;
// The resolution the number is measured at (twips).
constexpr double kPlacingDpi = 1440;
}

void KeepTempoMarkFont() {
  Surface* win = CurrentPassSurface().surface;
  if (win == nullptr) return;
  win->FontName = TextFont;
  if (Sz(kFirstShown) == 0 && Sz(kHideTempoMark) == 0) win->FontSize = 11 * Zoom;
}

namespace {

// Where the mark stands: the note's glyph centred on (xg, yg), the number's
// top-left at (numberX, numberY), each lifted by `lift` (twips, 0 where it
// stands at its place) clear of the notes of the first line under it; the
// ink of the glyph and the box of the number (lifted), where measured.
struct TempoMarkPlace {
  double xg = 0, yg = 0, numberX = 0, numberY = 0, lift = 0;
  bool measured = false;
  QRectF note, number;
};

TempoMarkPlace PlaceTempoMark(const std::string& tempo) {
  TempoMarkPlace p;
  const double x0 = XFromColumnPosDraw(FirstNoteColumn + 0.8, 0);
  p.xg = x0 + Sz(kNoteSpacing);
  p.yg = YFromRowLine(11, 0) + Sz(kLyricSpacing);
  p.numberX = p.xg + 100 + Sz(kNoteSpacing);
  p.numberY = YFromRowLine(8, 0) + Sz(kLyricSpacing) + 15;
  // The mark stands at its place unless the notes of the first line under
  // it (heads, stems, beams) or its staff reach up into it: then it moves
  // up, clear of them.
  if (!LineMap.InRange(0)) return p;
  const int32_t line = LineMap(0);
  const MusicGlyph note = LookupMusicGlyph(1, kTempoGlyph, 20 * Zoom);
  const QRectF ink = note.outline.boundingRect();
  const double noteLeft = p.xg + 20 * (ink.left() - note.anchor.x());
  const double noteRight = p.xg + 20 * (ink.right() - note.anchor.x());
  const double noteBottom = p.yg + 20 * (ink.bottom() - note.anchor.y());
  // The number measured alike on every surface (the window's whole pixels
  // would widen it), so that the marks beside it move alike on the window
  // and on paper.
  const TextFontSpec font{TextFont, 11 * Zoom};
  const double numberRight = p.numberX + MeasureFontTextWidth(font, tempo, kPlacingDpi);
  const double numberHeight = MeasureFontLineHeight(font, kPlacingDpi);
  const double numberBottom = p.numberY + numberHeight;
  // What stands under the mark: the notes with their signs and dots
  // (the signs of the chords right of it reach left under it), the slurs
  // and tuplet arcs over them, an octave line or a volta bracket above
  // them, and the staff's top line (on the
  // compact staff of the second style the mark's place comes nearer to
  // it).
  const double staffTop = YFromRowLine(19, 0);
  auto under = [&](double left, double right) {
    const int32_t first = ColumnFromX(left, line), last = ColumnFromX(right, line) + 1;
    return std::min({staffTop, NotesTop(first, last, line, 0), SignsAndDotsTop(first, last + 1, line, 0),
                     SignsReachingBack(last + 1, right + kTempoClearance, line, 0).first,
                     ArcsTop(first, last, line, 0), OctaveLinesAboveTop(first, last, line, 0),
                     VoltaBracketsTop(first, last, line, 0)});
  };
  p.lift = std::max({0.0, noteBottom + kTempoClearance - under(noteLeft, noteRight),
                     numberBottom + kTempoClearance - under(p.numberX, numberRight)});
  p.yg -= p.lift;
  p.numberY -= p.lift;
  p.measured = true;
  p.note = QRectF(noteLeft, noteBottom - p.lift - 20 * ink.height(), noteRight - noteLeft, 20 * ink.height());
  p.number = QRectF(p.numberX, p.numberY, numberRight - p.numberX, numberHeight);
  return p;
}

// The lift of the mark the window shows, and the line under it and the
// revision of its cells as the window's pass left them (NaN: not shown); the
// lift the window's pass drew it with, until the pass ends.
double g_shownLift = std::numeric_limits<double>::quiet_NaN();
uint64_t g_shownRevision = 0;
int32_t g_shownLine = 0;
double g_passLift = std::numeric_limits<double>::quiet_NaN();

bool TempoMarkShown() { return Sz(kFirstShown) == 0 && Sz(kHideTempoMark) == 0; }

}  // namespace

bool TempoMarkMovedSinceDrawn() {
  if (!TempoMarkShown() || std::isnan(g_shownLift) || !LineMap.InRange(0)) return false;
  // The cells of the line under it unchanged: it stands where it stood.
  const int32_t line = LineMap(0);
  if (line == g_shownLine && Cells.LineRevision(line) == g_shownRevision) return false;
  return PlaceTempoMark(vb::Str(ChangeMarkTable.Read(0).Tempo)).lift != g_shownLift;
}

void KeepTempoMarkAsDrawn() {
  g_shownLift = g_passLift;
  g_passLift = std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(g_shownLift) || !LineMap.InRange(0)) return;
  g_shownLine = LineMap(0);
  g_shownRevision = Cells.LineRevision(g_shownLine);
}

std::optional<QRectF> TempoMarkInk(double left, double right) {
  if (!TempoMarkShown() || !LineMap.InRange(0)) return std::nullopt;
  // Its note starts a little left of its column's place at most, and its
  // number ends within a full character's width for each of its
  // characters: where left..right lies beyond those, the mark is not worked
  // out (the usual heading stands clear of it).
  const std::string tempo = vb::Str(ChangeMarkTable.Read(0).Tempo);
  const double columnX = XFromColumnPosDraw(FirstNoteColumn + 0.8, 0);
  const double numberX = columnX + 100 + 2 * Sz(kNoteSpacing);
  const double widest = 20 * 11 * Zoom * static_cast<double>(tempo.size());
  if (right <= columnX - 20 * 20 * Zoom || left >= numberX + widest) return std::nullopt;
  const TempoMarkPlace at = PlaceTempoMark(tempo);
  return at.note | at.number;
}

// The mark does not depend on the line the pass is drawing.
void DrawTempoMark(int32_t, int32_t) {
  const PassSurface pass = CurrentPassSurface();
  Surface* win = pass.surface;
  if (win != nullptr) win->FontName = TextFont;
  if (!TempoMarkShown()) return;

  const int32_t savedGlyph = CurrentGlyph;
  CurrentGlyph = kTempoGlyph;

  const double w = GlyphRects(kTempoGlyph).width;
  const double h = GlyphRects(kTempoGlyph).height;
  const std::string tempo = vb::Str(ChangeMarkTable.Read(0).Tempo);
  const TempoMarkPlace place = win != nullptr ? PlaceTempoMark(tempo) : TempoMarkPlace{};
  const double xg = place.xg, yg = place.yg, numberX = place.numberX, numberY = place.numberY;
  if (win != nullptr && place.measured) {
    win->FontSize = 11 * Zoom;
    // The marks of the line keep clear of it as of its notes, moving up past
    // it where they meet it.
    NoteInkRect(place.note);
    NoteInkRect(place.number);
    // What the window shows (KeepTempoMarkAsDrawn keeps it as the window's
    // pass ends), which an edit under it may move.
    if (!pass.paper) g_passLift = place.lift;
  }

  // The note's cell centred on (xg, yg): on the window the atlas picture at
  // whole pixels, on a page the font's character.
  if (win != nullptr) {
    if (pass.atlasGlyphs) {
      BitBltGlyph(*win, vb::CLng(xg / 15 - w / 2), vb::CLng(yg / 15 - h / 2), kTempoGlyph);
    } else {
      win->CurrentX = xg - 15 * w / 2;
      win->CurrentY = yg - 15 * h / 2;
      win->FontName = "Tvfontw1";
      win->FontSize = 20 * Zoom;
      PrintMusicChar(*win, kTempoGlyph);
      win->FontName = TextFont;
    }
    win->CurrentX = numberX;
    win->CurrentY = numberY;
    win->FontSize = 11 * Zoom;
    win->Print(tempo);
  }

  CurrentGlyph = savedGlyph;
}
