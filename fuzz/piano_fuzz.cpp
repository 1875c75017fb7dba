// Any bytes as a sound recording (".pan") of the keyboard window: read, or
// refused with a message and the open score kept.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("piano")
