// The page style the new-score wizard chose: 0 normal, 1 compact (row
// spacing 45, zoom 0.8).
#pragma once

#include <cstdint>

extern int32_t StaffStyle;
