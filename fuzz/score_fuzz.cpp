// Any bytes opened as a ".mus" file through the open command: the score read
// or a message, never a crash, a sanitizer report, a hang or a fault of the
// page drawing. A refused file leaves the open score as it was, its saved
// bytes and its arc ID counter.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("score")
