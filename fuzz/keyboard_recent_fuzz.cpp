// Any bytes as the recent recordings "savefil2j.ini", read as at start.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("keyboard_recent")
