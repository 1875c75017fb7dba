// Glyph metrics and the printer scale of the drawing code.
#pragma once

// While printing on the printer: its print quality in dots per inch divided by
// 300 when that is at least 1; 1 in every other case.
double PrinterScale();
