#include "engraving/ink_beyond_columns.h"

#include <algorithm>
#include <utility>

#include "drawing/pass_surface.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"

namespace {

// Ink of the staff notes of a column that reaches past the columns beside
// it, drawn by a pass on the window: across (twips), by line and column.
struct InkBeyond {
  int32_t line = 0, column = 0;
  double left = 0, right = 0;
  uint64_t pass = 0;  // that drew it
};
// As the window shows its page; and as the passes since draw it (a page
// drawn within the window's pass notes its own).
std::vector<InkBeyond> g_beyondShown, g_beyondDrawn;
// The cells' newest revision as the window last kept what it shows.
uint64_t g_beyondLatest = 0;
bool g_beyondKnown = false;

// The part of the page around the column's x that a redraw of the columns
// beside it renews: from the middle of the column before the one before it
// to the middle of the column after the one after it.
std::pair<double, double> ColumnsBeside(int32_t column, int32_t line) {
  const double x = XFromColumn(column, line), w = XFromColumn(column + 1, line) - x;
  return {x - 1.5 * w, x + 1.5 * w};
}

void Widen(std::pair<double, double>& across, const QRectF& ink) {
  across.first = std::min(across.first, ink.left());
  across.second = std::max(across.second, ink.right());
}

}  // namespace

void NoteInkBeyondTheColumnsBeside(int32_t column, int32_t line, const QRectF& ink) {
  if (ChordShiftsPass() == 0 || CurrentPassSurface().paper) return;
  const auto [left, right] = ColumnsBeside(column, line);
  if (ink.left() >= left && ink.right() <= right) return;
  for (InkBeyond& b : g_beyondDrawn)
    if (b.line == line && b.column == column && b.pass == ChordShiftsPass()) {
      b.left = std::min(b.left, ink.left());
      b.right = std::max(b.right, ink.right());
      return;
    }
  g_beyondDrawn.push_back({line, column, ink.left(), ink.right(), ChordShiftsPass()});
}

std::vector<InkAcross> InkBeyondTheColumnsNear(int32_t column, int32_t first, int32_t count) {
  std::vector<InkAcross> found;
  if (!g_beyondKnown || g_beyondLatest == Cells.LatestLineRevision()) return found;
  std::vector<int32_t> written;
  const bool listed = Cells.ForLinesWrittenSince(g_beyondLatest, [&](int32_t line) { written.push_back(line); });
  const int32_t last = std::min(first + count - 1, 1999);
  for (int32_t shown = std::max(first, 0); shown <= last; ++shown) {
    const int32_t line = LineMap(shown);
    if (listed && std::find(written.begin(), written.end(), line) == written.end()) continue;
    if (!Cells.Contains(FirstColumn, kLineStartRow, line)) continue;
    for (int32_t c = std::max(column - 1, FirstNoteColumn); c <= std::min(column + 1, ColumnsPerRow); ++c) {
      const std::pair<double, double> beside = ColumnsBeside(c, line);
      std::pair<double, double> across = beside;
      // As the window shows it.
      for (const InkBeyond& b : g_beyondShown)
        if (b.line == line && b.column == c) Widen(across, QRectF(b.left, 0, b.right - b.left, 1));
      // As the pass draws it: the signs and dots of its notes.
      if (Cells.Contains(c, kTopPitchRow, line))
        for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
          if (at.Cell.符号类别 != 5 || !HasSignOrDots(at.Cell)) continue;
          for (const QRectF& ink : SignAndDotsInk(c, at.Row, line, shown, YFromRowLine(at.Row, shown)))
            Widen(across, ink);
        }
      if (across != beside) found.push_back({shown, across.first, across.second});
    }
  }
  return found;
}

void KeepInkBeyondAsDrawn(bool whole, int32_t column, const std::vector<MovedChord>& moved) {
  if (ChordShiftsPass() == 0) return;
  g_beyondDrawn.erase(std::remove_if(g_beyondDrawn.begin(), g_beyondDrawn.end(),
                                     [](const InkBeyond& b) { return b.pass != ChordShiftsPass(); }),
                      g_beyondDrawn.end());
  if (whole) {
    std::swap(g_beyondShown, g_beyondDrawn);
    g_beyondKnown = true;
  } else if (g_beyondKnown) {
    // The columns the pass renewed whole show what it drew of them.
    auto renewed = [&](const InkBeyond& b) {
      if (b.column >= column - 1 && b.column <= column + 1) return true;
      for (const MovedChord& m : moved)
        if (m.column == b.column && LineMap(m.shown) == b.line) return true;
      for (const InkBeyond& d : g_beyondDrawn)
        if (d.line == b.line && d.column == b.column) return true;
      return false;
    };
    g_beyondShown.erase(std::remove_if(g_beyondShown.begin(), g_beyondShown.end(), renewed), g_beyondShown.end());
    g_beyondShown.insert(g_beyondShown.end(), g_beyondDrawn.begin(), g_beyondDrawn.end());
  }
  g_beyondDrawn.clear();
  g_beyondLatest = Cells.LatestLineRevision();
}
