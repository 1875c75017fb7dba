#include "notation/arc_labels.h"

int32_t ArcIdCounter = 0;
