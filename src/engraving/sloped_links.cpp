#include "engraving/sloped_links.h"

#include <cmath>

#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "platform/surface.h"
#include "platform/vb.h"
#include "platform/vb_array.h"

namespace {

// The group's notes, numbered downwards from 0 in the order they are found:
// the called column first, then the columns to its left. The first note has
// the lowest number.
struct LinkPoint {
  float column = 0, row = 0;
  int32_t cellRow = 0;  // the row of the note's cell
};
constexpr int kLowestPoint = -100;  // room for 101 points
constexpr int kMaxCandidates = 100;
constexpr int kWalkColumns = 25;

// Distances of the three lines below the link line, in rows.
constexpr double kLevel1 = 3.8;
constexpr double kLevel2 = 3.1;
constexpr double kLevel3 = 2.3;
constexpr float kSlopeLimit = 2.0f;
constexpr float kFitTolerance = 1.035f;

struct Candidate {
  float t = 0, c = 0;
};

struct Group {
  VbArray<LinkPoint, kLowestPoint, 0> points;
  int32_t next = 1;       // number the next point found gets (counting down)
  int32_t firstNext = 1;  // the point after the first note found by the walk
  int32_t lastPrev = -1;  // the point before the called column's lowest-numbered point
  bool full = false;
  void Add(int32_t column, int32_t row) {
    if (next - 1 < kLowestPoint) {
      full = true;
      return;
    }
    --next;
    points[next].column = static_cast<float>(column);
    points[next].row = static_cast<float>(row);
    points[next].cellRow = row;
  }
  int32_t Newest() const { return next; }
};

bool IsStopCode(int32_t code) { return code == 2 || code == -2 || code == -1; }

}  // namespace

void DrawSlopedLinks(int32_t line) {
  // The links show on the window only: a page leaves them out.
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr || pass.paper) return;
  Surface& win = *pass.surface;
  const bool horizontal = Sz(kHorizontalBeams) != 0;
  const double stubLength = horizontal ? 120.0 : 140.0;
  const double k = static_cast<double>(line) - Sz(kFirstShown);
  const int32_t column = vb::CLng(Sz(kClosingDigitColumn));

  // Row r (fractional) of the called line to a y in twips; this drawing's
  // rows are 60 twips apart whatever the page's row spacing.
  auto y = [&](double r) -> double {
    return static_cast<float>(RowZeroOffsetY + static_cast<double>(LineSpacing) * k + 480.0 + 60.0 * r);
  };
  auto x = [](double c) -> double { return c * NominalColumnWidth; };

  // 1. The notes of the called column.
  Group g;
  for (int32_t r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
    const int32_t code = Cells.Read(column, r, line).符号类别;
    if (code == -5 || code == -3 || code == -2) g.Add(column, r);
  }
  const int32_t calledLowest = g.Newest();
  g.lastPrev = calledLowest - 1;

  // 2. Back to the first note, at most 25 columns.
  bool foundFirst = false;
  for (int32_t j = column - 1; j >= column - kWalkColumns && j >= FirstColumn && !foundFirst; --j) {
    if (Cells.Read(j, kCountRow, line).符号类别 == 0 && j != FirstColumn) continue;
    for (int32_t r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
      const int32_t code = Cells.Read(j, r, line).符号类别;
      if (IsStopCode(code)) return;
      if (j == FirstColumn && r == kBottomPitchRow) {
        g.Add(FirstColumn, kBottomPitchRow);
        if (!foundFirst) g.firstNext = g.Newest() + 1;
        foundFirst = true;
      } else if (code == -5) {
        g.Add(j, r);
        if (!foundFirst) g.firstNext = g.Newest() + 1;
        foundFirst = true;
      } else if (code == -3) {
        g.Add(j, r);
      }
    }
  }
  if (!foundFirst) return;
  const int32_t f = g.Newest();
  auto& p = g.points;
  auto in = [&](int32_t i) { return i >= f && i <= 0; };

  // 3. The link line: of the lines through two notes (slope limited, or flat
  // in the horizontal style) that no note lies more than the tolerance
  // below, the one with the smallest slope.
  VbArray<Candidate, 1, kMaxCandidates> table;
  int32_t accepted = 0;
  for (int32_t d = f; d <= 0; ++d) {
    for (int32_t e = f + 1; e <= 0; ++e) {
      if (p[d].column == p[e].column) continue;
      float t = (p[d].row - p[e].row) / (p[d].column - p[e].column);
      float c = p[d].row - t * p[d].column;
      if (!horizontal) {
        if (t > kSlopeLimit) {
          t = kSlopeLimit;
          c = p[e].row - kSlopeLimit * p[e].column;
        } else if (t < -kSlopeLimit) {
          t = -kSlopeLimit;
          c = p[d].row + kSlopeLimit * p[d].column;
        }
      } else {
        win.DrawWidth = 2;
        if (t > 0) {
          t = 0;
          c = p[e].row;
        } else if (t < 0) {
          t = 0;
          c = p[d].row;
        }
      }
      bool fits = true;
      for (int32_t i = f; i <= 0 && fits; ++i)
        if (p[i].row > c + t * p[i].column + kFitTolerance) fits = false;
      // Groups long enough to produce more candidates keep the first ones.
      if (fits && accepted < kMaxCandidates) table[++accepted] = Candidate{t, c};
    }
  }
  Candidate best;
  if (accepted > 0) {
    best = table[1];
    for (int32_t n = 2; n <= accepted; ++n)
      if (!(std::fabs(best.t) < std::fabs(table[n].t))) best = table[n];
  }
  const float t = best.t, c = best.c;

  // 4. Colour.
  if (Sz(kSeaBlueLinks) == 1 && pass.colouredLinks) win.ForeColor = RGB(0, 0, 255);

  // 5. Lines, stubs and stems, left to right.
  auto head = [&](int32_t i) -> int32_t {
    if (!in(i)) return 0;
    return Cells.Read(vb::CLng(p[i].column), p[i].cellRow, line).音符头;
  };
  auto LY = [&](int32_t i) -> double { return c + t * p[i].column; };
  auto forward = [&](int32_t i, int32_t n, double dist) {
    win.Line(x(p[i].column) - 30, y(LY(i) + dist), x(p[n].column) - 50, y(LY(n) + dist), win.ForeColor);
  };
  auto rightStub = [&](int32_t i, double dist) {
    win.Line(x(p[i].column) - 30, y(LY(i) + dist), x(p[i].column) + 50,
             y(c + t * (p[i].column + 5.0 / 12.0) + dist), win.ForeColor);
  };
  auto leftStub = [&](int32_t i, double dist) {
    win.Line(x(p[i].column) - 50, y(LY(i) + dist), x(p[i].column) - stubLength,
             y(c + t * (p[i].column - stubLength / 120.0) + dist), win.ForeColor);
  };

  for (int32_t i = f; i <= 0; ++i) {
    const int32_t h = head(i);
    if (h <= 4) break;
    const bool first = i == f;
    const bool last = !first && i == 0;
    if (i != 0 && p[i + 1].column != p[i].column) forward(i, i + 1, kLevel1);

    if (h == 16 || h == 32) {
      const int32_t next = first ? g.firstNext : i + 1;
      const int32_t prev = i == 0 ? g.lastPrev : i - 1;
      const bool nextSame = in(next) && head(next) == h;
      const bool prevSame = in(prev) && head(prev) == h;
      const bool nextApart = in(next) && p[next].column != p[i].column;
      auto levels = [&](auto&& draw) {
        draw(kLevel2);
        if (h == 32) draw(kLevel3);
      };
      if (first) {
        if (nextSame && nextApart)
          levels([&](double dist) { forward(i, next, dist); });
        else if (!nextSame)
          levels([&](double dist) { rightStub(i, dist); });
      } else if (last) {
        if (!prevSame) levels([&](double dist) { leftStub(i, dist); });
      } else {
        if (!prevSame && !nextSame)
          levels([&](double dist) { rightStub(i, dist); });
        else if (nextSame && nextApart)
          levels([&](double dist) { forward(i, next, dist); });
      }
    }

    const int savedWidth = win.DrawWidth;
    win.DrawWidth = 1;
    const int32_t col = vb::CLng(p[i].column);
    if (col != FirstColumn && col != ColumnsPerRow)
      win.Line(x(p[i].column) - 50, y(LY(i) + kLevel1), x(p[i].column) - 50, y(p[i].row), win.ForeColor);
    win.DrawWidth = savedWidth;
  }

  // 6. The pen back to width 1 and black.
  win.DrawWidth = 1;
  win.ForeColor = RGB(0, 0, 0);
}
