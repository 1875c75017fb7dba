/*
 * Defines the shared bar-number switch, which starts at 0, numbers hidden.
 */
#include "dialogs/bar_number_style.h"

int16_t BarNumberShow = 0;
