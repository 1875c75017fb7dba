/*
 * Draws the note-bearing cells of the score grid, one cell per call. DrawStaffOrDigitCell reads
 * the cell's 符号类别 and hands the CellContext to the drawing for that code, or reports that the code
 * belongs elsewhere. The drawings pass their choices on through shared globals (the current glyph,
 * its shifts, the digit scale, the kind of ink), so these must be set before the glyph call that
 * uses them. Digits, octave dots and duration marks sit in separate cells on neighbouring rows,
 * and each drawing works out its offset from the digit's row.
 */
#include "engraving/staff_digit_cells.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engraving/cell_dispatch.h"
#include "engraving/ink_beyond_columns.h"
#include "engraving/chord_column.h"
#include "notation/chord_signs.h"
#include "notation/digit_shift.h"
#include "engraving/clef_key_drawing.h"
#include "engraving/old_span_marks.h"
#include "engraving/sloped_links.h"
#include "model/page_settings.h"
#include "model/score_settings.h"
#include "notation/arc_pairing.h"
#include "engraving/time_lines.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/bar_lines.h"
#include "notation/beam_groups.h"
#include "platform/ink_tag.h"
#include "platform/music_glyphs.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"
#include "drawing/note_glyphs.h"
#include "drawing/digit_marks.h"
#include "drawing/mark_clearance.h"

namespace {

const ScoreCell& CellOf(const CellContext& c) { return Cells.Read(c.column, c.row, c.line); }

// Sets the glyph and both shifts on every call, so a shift left by an earlier glyph cannot carry
// over. For the dots and signs the shifts count in units of 15 twips, positive to the left and up.
void Glyph(const CellContext& c, int glyph, double shiftX = 0, double shiftY = 0) {
  CurrentGlyph = glyph;
  GlyphShiftX = shiftX;
  GlyphShiftY = shiftY;
  DrawGlyphAt(c.x, c.y);
}

// The bar-line and line-start drawings read the cell from the pass state.
void HandToPass(const CellContext& c) {
  Pass.Column = c.column;
  Pass.Row = c.row;
  Pass.Line = c.line;
  Pass.Shown = c.position;
  Pass.Part = c.part;
  Pass.X = c.x;
  Pass.Y = c.y;
}

// The line's marks keep clear of a digit and of its octave dots and
// underlines as far as the notes' edge reaches for them on either side
// (NotesEdgeWalk), as the marks' places worked out ahead of the drawing
// take them.
[[gnu::cold]] void NoteDigitInk(const CellContext& c) {
  NotesEdgeWalk top(-1), bottom(+1);
  // A digit in row 23 looks at rows 22 to 24, cut off at the pitch rows. The neighbours count only
  // when they hold octave dots or underlines (58 to 66); extension dashes (67 to 69) do not widen
  // the rectangle.
  for (int32_t r = std::max(c.row - 1, kTopPitchRow); r <= std::min(c.row + 1, kBottomPitchRow); ++r) {
    if (!Cells.Contains(c.column, r, c.line)) continue;
    const ScoreCell& cell = Cells.Read(c.column, r, c.line);
    if (r != c.row && !(cell.符号类别 >= 58 && cell.符号类别 <= 66)) continue;
    top.Take(cell, c.column, r, c.line, c.position);
    bottom.Take(cell, c.column, r, c.line, c.position);
  }
  NoteInkRect(QRectF(QPointF(c.x - DigitHalfWidth, top.Edge()), QPointF(c.x + DigitHalfWidth, bottom.Edge())), false);
}

}  // namespace

void DrawCellAccidental(CellContext& c) {
  const int glyph = AccidentalGlyph(CellOf(c).升降记号);
  // Leaves before the ink kind changes, so a cell with no sign keeps the kind its caller named.
  if (glyph == 0) return;
  NameInkKind(InkKind::kSign);
  Glyph(c, glyph, NominalColumnWidth / 1.5 / 15);
}

void DrawDigitCell(CellContext& c) {
  if (!IsDigitRow(c.row)) return;
  const ScoreCell& cell = CellOf(c);
  DigitScaleX = DigitWidthShare(c.column, c.row, c.line, c.position, DigitShiftX);
  DrawGlyphAt(c.x, c.y);
  NoteDigitInk(c);

  // Code 2 closes a group. Its place goes into Sz, where DrawSlopedLinks later takes the column as
  // the end of the group and walks left from it.
  if (cell.符号类别 == 2) {
    Sz(kClosingDigitColumn) = static_cast<Single>(c.column);
    Sz(kClosingDigitRow) = static_cast<Single>(c.row);
    Sz(kClosingDigitLine) = static_cast<Single>(c.line);
    int32_t line = c.line, column = c.column, row = c.row, position = c.position;
    NameInkKind(InkKind::kDigitLine);
    DrawDigitTimeLines(line, column, row, position);
    // Back to the digit's kind, or what follows would be recorded as time lines.
    NameInkKind(InkKind::kDigit);
  }

  OldDigitTieChain(c.column, c.row, c.line, c.position, c.x, c.y);
  const std::string& text = cell.文本串;
  if (text == "357头") OldTupletStart(c.column, c.row, c.line, c.position, c.x, c.y);
  else if (text == "357尾") OldTupletEnd(c.column, c.row, c.line, c.position, c.x, c.y);
  else if (text == "圆滑头") OldSlurTextStart(c.column, c.row, c.line, c.position);
  else if (text == "圆滑尾") OldSlurTextEnd(c.column, c.row, c.line, c.position);
  else if (text == "延音头") OldTieStart(c.column, c.row, c.line, c.position, c.x, c.y);
  else if (text == "延音尾") OldTieEnd(c.column, c.row, c.line, c.position, c.x, c.y);
  else if (!text.empty()) {
    // A slur, tie or tuplet placed on the digit.
    int32_t column = c.column, row = c.row, line = c.line;
    LayoutCellArcs(column, row, line);
  }

  DrawCellAccidental(c);

  NameInkKind(InkKind::kDot);
  // In an odd row the dots go up by one row spacing. The test is != 0 because the remainder of a
  // negative odd row is -1.
  const double up = c.row % 2 != 0 ? RowSpacing / 15.0 : 0;
  if (cell.附点音符 == 1 || cell.附点音符 == 2) Glyph(c, 96, kDigitDotShift[0], up);
  if (cell.附点音符 == 2) Glyph(c, 96, kDigitDotShift[1], up);
}

void DrawStackedOctaveDots(CellContext& c) {
  // These rows lie six apart, each directly above a digit row: 22 serves the digit in 23.
  if (c.row != 22 && c.row != 16 && c.row != 10 && c.row != 4 && c.row != -2) return;
  const int code = CellOf(c).符号类别;
  if (code < 58 || code > 63) return;
  // The cell's point is a row above the digit's centre.
  for (double offset : OctaveDotOffsets(c.column, c.row, c.line)) Glyph(c, 93, 0, -(offset + RowSpacing) / 15.0);
}

void DrawStackedDurationMarks(CellContext& c) {
  if (c.row != 24) return;
  const int code = CellOf(c).符号类别;
  if (code >= 64 && code <= 66) {
    // Code 64 gives one underline, 65 two and 66 three. Unlike the dots, glyph 81 gets its
    // vertical shift in rows: -1 is level with the digit in row 23, and the underline's offset is
    // added from there.
    for (int n = 0; n <= code - 64; ++n) Glyph(c, 81, 0, -1 + UnderlineOffset(n, c.row - 1) / RowSpacing);
  } else if (code >= 67 && code <= 69) {
    // Each dash a stroke of its own length, level with the digit.
    for (const DashSpan& dash : DigitDashes(c.column, c.row - 1, c.line, c.position, DigitShiftX)) {
      // Stretches the stroke to the dash: with a half width of 60 twips, a dash 180 twips long
      // gives 180 / 120 = 1.5. A half width of zero would divide by zero, so the scale then stays
      // as it was.
      if (DigitHalfWidth > 0) DigitScaleX = (dash.right - dash.left) / (2 * DigitHalfWidth);
      Glyph(c, 81, (dash.left + dash.right) / 2 - c.x, -1);
    }
  }
}

void DrawStaffNoteCell(CellContext& c) {
  DrawCellOnce(c.position, c.column, c.row, c.line);
  const ScoreCell& cell = CellOf(c);
  if (!cell.文本串.empty()) {
    int32_t column = c.column, row = c.row, line = c.line;
    LayoutCellArcs(column, row, line);
  }
  // The accidental in its column of the chord's signs; the dots go with the
  // chord where its signs move it right.
  if (const int glyph = AccidentalGlyph(cell.升降记号)) {
    NameInk(InkKind::kSign, c.position, c.column, c.row);
    CurrentGlyph = glyph;
    GlyphShiftX = 0;
    GlyphShiftY = 0;
    // ChordAccidentalX already gives the final place, hence the zero shifts above; Pass.X then
    // returns to the cell's own point.
    DrawGlyphAt(vb::CLng(ChordAccidentalX(c.column, c.row, c.line, c.position)), c.y);
    Pass.X = c.x;
  }
  // Subtracted below because a positive shift goes left: a chord moved 30 twips gives 2, and a dot
  // 120 twips out gets -8 - 2 = -10, or 150 twips to the right.
  const double shift = ChordShiftX(c.column, c.line, c.position) / 15;

  if (const NoteDotPlaces dots = StaffNoteDots(c.column, c.row, c.line); dots.count > 0) {
    NameInk(InkKind::kDot, c.position, c.column, c.row);
    Glyph(c, 96, -dots.first / 15 - shift, -dots.dy / 15);
    if (dots.count == 2) Glyph(c, 96, -dots.second / 15 - shift, -dots.dy / 15);
  }
  // The line's marks keep clear of the sign and the dots as of the head; a
  // redraw around the column renews them where they reach past the columns
  // beside it.
  for (const QRectF& ink : SignAndDotsInk(c.column, c.row, c.line, c.position, c.y)) {
    NoteInkRect(ink, false);
    NoteInkBeyondTheColumnsBeside(c.column, c.line, ink);
  }

  if (cell.共组合标 == 3) {
    int32_t position = c.position, column = c.column, row = c.row, line = c.line;
    uint8_t voice = cell.共旋律号;
    DrawBeamGroup(position, column, row, line, voice, voice == 3 ? 0.65 : 1.0);
  }
}

void DrawFreeSign(CellContext& c) {
  const int code = CellOf(c).符号类别;
  switch (code) {
    case 7: Glyph(c, 96); break;
    case 8: CursorSprite = {4, 7, 87, 3}; Glyph(c, 51); break;
    case 9: CursorSprite = {3, 9, 87, 29}; Glyph(c, 53); break;
    case 10: CursorSprite = {5, 9, 87, 81}; Glyph(c, 54); break;
    case 12: CursorSprite = {3, 7, 87, 55}; Glyph(c, 52); break;
    case 13: CursorSprite = {6, 4, 87, 107}; Glyph(c, 55); break;
    case 14:
    case 15:
      // A part with this flag set draws no clef and leaves the line's ClefOffsets untouched.
      if (Sz(kDrumFlagBase + c.part) != 0) return;
      ClefOffsets(c.line) = code == 14 ? 9 : 21;
      CursorSprite.OffsetX = 1;
      CursorSprite.OffsetY = code == 14 ? 12 : 4;
      Glyph(c, 82);
      break;
    default: break;
  }
}

// Sets neither glyph nor shifts, so the cell's preparation must have run first.
void DrawCode20Cell(CellContext& c) { DrawGlyphAt(c.x, c.y); }

void DrawArcMarkCell(CellContext& c) {
  // Cleared before the layout, so that no id from an earlier cell is still there.
  OldMarkArcId = 0;
  int32_t column = c.column, row = c.row, line = c.line;
  LayoutCellArcs(column, row, line);
}

// True means the code is handled here, not that ink was drawn: a digit outside the digit rows
// still returns true. Codes 4 and 19 need HandToPass first, since their drawings take no
// arguments.
bool DrawStaffOrDigitCell(CellContext& c) {
  const int code = CellOf(c).符号类别;
  switch (code) {
    case -1: case 1: case 2: case 3: DrawDigitCell(c); return true;
    case 58: case 59: case 60: case 61: case 62: case 63: DrawStackedOctaveDots(c); return true;
    case 64: case 65: case 66: case 67: case 68: case 69: DrawStackedDurationMarks(c); return true;
    case 5: DrawStaffNoteCell(c); return true;
    case 4: HandToPass(c); DrawBarLineCell(); return true;
    case 7: case 8: case 9: case 10: case 12: case 13: case 14: case 15: DrawFreeSign(c); return true;
    case 19: HandToPass(c); DrawLineStartCell(); return true;
    case 20: DrawCode20Cell(c); return true;
    case 30: case 31: DrawArcMarkCell(c); return true;
    default: return false;
  }
}
