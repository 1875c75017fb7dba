// Any bytes as the keyboard settings "dzqj.ini", read as at start.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("keyboard_settings")
