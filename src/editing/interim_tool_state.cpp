/*
 * Defines the current tool and glyph, both starting at 0.
 */
#include "editing/tool_state.h"

int32_t CurrentTool = 0;
int32_t CurrentGlyph = 0;
