// Clef, key and pitch tables.
#pragma once

#include <cstdint>

// Rows added to every key-signature position under a clef.
int32_t ClefKeyShift(int32_t clef);
