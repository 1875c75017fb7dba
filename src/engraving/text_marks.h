// Texts, marks and grace-note marks of the page: the cell drawing of free
// texts (code 90), the single-glyph marks, the octave and grace-note marks
// and the members of a linked group. DrawTextMarkCell itself is declared with
// the other cell drawings in engraving/cell_dispatch.h.
#pragma once

#include <QRectF>
#include <cstdint>
#include <string>
#include <string_view>

#include "engraving/cell_dispatch.h"
#include "notation/free_text_ink.h"

// Draws the free text of the pass's current cell (code 90).
void DrawFreeText();
