// Interim: the printer queries land with the glyph layer.
#include "engraving/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"

bool IsPrinterTarget(Surface& s) { return s.IsPrinter(); }

double PrinterScale() {
  if (PrintFlag != 1 || !IsPrinterTarget(OutputTarget())) return 1;
  const double dpi = 1440.0 / OutputTarget().TwipsPerPixelX();
  return dpi / 300 >= 1 ? dpi / 300 : 1;
}
