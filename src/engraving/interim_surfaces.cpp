// Interim surface pointers (replaced by the surfaces module on merge).
#include "engraving/surfaces.h"

Surface* MainSurface = nullptr;
Surface* OutputTarget = nullptr;
