#include "drawing/digit_marks.h"

#include <array>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/layout_values.h"
#include "model/option_settings.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/vb.h"

namespace {

// Distances (in DigitHalfHeight) of the octave dots of codes 58..63 from
// their digit's centre. The dots are as heavy as the digit's stroke and a
// little more (OctaveDotSize); the first stands clear of the digit's top or
// bottom, and each further one a dot's width and a clear gap beyond the one
// before.
constexpr double kFirstDotAbove = 1.0;
constexpr double kFirstDotBelow = 1.1;
constexpr double kDotPitch = 0.5;
// The first dot below the last of one, two or three underlines, from it.
constexpr double kDotsUnderUnderlines[3] = {0.45, 0.55, 0.65};

struct DotSet {
  int count;
  double first;
  bool above;
};

DotSet OctaveDots(int code) {
  switch (code) {
    case 58: return {3, kFirstDotAbove, true};
    case 59: return {2, kFirstDotAbove, true};
    case 60: return {1, kFirstDotAbove, true};
    case 61: return {1, kFirstDotBelow, false};
    case 62: return {2, kFirstDotBelow, false};
    default: return {3, kFirstDotBelow, false};
  }
}

// The ink of a digit about its centre (in DigitHalfHeight, above and below),
// the half size of a dot's ink (in DigitHalfHeight) and the half thickness
// of a dash or underline with room for the printer's pen (twips).
constexpr double kDigitInkTop = 0.6, kDigitInkBottom = 0.6;
constexpr double kDotInkHalf = 0.2;
constexpr double kMarkLineHalf = 15;
// The half thickness of an underline's ink (a window pixel's half, more than
// a printer's pen): a staff line clear of it by a pixel is left whole.
constexpr double kUnderlineInkHalf = 7.5;
// Where a staff's lines end on a line no bar closes, left of its last
// column's x (twips); the half width of the thickest bar line on any
// surface (twips); the shortest dash drawn where dashes must share a little
// room.
constexpr double kOpenLineEnd = 150;
constexpr double kBarLineHalf = 20;
constexpr double kShortestDash = 30;
constexpr double kTightGap = 15;
// The room kept round a digit, beyond the staff lines' own clearance
// (twips), so that a line does not run into its sides, top or foot.
constexpr double kDigitSideClear = 15;

}  // namespace

namespace {

// The dots of the mark in (column, row, line) as they stand: low ones of
// the bottom digit below its underlines.
DotSet PlacedOctaveDots(int32_t column, int32_t row, int32_t line) {
  DotSet dots = OctaveDots(Cells.Read(column, row, line).符号类别);
  if (row == 22 && !dots.above) {
    const int under = Cells.Read(column, 24, line).符号类别;
    if (under >= 64 && under <= 66)
      dots.first = UnderlineOffset(under - 64, row + 1) / DigitHalfHeight + kDotsUnderUnderlines[under - 64];
  }
  return dots;
}

}  // namespace

double OctaveDotsReach(int32_t column, int32_t row, int32_t line) {
  const int code = Cells.Read(column, row, line).符号类别;
  if (code < 58 || code > 63) return 0;
  const DotSet dots = PlacedOctaveDots(column, row, line);
  return (dots.first + kDotPitch * (dots.count - 1) + kDotInkHalf) * DigitHalfHeight;
}

std::vector<double> OctaveDotOffsets(int32_t column, int32_t row, int32_t line) {
  const DotSet dots = PlacedOctaveDots(column, row, line);
  std::vector<double> offsets;
  for (int n = 0; n < dots.count; ++n) {
    const double k = dots.first + kDotPitch * n;
    offsets.push_back((dots.above ? -k : k) * DigitHalfHeight);
  }
  return offsets;
}

double DashOffset(int n) { return n * (Sz(kDashSpacing) + 2) * NominalColumnWidth; }

std::vector<DashSpan> DigitDashes(int32_t column, int32_t row, int32_t line, int32_t position,
                                  ChordShiftOf digitShift, double* end) {
  std::vector<DashSpan> dashes;
  if (end != nullptr) *end = 1e18;
  const int mark = Cells.Read(column, row + 1, line).符号类别;
  if (mark < 67 || mark > 69) return dashes;
  const int n = mark - 66;
  const double x = vb::CLng(XFromColumn(column, line) + digitShift(column, line, position)), w = DigitHalfWidth;
  for (int k = 1; k <= n; ++k) dashes.push_back({x + DashOffset(k) - w, x + DashOffset(k) + w});
  // Dashes spaced to the left or onto the digit are left where they are.
  if (DashOffset(1) <= 0) return dashes;
  // The line's end, or the first bar line after the digit up to the last
  // dash: the lines of a bar stand on its x, the thickest reaching
  // kBarLineHalf left of it on any surface.
  double limit = XFromColumn(ColumnsPerRow, line) - kOpenLineEnd - DigitGap;
  for (int32_t k = column + 1; k <= ColumnsPerRow; ++k) {
    const double barX = XFromColumn(k, line);
    if (barX - kBarLineHalf - DigitGap >= dashes.back().right) break;
    if (!Cells.Contains(k, kBarRow, line)) continue;
    const int kind = Cells.Read(k, kBarRow, line).符号类别;
    if (kind == 4 || (kind >= 241 && kind <= 251)) {
      limit = std::min(limit, barX - kBarLineHalf - DigitGap);
      break;
    }
  }
  // And the next digit of the row where it stands closer than the dashes
  // reach (entered before its time, or its column narrower than the dashes'
  // nominal spacing): they end a gap before its left edge as narrowed.
  for (int32_t k = column + 1; k <= ColumnsPerRow; ++k) {
    const double nextX = XFromColumn(k, line);
    if (nextX - w - DigitGap >= dashes.back().right) break;
    if (!Cells.Contains(k, row, line)) continue;
    const int code = Cells.Read(k, row, line).符号类别;
    if (code == -1 || (code >= 1 && code <= 3)) {
      const double left = vb::CLng(nextX + digitShift(k, line, position)) - w * DigitWidthShare(k, row, line, position, digitShift);
      limit = std::min(limit, left - DigitGap);
      break;
    }
  }
  if (end != nullptr) *end = limit + DigitGap;
  if (dashes.back().right <= limit) return dashes;
  // Shared out from the digit's right edge (as narrowed among close
  // neighbours) to the limit, each in a slot of its own with the gap after
  // it; where that leaves less than the shortest dash, the gaps shrink to a
  // pixel, and where even that does not do, the shortest dashes go on past
  // the limit rather than onto the digit.
  const double right = x + w * DigitWidthShare(column, row, line, position, digitShift);
  double gap = DigitGap;
  if ((limit - right - gap) / n - gap < kShortestDash) {
    gap = kTightGap;
    limit += DigitGap - kTightGap;
  }
  const double from = right + gap;
  const double slot = std::max((limit - from) / n, kShortestDash + gap);
  const double length = std::min(2 * w, slot - gap);
  for (int k = 0; k < n; ++k) {
    const double left = from + slot * k + (slot - gap - length) / 2;
    dashes[static_cast<size_t>(k)] = {left, left + length};
  }
  return dashes;
}

bool IsDigitRow(int32_t row) { return (row - 23) % 6 == 0; }

double UnderlineOffset(int n, int32_t row) {
  n = std::clamp(n, 0, 2);
  const double h = DigitHalfHeight;
  const double natural = kUnderlineLevels[n] * h;
  if (Sz(kPlainNotes) != 0) return natural;
  // The staff lines stand on rows 19, 21, .. 27. The first one under the
  // digit's ink: the underlines stay above it where they clear it by a
  // quarter of a staff space, or else go into the space below it.
  const double quarter = RowSpacing / 2.0;
  for (int32_t lineRow = 19; lineRow <= StaffBottomRow; lineRow += 2) {
    const double line = (lineRow - row) * double(RowSpacing);
    if (line <= kDigitInkBottom * h) continue;
    if (line - kUnderlineLevels[2] * h >= quarter) return natural;
    return line + quarter * (n + 1);
  }
  return natural;
}

double DigitWidthShare(int32_t column, int32_t row, int32_t line, int32_t position, ChordShiftOf digitShift) {
  if (DigitHalfWidth <= 0) return 1;
  const double x = vb::CLng(XFromColumn(column, line) + digitShift(column, line, position));
  double nearest = 1e9;
  for (int32_t k = column - 3; k <= column + 3; ++k) {
    if (k == column || k < FirstNoteColumn || k > ColumnsPerRow) continue;
    const int code = Cells.Read(k, row, line).符号类别;
    if (code == -1 || (code >= 1 && code <= 3))
      nearest = std::min(nearest, std::abs(vb::CLng(XFromColumn(k, line) + digitShift(k, line, position)) - x));
  }
  // Each of two neighbours takes half the room between them, less half the gap.
  const double share = (nearest - DigitGap) / (2 * DigitHalfWidth);
  return std::clamp(share, kNarrowestDigitShare, 1.0);
}

namespace {

// Whether a line holds a digit in the digit rows of its note columns, as
// last found, with the line's cell revision and the columns looked at: a
// line of staff notes alone is not walked again until its cells change.
struct KeptDigitsOfLine {
  int32_t line = 0, firstNoteColumn = -1, columnsPerRow = -1;
  uint64_t revision = 0;
  bool digits = true;
};
std::array<KeptDigitsOfLine, 64> g_digitsOfLines;

}  // namespace

std::vector<TwipsRect> DigitMarkBoxes(int32_t line, int32_t position, ChordShiftOf digitShift) {
  std::vector<TwipsRect> boxes;
  if (DigitHalfHeight <= 0) return boxes;
  KeptDigitsOfLine& kept = g_digitsOfLines[static_cast<uint32_t>(line) % g_digitsOfLines.size()];
  const uint64_t revision = Cells.LineRevision(line);
  const bool known = kept.revision == revision && kept.line == line && kept.firstNoteColumn == FirstNoteColumn &&
                     kept.columnsPerRow == ColumnsPerRow;
  if (known && !kept.digits) return boxes;
  bool digits = false;
  auto box = [&boxes](double x, double y, double halfWidth, double halfHeight) {
    boxes.push_back({x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight});
  };
  const double h = DigitHalfHeight, w = DigitHalfWidth;
  const double dot = kDotInkHalf * h;
  // The digit rows of the pitch rows; the walk passes over columns without
  // a cell in them.
  static const uint64_t digitRows = [] {
    uint64_t rows = 0;
    for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r)
      if (IsDigitRow(r)) rows |= ScoreGrid::RowBit(r);
    return rows;
  }();
  for (const GridPlace& at : Cells.OccupiedRows(line, line, FirstNoteColumn, ColumnsPerRow, digitRows)) {
    const int r = at.Row, c = at.Column;
    const int code = at.Cell.符号类别;
    if (!(code == -1 || code == 1 || code == 2 || code == 3)) continue;
    digits = true;
    const double x = vb::CLng(XFromColumn(c, line) + digitShift(c, line, position));
    const double y = vb::CLng(YFromRowLine(r, position));
    const double narrow = w * DigitWidthShare(c, r, line, position, digitShift);
    // The digit's own ink, and a pixel round it for the window's rounding
    // of its place: the lines its ink would cross give way behind it.
    boxes.push_back({x - narrow - kDigitSideClear, y - std::max(DigitInkAbove, kDigitInkTop * h) - kDigitSideClear,
                     x + narrow + kDigitSideClear, y + std::max(DigitInkBelow, kDigitInkBottom * h) + kDigitSideClear});
    if (r - 1 >= kTopPitchRow) {
      const int above = Cells.Read(c, r - 1, line).符号类别;
      if (above >= 58 && above <= 63)
        for (double offset : OctaveDotOffsets(c, r - 1, line)) box(x, y + offset, dot, dot);
    }
    const int under = Cells.Read(c, r + 1, line).符号类别;
    if (under >= 64 && under <= 66) {
      // A digit of a beat group carries its time lines on to the next digit.
      double right = x + w;
      if (r == 23 && (code == 1 || code == 3))
        for (int k = c + 1; k <= c + 25 && k <= ColumnsPerRow; ++k)
          if (const int next = Cells.Read(k, r, line).符号类别; next == -1 || (next >= 1 && next <= 3)) {
            right = std::max(right, vb::CLng(XFromColumn(k, line) + digitShift(k, line, position)) + w);
            break;
          }
      for (int n = 0; n <= under - 64; ++n) {
        const double level = y + UnderlineOffset(n, r);
        boxes.push_back({x - w, level - kUnderlineInkHalf, right, level + kUnderlineInkHalf});
      }
    } else if (under >= 67 && under <= 69) {
      // Dashes run along the line they stand on: the line stays away from the
      // digit to half a column past the last dash, or they would read as the
      // line; a bar line or the line's end closer than that ends the gap.
      double end = 0;
      const std::vector<DashSpan> dashes = DigitDashes(c, r, line, position, digitShift, &end);
      const double right = std::min(dashes.back().right + NominalColumnWidth / 2.0, end);
      boxes.push_back({std::min(x, dashes.front().left), y - kMarkLineHalf, right, y + kMarkLineHalf});
    }
    const int dots = at.Cell.附点音符 == 1 ? 1 : at.Cell.附点音符 == 2 ? 2 : 0;
    const double up = r % 2 != 0 ? RowSpacing : 0;
    for (int n = 0; n < dots; ++n) box(x - 15 * kDigitDotShift[n], y - up, dot, dot);
  }
  if (!known) kept = {line, FirstNoteColumn, ColumnsPerRow, revision, digits};
  return boxes;
}

