// Bar numbers over the first shown line of each system: the number stored in
// the bar cell, in the text font at 10 points, optionally boxed and only for
// every second to eighth bar.
#include "drawing/pass_surface.h"
#include "model/bar_number_style.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "notation/page_furniture.h"
#include "platform/vb.h"

void DrawMeasureNumber(int32_t x, int32_t y, int32_t column, int32_t row, int32_t line) {
  if (!Cells.Contains(column, row, line)) return;
  const float number = Cells.Read(column, row, line).Duration;
  if (vb::Mod(vb::CLng(number), static_cast<double>(BarNumberInterval) + 1) != 0) return;

  Surface* s = CurrentPassSurface().surface;
  if (s == nullptr) return;
  const std::string text = vb::StrSingle(number);
  s->CurrentX = x;
  s->CurrentY = y;
  s->FontName = TextFont;
  s->FontSize = 10 * Zoom;
  s->Print(text);
  const double w = s->TextWidth("1");
  if (BarNumberUnboxed != 0) return;

  const double left = x + w / 2;
  const double chars = vb::Len(text);
  s->Line(left, y, left + w * chars, y + 2 * w, s->ForeColor, true);
  // Text on the printer is drawn with a transparent background already.
}
