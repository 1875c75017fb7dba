// Interim: the glyph atlas lands with the glyph layer.
#include "model/glyph_atlas.h"

void BuildGlyphAtlas(int32_t&) {}
