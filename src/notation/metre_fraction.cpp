// The metre fraction printed at the start of a line whose metre differs from
// the score's initial metre.
#include "notation/metre_fraction.h"

#include <string>

#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"

namespace {

// Stacks numerator, dash and denominator downwards from y0 by 90, 235 and 330; the dash starts 90
// to the right of where both numbers start.
void PrintFraction(Surface& s, double x0, double y0) {
  s.FontName = TextFont;
  s.FontSize = 12 * Zoom;
  s.CurrentX = x0 - 40;
  s.CurrentY = y0 + 90;
  s.Print(vb::Str(Sz(kMetreNumerator)));
  s.CurrentX = x0 + 50;
  s.CurrentY = y0 + 235;
  s.Print("—");
  s.CurrentX = x0 - 40;
  s.CurrentY = y0 + 330;
  s.Print(vb::Str(Sz(kMetreDenominator)));
}

}  // namespace

// Takes the metre from the settings in force at the call, not from the line, so they must already
// hold this line's metre.
void DrawMetreFraction(int32_t column, int32_t, int32_t, int32_t originX, int32_t, int32_t shown, int32_t) {
  if (Sz(kHideMetreChanges) == 1 || Sz(kPageShowMetreChanges) == 0) return;
  const ChangeMark& initial = ChangeMarkTable.Read(0);
  // Both numbers must match to skip the fraction: after an initial 2/4, a 4/4 in force is still
  // printed.
  if (Sz(kMetreNumerator) == static_cast<Single>(initial.MetreNum) &&
      Sz(kMetreDenominator) == static_cast<Single>(initial.MetreDen))
    return;
  double x0 = Sz(kNoteSpacing) + double(column) * FixedColumnWidth + originX;
  // The lyric spacing lowers the fraction by the same amount as the instrument label.
  double y0 = Sz(kLyricSpacing) + YFromRowLine(14, shown);
  if (Surface* s = CurrentPassSurface().surface) PrintFraction(*s, x0, y0);
}
