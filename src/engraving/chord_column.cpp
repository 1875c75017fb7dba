#include "engraving/chord_column.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "notation/chord_signs.h"
#include "model/cross_line.h"
#include "drawing/mark_clearance.h"
#include "engraving/glyph_output.h"
#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "platform/ink_tag.h"
#include "platform/surfaces.h"
#include "model/cell_routines.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/music_glyphs.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"
#include "drawing/note_glyphs.h"

ColumnNoteRangeType ColumnNoteRange;
DrawnCell LastDrawnCell;

namespace {

bool CountsForVoice(const ScoreCell& cell, int32_t voice) {
  return cell.符号类别 == 5 && (cell.共旋律号 == voice || cell.共旋律号 == 5);
}

// Scans rows -3..44 into ColumnNoteRange; a row found first is the top even
// when it is row 0. Returns the number of notes and rests.
int32_t ScanColumn(int32_t column, int32_t line, int32_t voice) {
  ColumnNoteRange = ColumnNoteRangeType{};
  bool anyRow = false, anyHead = false;
  int32_t count = 0;
  // Only stored cells can count, so the stored ones of the rows are visited,
  // top to bottom; a place outside the grid throws as reading it does.
  Cells.Read(column, kTopPitchRow, line);
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    const int r = at.Row;
    if (!CountsForVoice(cell, voice)) continue;
    if (!anyRow) ColumnNoteRange.TopRow = r;
    anyRow = true;
    ColumnNoteRange.BottomRow = r;
    ++count;
    if (cell.音符头 != 2) {
      if (!anyHead) ColumnNoteRange.TopHeadRow = r;
      anyHead = true;
      ColumnNoteRange.BottomHeadRow = r;
    }
  }
  return count;
}

void ForceVoiceStem(ScoreCell& cell, int32_t voice) {
  if (voice == 1) cell.共颠倒标 = 1;
  if (voice == 2 || voice == 3) cell.共颠倒标 = 0;
}

// Gives the notes of the voice in the column the stem the voice forces
// (voices 1, 2 and 3), notes joined to a group aside. Only a cell that does
// not have it yet is written: a page drawn again leaves its cells, and what
// is kept of their lines, as they were.
void ForceVoiceStems(int32_t column, int32_t line, int32_t voice) {
  if (voice < 1 || voice > 3) return;
  const uint8_t stem = voice == 1 ? 1 : 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow))
    if (CountsForVoice(at.Cell, voice) && at.Cell.共组合标 == 0 && at.Cell.共颠倒标 != stem)
      Cells(at.Column, at.Row, line).共颠倒标 = stem;
}

// The offset from a note's own place to where a cross-line mark shows it.
double CrossLineOffset(int32_t column, int32_t r, int32_t line, int32_t position, double y) {
  const int b = Cells.Read(column, r, line).CrossLineMark;
  if (b == 0) return 0;
  auto shown = CrossLineObject().计算显示行(column, r, line, b);
  if (!shown) return 0;
  return YFromRowLine(*shown, position + b - 100) - y;
}

// The width of a black head (glyph 141) at the note size as the window
// draws it: stems and flags stand on its edges. A page keeps the window's
// width, as beamed stems do, so that a stem, a flag and whatever is placed
// clear of them stand where the window shows them; its own measure of the
// head differs by a fraction of a window pixel.
double HeadWidth(const PassSurface& pass, double size) {
  Surface& s = *pass.surface;
  const bool atlasHead = GlyphRects.InRange(141) && GlyphRects(141).width > 0;
  if (size == 1 && (pass.atlasGlyphs || atlasHead)) return 15.0 * GlyphRects(141).width;
  if (!pass.atlasGlyphs)
    if (const std::optional<double> w = WindowCharWidth("Tvfontw1", 20 * Zoom * size, 141)) return *w;
  s.FontName = "Tvfontw1";
  s.FontSize = 20 * Zoom * size;
  return GlyphWidthPixels(s, 141) * s.TwipsPerPixelX();
}

bool IsBarKindCode(int code) { return code == 4 || (code >= 241 && code <= 251); }

}  // namespace

// A whole rest alone in its bar (no other note or rest of its voice there) is
// a bar rest.
double BarRestShift(int32_t column, int32_t row, int32_t line, int32_t /*position*/) {
  const ScoreCell& rest = Cells.Read(column, row, line);
  if (rest.音符头 != 2 || rest.增减时线 != 3) return 0;
  auto alone = [&](int32_t c) {
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow))
      if (at.Cell.符号类别 == 5 && at.Cell.共旋律号 == rest.共旋律号 && (c != column || at.Row != row)) return false;
    return true;
  };
  int32_t after = 0;
  for (int32_t c = column; c <= ColumnsPerRow && after == 0; ++c) {
    if (!Cells.Contains(c, kBarRow, line)) return 0;
    if (c > column && IsBarKindCode(Cells.Read(c, kBarRow, line).符号类别)) after = c;
    else if (!alone(c)) return 0;
  }
  if (after == 0) return 0;
  double left = XFromColumn(FirstNoteColumn, line) -
                (XFromColumn(FirstNoteColumn + 1, line) - XFromColumn(FirstNoteColumn, line));
  for (int32_t c = column - 1; c >= FirstNoteColumn; --c) {
    if (IsBarKindCode(Cells.Read(c, kBarRow, line).符号类别)) {
      left = XFromColumn(c, line);
      break;
    }
    if (!alone(c)) return 0;
  }
  return (left + XFromColumn(after, line)) / 2 - XFromColumn(column, line);
}

int32_t CollectColumnNotes(int32_t column, int32_t line, int32_t voice) {
  const int32_t count = ScanColumn(column, line, voice);
  ForceVoiceStems(column, line, voice);
  return count;
}

int32_t ChooseStemDirection(int32_t column, int32_t line, int32_t voice) {
  const int32_t count = ScanColumn(column, line, voice);
  int32_t above = 0, below = 0;
  for (const GridPlace& at : Cells.Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    const int r = at.Row;
    if (!CountsForVoice(cell, voice) || cell.音符头 == 2) continue;
    if (r <= 23) above += 23 - r;
    else below += r - 23;
  }
  for (const GridPlace& at : Cells.Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    ScoreCell& cell = at.Cell;
    if (!CountsForVoice(cell, voice) || cell.共组合标 != 0) continue;
    cell.共颠倒标 = below < above ? 1 : 0;
    ForceVoiceStem(cell, voice);
  }
  return count;
}

void DrawCellOnce(int32_t position, int32_t column, int32_t row, int32_t line) {
  if (column == LastDrawnCell.column && line == LastDrawnCell.line && LastDrawnCell.row == 0) return;
  const int32_t voice = Cells.Read(column, row, line).共旋律号;
  const int32_t n = CollectColumnNotes(column, line, voice);
  if (n != 0) DrawNoteColumn(position, column, row, line, voice, voice == 3 ? 0.65 : 1.0);
  LastDrawnCell = DrawnCell{column, row, line};
}

void KeepCellOnceState(int32_t column, int32_t row, int32_t line) {
  if (column == LastDrawnCell.column && line == LastDrawnCell.line && LastDrawnCell.row == 0) return;
  // Only voices 1, 2 and 3 force stems; ColumnNoteRange is worked out anew
  // by whatever reads it next.
  ForceVoiceStems(column, line, Cells.Read(column, row, line).共旋律号);
  LastDrawnCell = DrawnCell{column, row, line};
}

void DrawNoteColumn(int32_t position, int32_t column, int32_t row, int32_t line, int32_t voice, double size) {
  const PassSurface pass = CurrentPassSurface();
  Surface* s = pass.surface;
  if (s == nullptr) return;
  const ColumnNoteRangeType range = ColumnNoteRange;
  const ScoreCell& start = Cells.Read(column, row, line);
  const double columnX = XFromColumn(column, line) + ChordShiftX(column, line, position);
  const double w = HeadWidth(pass, size);
  double dTop = 0, dBottom = 0;

  for (int r = range.TopRow; r <= range.BottomRow; ++r) {
    const ScoreCell& cell = Cells.Read(column, r, line);
    if (cell.符号类别 != 5) continue;
    const int32_t value = cell.增减时线;

    NoteHeadGlyph(column, r, line, value);
    double x = columnX + BarRestShift(column, r, line, position);
    const double y = YFromRowLine(r, position);

    const double d = CrossLineOffset(column, r, line, position, y);
    if (cell.CrossLineMark != 0) {
      if (r == range.TopHeadRow) dTop = d;
      if (r == range.BottomHeadRow) dBottom = d;
    }

    // Seconds move aside (small notes stay).
    const double aside = voice != 3 ? SecondOffset(column, r, line, size) : 0;
    x += aside;
    CurrentNoteX = vb::CLng(x);
    NameInk(cell.音符头 == 2 ? InkKind::kRest : InkKind::kHead, position, column, r);
    DrawNoteGlyph(x, y + d, size, aside);

    // A note shown on another line is marked at its own place.
    NameInkKind(InkKind::kEditing);
    if (pass.editingMarks && Sz(kHideControlSymbols) == 0 && d != 0) s->Circle(x, y, 30, s->ForeColor);

    NameInkKind(InkKind::kLedger);
    DrawLedgerLines(column, r, line, position, voice, size);

    if (cell.音符头 == 2) continue;

    // The flag glyph of an unbeamed eighth or shorter carries its stem.
    if (value > 12 && cell.共组合标 == 0) {
      const bool down = start.共颠倒标 == 1 || start.共旋律号 == 1;
      const double stemX = down ? columnX - size * w / 2 : columnX + size * w / 2;
      if ((cell.共颠倒标 == 1 && r == range.BottomHeadRow) || (cell.共颠倒标 == 0 && r == range.TopHeadRow)) {
        FlagGlyph(column, r, line, value);
        NameInkKind(InkKind::kFlag);
        CurrentNoteX = vb::CLng(stemX);
        DrawNoteGlyph(stemX, y + d, size);
      }
    }

    // The slash of a small note: on the stem of a flagged note, on the head
    // of a longer one.
    if (voice == 3 && cell.共组合标 == 0) {
      CurrentGlyph = 154;
      NameInkKind(InkKind::kSlash);
      DrawNoteGlyph(CurrentNoteX, y + d, size);
    }

    // The stem line, drawn at the lowest head: not for a single flagged note
    // (its flag carries the stem), a whole note or a beamed note.
    const int32_t n = CountMelodyNotes(column, line, cell.共旋律号);
    if (!(n > 1 || value < 24)) continue;
    if (range.TopHeadRow == range.BottomHeadRow && value > 12) continue;
    if (r != range.BottomHeadRow || cell.共组合标 != 0 || value < 6) continue;
    s->DrawWidth = StemPen(pass, size);
    NameInkKind(InkKind::kStem);
    const double stem = MusicStemThickness(20 * Zoom * size) * 20;
    auto stemLine = [&](double x, double y1, double y2) {
      s->Line(x, y1, x, y2, s->ForeColor);
      NoteInkStroke(x, y1, x, y2, stem);
    };
    if (cell.共颠倒标 == 1 || cell.共旋律号 == 1 || cell.共旋律号 == 5) {
      stemLine(columnX - w / 2, YFromRowLine(range.BottomHeadRow + 6 * size, position) + dBottom,
               YFromRowLine(range.TopHeadRow, position) + dTop);
    }
    if (cell.共颠倒标 == 0 || cell.共旋律号 == 2 || cell.共旋律号 == 5) {
      stemLine(columnX + w / 2, YFromRowLine(range.BottomHeadRow, position) + dBottom,
               YFromRowLine(range.TopHeadRow - 7 * size, position) + dTop + 60);
    }
    s->DrawWidth = 1;
  }
}
