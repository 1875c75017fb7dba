// The clef code of each part (0..20); the line-start cells take its low byte.
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

extern VbArray<int32_t, 0, 20> PartClefs;
