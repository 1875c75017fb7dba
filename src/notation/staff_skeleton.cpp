#include "notation/staff_skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "drawing/pass_surface.h"
#include "notation/chord_signs.h"
#include "model/editor_modes.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/score_settings.h"
#include "platform/ink_tag.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "notation/bar_lines.h"
#include "platform/vb.h"
#include "drawing/digit_marks.h"
#include "notation/digit_shift.h"

int32_t SkeletonFlag = 0;

namespace {

constexpr int32_t kFirstGroupKind = 1148, kLastGroupKind = 1164;

int32_t Parts() {
  int32_t n = vb::CLng(Sz(kVoices));
  return n < 1 ? 1 : n;
}

void DrawLineLabels(Surface& win, int32_t first, int32_t count) {
  for (int32_t i = 1; i <= count; ++i) {
    win.CurrentX = PageOriginX;
    win.CurrentY = YFromRowLine(23, first + i - 1);
    if (Sz(kVoices) > 1) {
      int32_t line = ShownLine(first + i - 1);
      win.Print(vb::Str(line % Parts() + 1) + vb::Str(line + 1));
    } else {
      // The display position, up to four digits on one text line.
      const int32_t n = first + i;
      if (n <= 9999) win.Print(vb::Str(n));
    }
  }
}

// The pieces of a staff line from x1 to x2 at y that stay clear of the
// marks of the line's digits: a mark that the line would cross or touch
// leaves a gap a pixel wider than itself on either side.
std::vector<std::pair<double, double>> StaffLinePieces(double x1, double x2, double y,
                                                      const std::vector<TwipsRect>& marks) {
  constexpr double kClear = 15;
  std::vector<std::pair<double, double>> gaps;
  for (const TwipsRect& m : marks)
    if (y >= m.top - kClear && y <= m.bottom + kClear) gaps.emplace_back(m.left - kClear, m.right + kClear);
  std::sort(gaps.begin(), gaps.end());
  std::vector<std::pair<double, double>> pieces;
  double from = x1;
  for (const auto& [left, right] : gaps) {
    if (left > from) pieces.emplace_back(from, std::min(left, x2));
    from = std::max(from, right);
    if (from >= x2) break;
  }
  if (from < x2) pieces.emplace_back(from, x2);
  return pieces;
}

// A bar this many columns or fewer from the line's last column, with nothing
// right of it, closes the line. The final bar line ends the piece: wherever
// it stands in its line, with nothing right of it but the empty bars a new
// score lays, it closes the line.
constexpr int32_t kClosingBarReach = 4;

// Where the staff lines of a line end: at the right edge of the bar that
// closes it, as engravers end a system and a piece, or where no bar closes
// it, 150 twips short of its last column.
double StaffLinesEnd(const PassSurface& pass, int32_t line, int32_t shown) {
  const double open = XFromColumn(ColumnsPerRow, line) - 150;
  const int32_t end = PieceEndColumn(line);
  for (int32_t c = end > 0 ? end : ColumnsPerRow; c >= FirstNoteColumn; --c) {
    if (!Cells.Contains(c, kCountRow, line) || Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
    if (!Cells.Contains(c, kBarRow, line)) return open;
    const ScoreCell& bar = Cells.Read(c, kBarRow, line);
    if (!IsBarKind(bar.符号类别)) return open;
    if (c < ColumnsPerRow - kClosingBarReach && bar.符号类别 != kFinalBarKind) return open;
    // A bar left off paper closes nothing there.
    if (pass.paper && Sz(kPrintEmptyLines) != 1 && bar.Velocity == 2) return open;
    // Where the bar's ink, however it moves, misses what a partial pass
    // renews, the lines end there alike wherever it moves: its move is not
    // worked out for nothing.
    const double unmoved = XFromColumn(c, line);
    if (pass.surface != nullptr &&
        pass.surface->ClipMissesColumn(BarInkLeftReach(bar.符号类别, unmoved) - MostBarMove(),
                                       BarInkReach(bar.符号类别, unmoved) + MostBarMove()))
      return BarInkRight(bar.符号类别, vb::CLng(unmoved));
    return BarInkRight(bar.符号类别, vb::CLng(unmoved + BarShiftX(c, line, shown)));
  }
  return open;
}

// The empty lines past the score's last line stand where its last system
// stands (a window scrolled to the end shows them): each ends where the
// staff of its voice in the last system ends. Any other line answers
// itself.
int32_t OnTheLastSystem(int32_t line) {
  const int32_t last = vb::CLng(Sz(kLastLineIndex)), voices = std::max(1, vb::CLng(Sz(kVoices)));
  if (line <= last || last < 0) return line;
  const int32_t same = last / voices * voices + (line % voices);
  return same <= last ? same : line;
}

// The five lines of every shown staff, in pieces around the marks of its
// digits, from the line's start to its closing bar; a page leaves out the
// lines left off the paper.
void DrawStaffLines(const PassSurface& pass, int32_t first, int32_t count) {
  Surface& s = *pass.surface;
  s.DrawWidth = LedgerPen(pass);
  std::vector<std::vector<TwipsRect>> marks(static_cast<size_t>(std::max(count, 0)));
  std::vector<double> ends(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t line = ShownLine(first + i);
    if (!Cells.Contains(FirstColumn, kLineStartRow, line)) continue;
    marks[static_cast<size_t>(i)] = DigitMarkBoxes(line, first + i, DigitShiftX);
    ends[static_cast<size_t>(i)] = StaffLinesEnd(pass, OnTheLastSystem(line), first + i);
  }
  for (int32_t k = -2; k <= 2; ++k) {
    for (int32_t i = 0; i < count; ++i) {
      int32_t line = ShownLine(first + i);
      if (!Cells.Contains(FirstColumn, kLineStartRow, line)) continue;
      if (pass.paper && LineLeftOffPaper(line)) continue;
      double y = YFromRowLine(23, first + i) + 2.0 * k * RowSpacing;
      NameInk(InkKind::kStaffLine, first + i, 0, k);
      const double x1 = XFromColumn(FirstColumn, line) + 30, x2 = ends[static_cast<size_t>(i)];
      for (const auto& [from, to] : StaffLinePieces(x1, x2, y, marks[static_cast<size_t>(i)]))
        s.Line(from, y, to, y, s.ForeColor);
    }
  }
  s.DrawWidth = 1;
  s.ForeColor = 0;
  s.DrawStyle = 0;
}

// Every voice counts as group kind 1 while the system starts are drawn, so
// that each run is a whole system; the score's kinds come back afterwards.
struct GroupKindsAsOne {
  Single saved[kLastGroupKind - kFirstGroupKind + 1];
  GroupKindsAsOne() {
    for (int32_t k = kFirstGroupKind; k <= kLastGroupKind; ++k) {
      saved[k - kFirstGroupKind] = Sz(k);
      Sz(k) = 1;
    }
    SkeletonFlag = 1;
  }
  ~GroupKindsAsOne() {
    for (int32_t k = kFirstGroupKind; k <= kLastGroupKind; ++k) Sz(k) = saved[k - kFirstGroupKind];
    SkeletonFlag = 0;
  }
};

void DrawSystemStarts(int32_t first, int32_t count) {
  GroupKindsAsOne asOne;
  const int32_t n = Parts();
  for (int32_t i = first; i < first + count; ++i) {
    int32_t line = ShownLine(i);
    if (!LineStyleStore::InRange(line) || line < 0) continue;
    if (LineStyleTable.Read(line).SystemLineCount <= 1) continue;
    int32_t total = 0;
    int32_t sysFirst = line - line % n;
    for (int32_t l = sysFirst; l < sysFirst + n && l <= 2000; ++l) total += std::abs(LineStyleTable.Read(l).LineKind - 1);
    if (CurrentPassSurface().paper && (LineLeftOffPaper(line) || line > Sz(kLastLineIndex))) continue;
    if ((total > 1 && Sz(kLineSettingsMode) == 0) || Sz(kLineSettingsMode) == 1) {
      int32_t x = 1, tc = 1, y = 1;
      NameInk(InkKind::kBarLine, i, FirstColumn - 1, 45);
      DrawBarLine(3, PageOriginX, PageOriginY, 1, 35, x, tc, y, line, i, 252, 2);
    }
  }
}

}  // namespace

bool LineLeftOffPaper(int32_t line) {
  return Sz(kPrintEmptyLines) != 1 && Cells.Contains(FirstColumn - 1, kBarRow, line) &&
         Cells.Read(FirstColumn - 1, kBarRow, line).Velocity == 2;
}

void DrawStaffSkeleton() {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return;
  Surface& win = *pass.surface;
  win.FontName = "宋体";
  win.FontSize = 9 * Zoom;
  const int32_t first = vb::CLng(Sz(kFirstShown));
  const int32_t count = VisibleLineCount();

  if (Sz(kPlainNotes) == 0) {
    // The guide line and the line labels help editing.
    if (pass.editingMarks && Sz(kGuideLine) == 1 && Sz(kPrintRunning) == 0) {
      double x = double(NominalColumnWidth) * FirstNoteColumn + PageOriginX - 60;
      win.Line(x, PageOriginY + LineSlotOffsets(0), x, PageOriginY + LineSlotOffsets(3) + 480, win.ForeColor);
    }
    NameInk(InkKind::kEditing, first, 0, 0);
    if (pass.editingMarks && Sz(kHideLineLabels) == 0) DrawLineLabels(win, first, count);
    DrawStaffLines(pass, first, count);
  }

  DrawSystemStarts(first, count);

  Announce(WindowHooks.StavesDrawn);
}
