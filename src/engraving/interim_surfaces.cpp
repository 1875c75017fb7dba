// Interim: the surfaces land with the glyph layer.
#include "engraving/surfaces.h"

Surface* MainSurface = nullptr;
Surface* OutputTarget = nullptr;
