#include "model/page_coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/editor_modes.h"
#include "model/page_table.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"

namespace {


int PartsPerSystem() { return vb::CInt(Sz(kVoices)); }

int SystemOf(int line) { return vb::IntDiv(line, PartsPerSystem()); }

bool OnFirstSystem(int line) { return SystemOf(line) < 1; }

int FirstShownPosition() { return vb::CLng(Sz(kFirstShown)); }

bool Printing() { return PrintFlag == 1; }

// The first shown line takes half the base spacing above its middle line on
// the window and on the first printed page; later printed pages use its own
// height.
bool FirstLineUsesBaseSpacing() { return !Printing() || LaterPageFlag == 0; }

// Height of the grid line shown at display position p; a position past the
// line map (a view scrolled to the end of the tables) has the plain spacing.
double H(int p) {
  if (!LineMap.InRange(p) || !LineStyleTable.InRange(LineMap(p))) return LineSpacing;
  return LineStyleTable.Read(LineMap(p)).Height;
}

double Round(double v) { return vb::RoundHalfEven(v); }

// The room above display position p (none outside the table).
int32_t Room(int p) { return LineRoomAbove.InRange(p) ? LineRoomAbove(p) : 0; }

using LineX = LineXParts;

// What a PageGeometryKept keeps: the header symbol count and the x of each
// line, and the distance RowY sums up to each display position (unknown: -1
// and NaN).
// The entries a pass asked for are listed, and only they are set back to
// unknown when the outermost PageGeometryKept ends: a redraw of a few
// columns does not pay for the thousands of lines it never looks at.
struct KeptGeometry {
  int depth = 0;
  std::vector<int32_t> headerSymbols;  // index line - kFirstLine
  std::vector<LineX> xs;               // index line - kFirstLine
  std::vector<double> tops;            // index position + 1
  std::vector<double> topRows;         // index position + 1: TopRowAtOffset
  std::vector<uint8_t> lineAsked, positionAsked;
  std::vector<size_t> linesAsked, positionsAsked;
};
KeptGeometry g_kept;

constexpr int kKeptLines = 2000 - kFirstLine + 1;
constexpr int kKeptPositions = 2002;

size_t AskedLine(int line) {
  const size_t i = static_cast<size_t>(line - kFirstLine);
  if (!g_kept.lineAsked[i]) {
    g_kept.lineAsked[i] = 1;
    g_kept.linesAsked.push_back(i);
  }
  return i;
}

int32_t* KeptHeaderSymbols(int line) {
  if (g_kept.depth == 0 || line < kFirstLine || line - kFirstLine >= kKeptLines) return nullptr;
  return &g_kept.headerSymbols[AskedLine(line)];
}

LineX* KeptLineX(int line) {
  if (g_kept.depth == 0 || line < kFirstLine || line - kFirstLine >= kKeptLines) return nullptr;
  return &g_kept.xs[AskedLine(line)];
}

double* KeptTop(int p) {
  if (g_kept.depth == 0 || p + 1 < 0 || p + 1 >= kKeptPositions) return nullptr;
  const size_t i = static_cast<size_t>(p + 1);
  if (!g_kept.positionAsked[i]) {
    g_kept.positionAsked[i] = 1;
    g_kept.positionsAsked.push_back(i);
  }
  return &g_kept.tops[i];
}

// Sets the kept tops of the positions at index `from` and after back to
// unknown (their top rows with them: the kept top of a position asked again
// is worked out whole).
void ForgetKeptTops(size_t from) {
  size_t kept = 0;
  for (const size_t i : g_kept.positionsAsked) {
    if (i < from) {
      g_kept.positionsAsked[kept++] = i;
      continue;
    }
    g_kept.tops[i] = std::numeric_limits<double>::quiet_NaN();
    g_kept.topRows[i] = 0;
    g_kept.positionAsked[i] = 0;
  }
  g_kept.positionsAsked.resize(kept);
}

// Absolute key signature of the line's start cell, 0 for a line outside the grid.
int KeySymbols(int line) {
  if (!Cells.Contains(FirstColumn, kLineStartRow, line)) return 0;
  return std::abs(static_cast<int>(Cells.Read(FirstColumn, kLineStartRow, line).升降记号));
}

LineX WorkOutLineX(int line) {
  const double base = ViewOffsetX + SpacingShiftX + LeftMargin + PageOriginX;
  const bool first = OnFirstSystem(line);
  const double indent = first ? static_cast<double>(ColumnsPerRow - FirstNoteColumn) * FirstLineIndent : 0.0;
  LineX x;
  x.lineStart = base + indent;
  x.width = FixedSpacing == 1 ? static_cast<double>(FixedColumnWidth) : ColumnWidth(line);
  if (first) x.width -= FirstLineIndent;
  x.columnsStart = base + indent + HeaderWidth(line);
  if (HeaderRoom != 0) {
    x.columnsStart += HeaderRoom;
    x.width -= static_cast<double>(HeaderRoom) / (ColumnsPerRow - FirstColumn);
  }
  return x;
}

}  // namespace

VbArray<int32_t, -1, 2000> LineRoomAbove;
int32_t HeaderRoom = 0;

double HeaderRoomShift(double column, int line) {
  if (HeaderRoom == 0 || column == FirstColumn) return 0;
  return HeaderRoom * (ColumnsPerRow - column) / (ColumnsPerRow - FirstColumn);
}

double MiddleLineStep(int p) {
  // As RowY places them: the top of p's band lies the halves of the two
  // heights (rounded) below the top of the band above, and each middle line
  // half its own height (the base spacing's half for the first shown line
  // where it takes it) below its band's top. A line's extra spacing thus
  // stands wholly above its middle line.
  const int above = p - 1;
  const bool base = above == FirstShownPosition() && FirstLineUsesBaseSpacing();
  const double e = base ? Round(BaseLineSpacing / 2.0) : Round(H(above) / 2.0);
  const double halfAbove = base ? BaseLineSpacing / 2.0 : H(above) / 2.0;
  return Round(H(p) / 2.0 + e) + H(p) / 2.0 - halfAbove;
}

const LineXParts* KeptLineXs = nullptr;
const double* KeptTops = nullptr;
const double* KeptTopRows = nullptr;
static_assert(kKeptFirstLine == kFirstLine);
static_assert(kKeptPositionCount == kKeptPositions);

// XFromKeptColumn comes here only for a line whose x is not kept yet.
double XFromRealColumn(double column, int line) {
  const LineX x = WorkOutLineX(line);
  if (LineX* kept = KeptLineX(line)) *kept = x;
  return XOnLine(x, column);
}

namespace {

// y of a row on display position p; while printing nothing lies below cap.
double RowY(double row, int p, int printCap) {
  double* kept = KeptTop(p);
  double acc, topRow;
  if (kept != nullptr && !std::isnan(*kept)) {
    acc = *kept;
    topRow = g_kept.topRows[static_cast<size_t>(p + 1)];
  } else {
    const int first = FirstShownPosition();
    acc = TopMargin + PageOriginY;
    int from = first;
    // Down from the position above where its top is kept: a walk down the
    // lines asks each one step further.
    if (kept != nullptr && p - 1 > first) {
      const double* above = KeptTop(p - 1);
      if (above != nullptr && !std::isnan(*above)) {
        acc = *above;
        from = p - 1;
      }
    }
    for (int i = from; i <= p - 1; ++i) {
      const double e = (i == first && FirstLineUsesBaseSpacing()) ? Round(BaseLineSpacing / 2.0)
                                                                  : Round(H(i) / 2.0);
      acc = Round(H(i + 1) / 2.0 + e + acc) + Room(i + 1);
    }
    topRow = TopRowAtOffset(p - first);
    if (kept != nullptr) {
      *kept = acc;
      g_kept.topRows[static_cast<size_t>(p + 1)] = topRow;
    }
  }
  double y = acc + RowSpacing * (row - topRow);
  if (Printing()) y = std::min(y, static_cast<double>(PageHeight - printCap));
  return y;
}

// Half the distance from position p's middle line up to its band's top edge,
// as the pointer routines reckon it.
double UpperHalf(int p) {
  return p == FirstShownPosition() ? Round(BaseLineSpacing / 2.0) : Round(H(p) / 2.0);
}

}  // namespace

int HeaderExtra() { return 120; }

int HeaderSymbolCount(int line) {
  int32_t* kept = KeptHeaderSymbols(line);
  if (kept != nullptr && *kept >= 0) return *kept;
  const int system = SystemOf(line);
  const int parts = PartsPerSystem();
  const int first = system * parts;
  const int last = (system + 1) * parts - 1;
  const bool everyLine = Sz(kLineSettingsMode) != 0;
  int widest = 0;
  for (int L = first; L <= last; ++L) {
    if (!LineStyleTable.InRange(L)) continue;
    if (!everyLine && LineStyleTable.Read(L).LineKind != 0) continue;
    widest = std::max(widest, KeySymbols(L));
  }
  if (kept != nullptr) *kept = widest;
  return widest;
}

PageGeometryKept::PageGeometryKept() {
  if (g_kept.depth++ > 0) return;
  if (g_kept.lineAsked.empty()) {
    g_kept.headerSymbols.assign(kKeptLines, -1);
    g_kept.xs.assign(kKeptLines, LineX{});
    g_kept.tops.assign(kKeptPositions, std::numeric_limits<double>::quiet_NaN());
    g_kept.topRows.assign(kKeptPositions, 0);
    g_kept.lineAsked.assign(kKeptLines, 0);
    g_kept.positionAsked.assign(kKeptPositions, 0);
  }
  KeptLineXs = g_kept.xs.data();
  // The tops are read inline on the window only: a printed page caps its
  // rows at the paper's foot, which RowY does (a print run draws its pages
  // outside the window's redraw, so the flag stays while these are kept).
  KeptTops = Printing() ? nullptr : g_kept.tops.data();
  KeptTopRows = g_kept.topRows.data();
}

PageGeometryKept::~PageGeometryKept() {
  if (--g_kept.depth > 0) return;
  KeptLineXs = nullptr;
  KeptTops = nullptr;
  KeptTopRows = nullptr;
  for (const size_t i : g_kept.linesAsked) {
    g_kept.headerSymbols[i] = -1;
    g_kept.xs[i] = LineX{};
    g_kept.lineAsked[i] = 0;
  }
  g_kept.linesAsked.clear();
  ForgetKeptTops(0);
}

void SetLineRoomAbove(int p, int32_t room) {
  if (LineRoomAbove(p) == room) return;
  LineRoomAbove(p) = room;
  ForgetKeptTops(static_cast<size_t>(p + 1));
}

int HeaderWidth(int line) { return 90 * HeaderSymbolCount(line) + 345 + HeaderExtra(); }

double ColumnWidth(int line) {
  return static_cast<double>(ScoreWidth - HeaderWidth(line)) / (ColumnsPerRow - FirstColumn);
}

double ColumnWidthTop() { return ColumnWidth(0); }

int ColumnFromX(double x, int line) {
  double w = ColumnWidth(line);
  double d = x - ViewOffsetX - SpacingShiftX - PageOriginX - LeftMargin - HeaderWidth(line);
  d -= HeaderRoom;
  w -= static_cast<double>(HeaderRoom) / (ColumnsPerRow - FirstColumn);
  if (OnFirstSystem(line)) {
    d -= static_cast<double>(ColumnsPerRow - FirstNoteColumn) * FirstLineIndent;
    w -= FirstLineIndent;
  }
  int column = FirstColumn + static_cast<int>(std::trunc((d + w / 2) / w));
  // A point in the header belongs to the line start.
  const int k = KeySymbols(line);
  if (column >= FirstColumn - k && column <= FirstColumn) column = FirstColumn;
  return column;
}

double TopRowAtOffset(int k) {
  const int q = FirstShownPosition() + k;
  const double half = (k == 0 && FirstLineUsesBaseSpacing()) ? BaseLineSpacing / 2.0 : H(q) / 2.0;
  return (23.0 * RowSpacing - half) / RowSpacing;
}

std::optional<double> TopRowAtPosition(int p) {
  if (Printing()) return std::nullopt;
  const int first = FirstShownPosition();
  if (p < first) return std::nullopt;
  const double half = p == first ? BaseLineSpacing / 2.0 : H(p) / 2.0;
  return (23.0 * RowSpacing - half) / RowSpacing;
}

double YFromRowLineWorkedOut(double row, int p) { return RowY(row, p, 1400); }

double LineOffsetY(double row, int k) { return RowY(row, FirstShownPosition() + k, 600); }

std::optional<int> LineFromY(int first, double y) {
  double top = TopMargin + PageOriginY;
  double bottom = top;
  const int lines = VisibleLineCount();
  for (int p = first; p <= first + lines - 1; ++p) {
    const double band = UpperHalf(p) + H(p + 1) / 2.0 + Room(p + 1);
    bottom += band;
    if (top <= y && y < bottom) return p;
    top += band;
  }
  return std::nullopt;
}

std::optional<double> RowFromY(int first, double y) {
  double d = y - TopMargin - PageOriginY;
  std::optional<double> row;
  const int lines = VisibleLineCount();
  for (int p = first; p <= first + lines - 1; ++p) {
    const double band = UpperHalf(p) + H(p + 1) / 2.0 + Room(p + 1);
    // The band of the score's first line reaches 600 twips above its edge.
    if (d < band && (d > 0 || (p == 0 && d > -600))) {
      const std::optional<double> top = TopRowAtPosition(p);
      row = top ? std::optional<double>(*top + d / RowSpacing) : std::nullopt;
    }
    d -= band;
  }
  if (row) row = std::clamp(*row, static_cast<double>(kTopPitchRow), static_cast<double>(kBottomPitchRow));
  return row;
}

int VisibleLineCount() {
  if (Printing()) return PageTable(CurrentPage).LineCount;
  return ScreenLineCount;
}
