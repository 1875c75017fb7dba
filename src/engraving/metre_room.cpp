#include "engraving/metre_room.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "drawing/digit_marks.h"
#include "drawing/pass_surface.h"
#include "drawing/note_glyphs.h"
#include "engraving/chord_column.h"
#include "engraving/clef_key_drawing.h"
#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "notation/chord_signs.h"
#include "notation/palette_symbols.h"
#include "platform/music_glyphs.h"
#include "platform/vb.h"

namespace {

// Nothing of a cell stands further left of its column's x than this (twips):
// a chord's signs in three columns and a head moved aside for a second.
constexpr double kFarthestLeft = 750;

// The ink of a number of the metre printed as the line start prints it, its
// cell's top-left at (0, 0), measured in the metre's face at the window's
// resolution, whose face the metre keeps on every surface.
QRectF NumberInk(Single value, double& cellHeight) {
  const TextInkMeasure m = WindowTextInk(kMetreFace, kMetrePoints * Zoom, vb::Str(value).substr(1));
  cellHeight = m.cellHeight;
  return m.ink;
}

// The metre the first system starts with: the score's own.
std::pair<Single, Single> FirstSystemMetre() {
  const ChangeMark& initial = ChangeMarkTable.Read(0);
  if (initial.Used == 1) return {static_cast<Single>(initial.MetreNum), static_cast<Single>(initial.MetreDen)};
  return {Sz(kMetreNumerator), Sz(kMetreDenominator)};
}

// The ink (twips) of a glyph of the first music font centred on (x, y).
QRectF GlyphBox(int glyph, double points, double x, double y) {
  const MusicGlyph g = LookupMusicGlyph(1, glyph, points);
  if (!g.found) return {};
  const QRectF r = g.outline.boundingRect();
  return QRectF(x - 10 * r.width(), y - 10 * r.height(), 20 * r.width(), 20 * r.height());
}

// The glyph a free sign or a mark of the tools draws at its place, or 0.
int SignGlyphOfCode(int code) {
  switch (code) {
    case 7: return 96;
    case 8: return 51;
    case 9: return 53;
    case 10: return 54;
    case 12: return 52;
    case 13: return 55;
    case 14: case 15: return 82;
    case 91: return 78;
    case 96: return 109;
    case 100: return 88;
    case 103: return 90;
    case 105: return 87;
    default: return 0;
  }
}

// What the cells of column c of the line put down at and left of their
// place that could meet the metre: the chords of staff notes (a whole rest
// alone in its bar stands in the bar's middle), numbered digits with their
// signs and marks, and any other symbol at its place. Across, relative to
// the column's x before the room moves it; down, on the shown position.
std::vector<QRectF> InkOfColumn(int32_t c, int32_t line, int32_t position, const std::vector<TwipsRect>& digits) {
  std::vector<QRectF> ink;
  const double x = XFromColumn(c, position) - MetreRoomShift(c, position);
  for (const ChordInk& item : ChordInkAtItsPlace(c, line, position))
    if (!item.rest || BarRestShift(c, item.row, line, position) == 0) ink.push_back(item.ink);
  // The digits' boxes that stand at this column, and the digits' signs.
  for (const TwipsRect& b : digits) {
    const double middle = (b.left + b.right) / 2;
    if (ColumnFromX(middle, position) != c) continue;
    const double shift = XFromColumn(c, position) - x;
    ink.emplace_back(QPointF(b.left - shift - x, b.top), QPointF(b.right - shift - x, b.bottom));
  }
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const int code = at.Cell.符号类别;
    const double y = YFromRowLine(at.Row, position);
    if (code == 5 || (code >= 58 && code <= 69)) continue;  // the chords, and among the digits' boxes
    if (code == -1 || (code >= 1 && code <= 3)) {
      if (IsDigitRow(at.Row))
        if (const int glyph = AccidentalGlyph(at.Cell.升降记号))
          ink.push_back(GlyphBox(glyph, 19 * Zoom, -NominalColumnWidth / 1.5, y));
      continue;
    }
    QRectF mark = PaletteSymbolInk(code, 0, y);
    if (mark.isEmpty())
      if (const int glyph = SignGlyphOfCode(code)) mark = GlyphBox(glyph, (glyph <= 69 ? 19 : 20) * Zoom, 0, y);
    if (!mark.isEmpty()) ink.push_back(mark);
  }
  return ink;
}

// Everything the room was last worked out from.
struct KeptMetreRoom {
  bool known = false;
  std::vector<double> inputs;
  int32_t room = 0;
};
KeptMetreRoom g_kept;

// The latest revision of the cells of the first system.
uint64_t FirstSystemRevision() {
  const int32_t parts = std::max(1, vb::CLng(Sz(kVoices)));
  uint64_t revision = 0;
  for (int32_t line = 0; line < parts; ++line) revision = std::max(revision, Cells.LineRevision(line));
  return revision;
}

std::vector<double> RoomInputs() {
  const int32_t parts = std::max(1, vb::CLng(Sz(kVoices)));
  const auto [numerator, denominator] = FirstSystemMetre();
  return {static_cast<double>(FirstSystemRevision()),
          static_cast<double>(parts),
          numerator,
          denominator,
          Zoom,
          static_cast<double>(RowSpacing),
          DigitHalfWidth,
          DigitHalfHeight,
          static_cast<double>(ColumnsPerRow),
          static_cast<double>(FirstColumn),
          static_cast<double>(FirstNoteColumn),
          static_cast<double>(Sz(kLineSettingsMode)),
          static_cast<double>(LineStyleTable.Revision()),
          static_cast<double>(HeaderWidth(0)),
          static_cast<double>(ScoreWidth),
          static_cast<double>(FirstLineIndent),
          static_cast<double>(FixedSpacing),
          static_cast<double>(FixedColumnWidth),
          static_cast<double>(NominalColumnWidth)};
}

// The room the score's first system needs now (twips, whole pixels).
int32_t MetreRoomNeeded() {
  const int32_t parts = std::max(1, vb::CLng(Sz(kVoices)));
  const double columns = ColumnsPerRow - FirstColumn;
  double room = 0;
  for (int32_t line = 0; line < parts; ++line) {
    if (!Cells.Contains(FirstColumn, kLineStartRow, line)) continue;
    const QRectF metre = FirstSystemMetreInk(line);
    if (metre.isEmpty()) continue;
    const int32_t position = LineMapInverse.InRange(line) && LineMapInverse(line) >= 0 ? LineMapInverse(line) : line;
    const double start = XFromColumn(FirstColumn, position);
    const double middle = YFromRowLine(23, position);
    const double clear = metre.right() + MetreClearance();
    const std::vector<TwipsRect> digits = DigitMarkBoxes(line, position);
    for (int32_t c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
      const double x = XFromColumn(c, position) - MetreRoomShift(c, position) - start;
      if (x - kFarthestLeft >= clear) break;
      for (const QRectF& ink : InkOfColumn(c, line, position, digits)) {
        const double top = ink.top() - middle, bottom = ink.bottom() - middle;
        if (bottom <= metre.top() || top >= metre.bottom()) continue;
        const double need = clear - (x + ink.left());
        if (need > 0) room = std::max(room, need * columns / (ColumnsPerRow - c));
      }
    }
  }
  room = std::min(room, ScoreWidth / 4.0);
  return static_cast<int32_t>(15 * std::ceil(room / 15 - 1e-9));
}

}  // namespace

double MetreClearance() { return 2.0 * RowSpacing; }

QRectF FirstSystemMetreInk(int32_t line) {
  const int32_t parts = std::max(1, vb::CLng(Sz(kVoices)));
  if (line < 0 || line >= parts) return {};
  const auto [numerator, denominator] = FirstSystemMetre();
  double height = 0;
  const QRectF top = NumberInk(numerator, height);
  const QRectF bottom = NumberInk(denominator, height);
  // The numbers start half an em after the header (see PrintMetreNumber).
  const double left = HeaderWidth(line) - HeaderExtra() + kMetrePoints * Zoom * 20 / 2;
  return top.translated(left, -height).united(bottom.translated(left, 0));
}

bool KeepMetreRoomCurrent() {
  const std::vector<double> inputs = RoomInputs();
  if (g_kept.known && g_kept.inputs == inputs && g_kept.room == FirstSystemMetreRoom) return false;
  const int32_t before = FirstSystemMetreRoom;
  FirstSystemMetreRoom = MetreRoomNeeded();
  g_kept.known = true;
  g_kept.inputs = RoomInputs();
  g_kept.room = FirstSystemMetreRoom;
  return FirstSystemMetreRoom != before;
}

void KeepMetreRoomAsDrawn() {
  if (g_kept.known && !g_kept.inputs.empty()) g_kept.inputs[0] = static_cast<double>(FirstSystemRevision());
}
