// Any bytes as a key map of the on-screen keyboard ("zdy3").
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("key_map")
