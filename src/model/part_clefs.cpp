/*
 * Gives the clef codes of the parts their storage.
 */
#include "model/part_clefs.h"

VbArray<int32_t, 0, 20> PartClefs;
