/*
 * Defines the one shared GridGrowing value, which starts at 0.
 */
#include "model/cell_routines.h"

int32_t GridGrowing = 0;
