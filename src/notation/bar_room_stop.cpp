#include "notation/bar_room_stop.h"

#include <QRectF>
#include <algorithm>
#include <utility>

#include "drawing/digit_marks.h"
#include "drawing/note_glyphs.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/bar_lines.h"
#include "notation/free_text_ink.h"
#include "notation/moved_marks.h"
#include "notation/page_furniture.h"
#include "platform/music_glyphs.h"

namespace {

constexpr int32_t kMiddleRow = 23;
// The staff's top and bottom lines.
constexpr int32_t kTopLineRow = 19, kBottomLineRow = 27;

bool IsDigit(int code) { return code == -1 || (code >= 1 && code <= 3); }

bool DigitAt(int32_t column, int32_t row, int32_t line) {
  return IsDigitRow(row) && Cells.Contains(column, row, line) && IsDigit(Cells.Read(column, row, line).符号类别);
}

// The digit row a cell of the column belongs to: its own where it holds a
// digit, or the row of the digit right over or under it (its underlines,
// dashes and octave dots are kept there); 0 for none.
int32_t DigitRowOf(int32_t column, int32_t row, int32_t line, int code) {
  if (IsDigit(code) && IsDigitRow(row)) return row;
  for (const int32_t r : {row - 1, row + 1})
    if (DigitAt(column, r, line)) return r;
  return 0;
}

// The leftmost ink (twips) of the digit in (column, row, line) standing at
// x: the digit and its underlines (half a digit's width left of x), and
// its sign, two thirds of a nominal column before it.
double DigitInkLeft(int32_t column, int32_t row, int32_t line, double x) {
  double left = x - DigitHalfWidth;
  if (const int glyph = AccidentalGlyph(Cells.Read(column, row, line).升降记号); glyph != 0) {
    const MusicGlyph g = LookupMusicGlyph(1, glyph, 19 * Zoom);
    if (g.found)
      left = std::min(left, x - NominalColumnWidth / 1.5 + 20 * (g.outline.boundingRect().left() - g.anchor.x()));
  }
  return left;
}

// The ink of the hairpin one of whose cells stands at (column, row) of the
// line, where its rows put it, with its end's row: paired as the pass pairs
// them (an end with the last start of its kind before it); empty for one
// that draws nothing.
std::pair<QRectF, int32_t> HairpinOf(int32_t column, int32_t row, int32_t line, int code, int32_t position) {
  const int open = code >= 38 ? 38 : 36, close = open + 1;
  auto ofKind = [&](const GridPlace& at) { return at.Cell.符号类别 == open || at.Cell.符号类别 == close; };
  if (code == open) {
    for (const GridPlace& at :
         std::as_const(Cells).Occupied(line, line, column, ColumnsPerRow, kTopPitchRow, kBottomPitchRow)) {
      if ((at.Column == column && at.Row <= row) || !ofKind(at)) continue;
      if (at.Cell.符号类别 == open) break;
      return {HairpinInkAtItsRows(column, row, at.Column, at.Row, close, line, position), at.Row};
    }
    return {};
  }
  int32_t startColumn = 0, startRow = 0;
  for (const GridPlace& at :
       std::as_const(Cells).Occupied(line, line, FirstColumn, column, kTopPitchRow, kBottomPitchRow)) {
    if (at.Column == column && at.Row >= row) break;
    if (!ofKind(at)) continue;
    startColumn = at.Cell.符号类别 == open ? at.Column : 0;
    startRow = at.Row;
  }
  if (startColumn == 0) return {};
  return {HairpinInkAtItsRows(startColumn, startRow, column, row, code, line, position), row};
}

// Where the bar lines of the column run on the line of a system: down its
// staff, and on through the gap to a staff of the system they join (the
// rows of every staff lie alike about its lines).
struct BarRun {
  double top, bottom;
};
BarRun BarRunOn(int32_t line, int32_t first, int32_t staves, int32_t position) {
  return {line > first && BarRunsOnBelow(line - 1) ? -1e18 : YFromRowLine(kTopLineRow, position),
          line < first + staves - 1 && BarRunsOnBelow(line) ? 1e18 : YFromRowLine(kBottomLineRow, position)};
}

// True where the free text of the cell stands wholly beyond the bar lines'
// run where nothing moves it. A free text moves only away from the staff's
// middle off the notes (FreeTextMove), and along its row only off the bar
// lines it stands on (MovedFreeTextInk), which ink beyond their run does
// not: it stays beyond. Its unmoved ink is asked, not its moved place,
// since that place reads the bar lines whose room asks this.
[[gnu::cold]] [[gnu::noinline]] bool TextStandsBeyond(int32_t column, int32_t row, int32_t line, int32_t position,
                                                      const BarRun& run) {
  const QRectF ink =
      FreeTextInk(Cells.Read(column, row, line).文本串, XFromColumn(column, line), YFromRowLine(row, position));
  if (ink.isEmpty()) return true;
  return ink.center().y() < YFromRowLine(kMiddleRow, position) ? ink.bottom() <= run.top : ink.top() >= run.bottom;
}

// The ink (twips) of the sign of the symbol tool (91) at its cell point
// (x, y), which nothing moves.
[[gnu::cold]] [[gnu::noinline]] QRectF SymbolToolInk(double x, double y) {
  const MusicGlyph g = LookupMusicGlyph(1, 78, 20 * Zoom);
  if (!g.found) return {};
  const QRectF r = g.outline.boundingRect();
  return QRectF(x + 20 * (r.left() - g.anchor.x()), y + 20 * (r.top() - g.anchor.y()), 20 * r.width(),
                20 * r.height());
}

}  // namespace

bool StandsBeyondBarLines(int32_t column, int32_t row, int32_t line, int code, int32_t first, int32_t staves,
                          int32_t position) {
  const BarRun run = BarRunOn(line, first, staves, position);
  // Ink that moves only away from the staff's middle (up, or down) and
  // stands beyond the bar lines' run on that side stays beyond it.
  auto beyond = [&](double top, double bottom, bool up) { return up ? bottom <= run.top : top >= run.bottom; };
  // An octave line above the notes stands at its row's height or higher,
  // one below them at its row's height or lower.
  if (code == 127 || code == 129) {
    const double y = YFromRowLine(row, position), reach = OctaveLineReachTowardsNotes();
    return beyond(y - reach, y + reach, OctaveLineRunsAbove(row));
  }
  // A hairpin moves away from the staff's middle off the arcs (HairpinLift).
  if (code >= 36 && code <= 39) {
    const auto [hairpin, endRow] = HairpinOf(column, row, line, code, position);
    return hairpin.isEmpty() || beyond(hairpin.top(), hairpin.bottom(), endRow <= kMiddleRow);
  }
  if (code == 90) return TextStandsBeyond(column, row, line, position, run);
  // The symbol tool's sign stands where it was put.
  if (code == 91) {
    const QRectF ink = SymbolToolInk(XFromColumn(column, line), YFromRowLine(row, position));
    return ink.isEmpty() || ink.bottom() <= run.top || ink.top() >= run.bottom;
  }
  // A mark placed over or under its staff moves away from it.
  if (row >= kTopLineRow && row <= kBottomLineRow) return false;
  const QRectF mark = MarkInkAt(code, XFromColumn(column, line), YFromRowLine(row, position));
  return !mark.isEmpty() && beyond(mark.top(), mark.bottom(), row < kTopLineRow);
}

[[gnu::cold]] BarStop WhatStopsBarLine(int32_t column, int32_t first, int32_t staves, int32_t last,
                                       int32_t position) {
  BarStop out;
  out.stop = last + 1;
  for (int32_t c = column + 1; c <= last; ++c) {
    double left = 1e18;
    bool whole = false;  // the column stops the bar line as a whole column does
    const double x = XFromColumn(c, first);
    for (int32_t l = first; l < first + staves && !whole; ++l)
      for (const GridPlace& at : std::as_const(Cells).Occupied(l, l, c, c, kTopPitchRow, kBarRow)) {
        const int code = at.Cell.符号类别;
        if (code == 0) continue;
        // A volta bracket over the notes, its hook over the staff's top line.
        if ((code == 34 || code == 35) && at.Row < kMiddleRow) continue;
        if (at.Row == kBarRow || code == 5) {
          whole = true;
          break;
        }
        const bool spans = code == 127 || code == 129 || (code >= 36 && code <= 39) || code == 90;
        const QRectF mark = spans ? QRectF() : MarkInkAt(code, x, YFromRowLine(at.Row, position));
        if (const int32_t row = mark.isEmpty() && code != 90 ? DigitRowOf(c, at.Row, l, code) : 0; row != 0) {
          // A digit right after the bar line moves on for it (DigitShiftX).
          if (c == column + 1) {
            whole = true;
            break;
          }
          // The digit with its octave dots over it and underlines under it.
          const double y = YFromRowLine(row, position);
          if (const BarRun run = BarRunOn(l, first, staves, position);
              y + 3 * DigitHalfHeight > run.top && y - 3 * DigitHalfHeight < run.bottom)
            left = std::min(left, DigitInkLeft(c, row, l, x));
          continue;
        }
        if (StandsBeyondBarLines(c, at.Row, l, code, first, staves, position)) continue;
        if (mark.isEmpty()) {
          whole = true;
          break;
        }
        left = std::min(left, mark.left());
      }
    if (whole) {
      out.stop = c;
      break;
    }
    out.inkLeft = std::min(out.inkLeft, left);
  }
  return out;
}
