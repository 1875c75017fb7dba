// Any bytes as the settings file "musj.ini", read as at start.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("settings")
