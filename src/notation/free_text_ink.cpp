#include "notation/free_text_ink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "drawing/mark_clearance.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/arc_pairing.h"
#include "notation/bar_lines.h"
#include "notation/chord_signs.h"
#include "notation/page_furniture.h"
#include "platform/font_substitution.h"
#include "platform/painter_surface.h"
#include "platform/vb.h"

// --- stored form of a free text ----------------------------------------------

std::string EncodeFreeTextField(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (char ch : typed) {
    if (ch == '~') {
      out += kFreeTextEscape;
      out += 't';
    } else if (ch == kFreeTextEscape) {
      out += kFreeTextEscape;
      out += kFreeTextEscape;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string DecodeFreeTextField(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const char ch = stored[i];
    if (ch == kFreeTextEscape && i + 1 < stored.size()) {
      const char next = stored[i + 1];
      if (next == 't') {
        out += '~';
        ++i;
        continue;
      }
      if (next == kFreeTextEscape) {
        out += kFreeTextEscape;
        ++i;
        continue;
      }
    }
    out += ch;
  }
  return out;
}

std::string ComposeFreeText(std::string_view typed, std::string_view fontName, bool bold, bool italic,
                            double size) {
  char number[32];
  std::snprintf(number, sizeof number, "%g", size);
  std::string out = EncodeFreeTextField(typed);
  out += '~';
  out += fontName;
  out += '~';
  out += bold ? "True" : "False";
  out += '~';
  out += italic ? "True" : "False";
  out += '~';
  out += number;
  out += '~';
  return out;
}

std::string FreeTextShown(std::string_view cellText) {
  return DecodeFreeTextField(cellText.substr(0, cellText.find('~')));
}

// --- free text ---------------------------------------------------------------

bool FreeTextField(std::string_view text, int k, std::string_view& out) {
  size_t start = 0;
  for (int i = 0; i < k; ++i) {
    const size_t at = text.find('~', start);
    if (at == std::string_view::npos) return false;
    start = at + 1;
  }
  const size_t end = text.find('~', start);
  if (end == std::string_view::npos) return false;
  out = text.substr(start, end - start);
  return true;
}

namespace {

// The resolution a free text is measured at to be placed: finer than any
// surface's, so that no surface's rounding decides where it stands.
constexpr double kPlacingDpi = 1440;

// In a face the page substitutes, a text's ink reaches at most this far
// below the top of its line's cell (ems): the baseline 0.88 em down, and
// the deepest descender.
constexpr double kSubstitutedInkEms = 1.2;

// The columns of the line whose ink may reach under the stretch
// left..right, `reach` columns' widths right of it at most: a chord's notes
// and dots stand within a column's width of its own column, and its signs,
// up to three abreast, reach further left, the chord moving right for them.
bool ColumnsUnder(double left, double right, int32_t line, double reach, int32_t& first, int32_t& last) {
  first = std::numeric_limits<int32_t>::max();
  last = std::numeric_limits<int32_t>::min();
  for (int32_t c = FirstNoteColumn; c <= ColumnsPerRow; ++c) {
    const double x = XFromColumn(c, line);
    const double width = XFromColumn(c + 1, line) - x;
    if (x < left - width || x > right + reach * width) continue;
    first = std::min(first, c);
    last = std::max(last, c);
  }
  return first <= last;
}

}  // namespace

QRectF FreeTextInk(std::string_view text, double x, double y) {
  if (text.empty() || text[0] == '~') return {};
  std::string_view name, bold, italic, size;
  if (!FreeTextField(text, 1, name) || !FreeTextField(text, 2, bold) || !FreeTextField(text, 3, italic) ||
      !FreeTextField(text, 4, size))
    return {};
  TextFontSpec font;
  font.name.assign(name);
  double points = 0;
  if (!IsFontInstalled(font.name) || !vb::ParseNumber(vb::Trim(size), points)) return {};
  font.bold = vb::UCase(vb::Trim(bold)) == "TRUE";
  font.italic = vb::UCase(vb::Trim(italic)) == "TRUE";
  font.size = vb::RoundHalfEven(points * Zoom);
  const double h = MeasureFontLineHeight(font, kPlacingDpi);
  double width = 0;
  int lines = 0;
  ForEachTextLine(FreeTextShown(text), [&](const std::string& piece, int j) {
    width = std::max(width, MeasureFontTextWidth(font, piece, kPlacingDpi));
    lines = j + 1;
  });
  TextCell cell;
  const double foot = SubstitutedTextCell(font.name, cell) ? kSubstitutedInkEms * 20.0 * DrawnTextPoints(font.size) : h;
  const double left = x - MeasureFontTextWidth(font, "1", kPlacingDpi) / 2, top = y - h / 2;
  return QRectF(left, top, width, (lines - 1) * h + foot);
}

double FreeTextMove(const QRectF& ink, int32_t line, int32_t position) {
  const double clear = MarkClearance();
  // The notes under the text, and the signs and dots that may reach under it.
  int32_t first = 0, last = 0, signsFirst = 0, signsLast = 0;
  if (ink.isEmpty() || !ColumnsUnder(ink.left() - clear, ink.right() + clear, line, 2, signsFirst, signsLast))
    return 0;
  const bool notes = ColumnsUnder(ink.left() - clear, ink.right() + clear, line, 1, first, last);
  // The signs of chords further on that reach back under it.
  const auto [backTop, backBottom] = SignsReachingBack(signsLast, ink.right() + clear, line, position);
  if (ink.center().y() < YFromRowLine(23, position)) {
    double under = std::min(backTop, SignsAndDotsTop(signsFirst, signsLast, line, position));
    if (notes)
      under = std::min({under, NotesTop(first, last, line, position), ArcsTop(first, last, line, position),
                        OctaveLinesAboveTop(first, last, line, position), VoltaBracketsTop(first, last, line, position)});
    return std::min(0.0, under - clear - ink.bottom());
  }
  double over = std::max(backBottom, SignsAndDotsBottom(signsFirst, signsLast, line, position));
  if (notes)
    over = std::max(
        {over, NotesBottom(first, last, line, position), ArcsBottom(first, last, line, position),
         OctaveLinesBelowBottom(first, last, line, position)});
  return std::max(0.0, over + clear - ink.top());
}

QRectF MovedFreeTextInk(const QRectF& ink, double pointX, int32_t line, int32_t position) {
  if (ink.isEmpty()) return ink;
  const QRectF moved = ink.translated(0, FreeTextMove(ink, line, position));
  const double dx = std::round(AlongPastBarLines(moved, std::round(pointX), BarLinesAcross(line, position)));
  if (dx == 0) return moved;
  const QRectF aside = ink.translated(dx, 0);
  return aside.translated(0, FreeTextMove(aside, line, position));
}

QRectF PlacedFreeTextInk(int32_t column, int32_t row, int32_t line, int32_t position) {
  if (!Cells.Contains(column, row, line)) return {};
  const ScoreCell& cell = Cells.Read(column, row, line);
  if (cell.符号类别 != 90) return {};
  const double x = XFromColumn(column, line);
  return MovedFreeTextInk(FreeTextInk(cell.文本串, x, YFromRowLine(row, position)), x, line, position);
}

