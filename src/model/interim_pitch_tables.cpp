// Interim clef table (replaced by the pitch module on merge).
#include "model/pitch_tables.h"

int32_t ClefKeyShift(int32_t clef) {
  switch (clef) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 4;
    case 5: return 6;
    default: return 0;
  }
}
