/*
 * Draws the horizontal lines under one beat group of digits, from the group codes on row 23 and
 * the marks on row 24. DrawDigitTimeLines walks left from the given digit to the one coded 1,
 * storing columns on the way, then goes forward over them and draws at up to three levels. Without
 * such a first digit nothing is drawn.
 */
#include "engraving/time_lines.h"

#include "drawing/digit_marks.h"
#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/digit_shift.h"
#include "platform/vb.h"

namespace {

constexpr int kMaxBack = 25;  // columns looked at before the last digit

struct TimeLineGroup {
  int first = 0;                   // index of the first digit (negative)
  // The last digit uses slot 25; 25 columns back reach index -25 at most, which is slot 0.
  float columns[kMaxBack + 1] = {};  // by index + kMaxBack
};

int MarkUnder(int column, int line) { return Cells.Read(column, 24, line).符号类别; }

void Segment(Surface& s, double x1, double x2, double y) { s.Line(x1, y, x2, y, s.ForeColor); }

}  // namespace

void DrawDigitTimeLines(int32_t& line, int32_t& column, int32_t& row, int32_t& displayPosition) {
  const float level[4] = {0, static_cast<float>(UnderlineOffset(0, 23)), static_cast<float>(UnderlineOffset(1, 23)),
                          static_cast<float>(UnderlineOffset(2, 23))};
  const int32_t L = LineMap(displayPosition);
  const int32_t k = vb::CLng(displayPosition - Sz(kFirstShown));

  int endOffset = 15;
  if (column < ColumnsPerRow && Cells.Read(column + 1, row, line).符号类别 == 7) endOffset = 150;
  const int stub = Sz(kHorizontalBeams) == 0 ? 60 : 30;

  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return;
  Surface& out = *pass.surface;
  out.DrawWidth = TimeLinePen(pass);

  // Collect the group on row 23, from the last digit back to its first.
  TimeLineGroup g;
  int index = 0;
  bool found = false;
  const int code0 = Cells.Read(column, 23, L).符号类别;
  if (code0 == 1 || code0 == 2 || code0 == 3) {
    g.columns[kMaxBack] = static_cast<float>(column);
    index = -1;
  }
  bool stopped = false;
  for (int j = column - 1; j >= column - kMaxBack && !stopped; --j) {
    if (j > ColumnsPerRow || j < FirstColumn) break;
    if (Cells.Read(j, kCountRow, L).符号类别 == 0 && j != FirstColumn) continue;
    const int code = Cells.Read(j, 23, L).符号类别;
    // These codes end the walk with found still false, so a group without its opening 1 draws
    // nothing.
    if (code == 2 || code == -2 || code == -1) {
      stopped = true;
    } else if (code == 3 || code == 1) {
      // With codes 1, 3, 2 in columns 10, 12, 14, column 14 has index 0, 12 has -1 and 10 has -2,
      // which becomes first.
      g.columns[index + kMaxBack] = static_cast<float>(j);
      if (code == 1) {
        g.first = index;
        found = true;
        stopped = true;
      }
      --index;
    }
  }

  // Index 0 for the first digit means the given column stored none, so there is no pair to join.
  if (found && g.first != 0) {
    if (Sz(kSeaBlueLinks) == 1 && pass.colouredLinks) out.ForeColor = RGB(0, 0, 255);
    const double y23 = LineOffsetY(23, k);
    auto x = [&](int i) {
      const float c = g.columns[i + kMaxBack];
      return XFromColumnPosDraw(c, L) + DigitShiftX(static_cast<int32_t>(c), L, displayPosition);
    };
    auto mark = [&](int i) { return MarkUnder(static_cast<int>(g.columns[i + kMaxBack]), L); };
    auto forward = [&](int i, int lv) { Segment(out, x(i) + 30, x(i + 1) + endOffset, y23 + level[lv]); };
    auto back = [&](int i, double a) { Segment(out, x(i) + a, x(i - 1) + endOffset, y23 + level[2]); };
    auto stubAt = [&](int i, int lv, double a) { Segment(out, x(i) + a, x(i) - stub, y23 + level[lv]); };

    for (int i = g.first; i <= 0; ++i) {
      const int m = mark(i);
      // Such a mark ends the drawing, but the segments already drawn up to this digit stay.
      if (m == 0 || m > 66) break;
      const bool isFirst = i == g.first, isLast = i == 0;
      if (!isLast) forward(i, 1);
      const int p = isFirst ? 0 : mark(i - 1);
      const int n = isLast ? 0 : mark(i + 1);
      if (m == 65) {
        if (isFirst) {
          if (n == 65) forward(i, 2);
        } else if (!isLast) {
          if (p == 66) back(i, 0);
          if (n == 65 || n == 66) forward(i, 2);
        } else {
          // Marks 64, 65 share only the level 1 line, so the 65 gets a half-column piece of its
          // own at level 2.
          if (p == 64) Segment(out, x(i) - NominalColumnWidth / 2.0, x(i), y23 + level[2]);
          // A first digit marked 66 before a 65 draws only level 1 forward; the 65 draws level 2
          // back to it.
          if (p == 66) back(i, 0);
        }
      } else if (m == 66) {
        if (isFirst) {
          if (n == 66) {
            forward(i, 2);
            forward(i, 3);
          }
        } else if (!isLast) {
          if (p == 65) back(i, 0);
          if (p == 65 && n != 66) {
            stubAt(i, 2, -10);
            stubAt(i, 3, -10);
          }
          if (n == 66) {
            forward(i, 2);
            forward(i, 3);
          }
          if (n == 65) forward(i, 2);
        } else {
          if (p != 66) {
            stubAt(i, 2, 10);
            stubAt(i, 3, 10);
          }
          // A first digit marked 65 before a 66 draws only level 1, so level 2 is joined from
          // here.
          if (p == 65) back(i, -10);
        }
      }
    }
  }
}
