// Interim: the bar-line drawing lands with the renderer; a plain bar line
// over the five staff lines.
#include "notation/bar_lines.h"

#include "engraving/surfaces.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"

void DrawBarLine(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t& x, int32_t&, int32_t&, int32_t,
                 int32_t position, int32_t, int32_t) {
  Surface* s = PrintFlag == 1 ? OutputTarget : MainSurface;
  if (s != nullptr) s->Line(x, YFromRowLine(19, position), x, YFromRowLine(27, position), s->ForeColor);
}
