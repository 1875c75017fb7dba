/*
 * Bar numbers start hidden, with boxes on and no bar skipped.
 */
#include "model/bar_number_style.h"

int16_t BarNumberShow = 0;
int32_t BarNumberUnboxed = 0;
int32_t BarNumberInterval = 0;
