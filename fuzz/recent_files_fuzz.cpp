// Any bytes as the recent-file list "savefilew.ini", read as at start.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("recent_files")
