// Interim printer scale (replaced by the glyph atlas module on merge): the
// surface layer here does not report a print quality yet, so the scale is 1.
#include "model/glyph_atlas.h"

double PrinterScale() { return 1.0; }
