// Any bytes given as a ".mid" file go through the whole import, the import
// dialog left at "缺省": a score or a message, never a crash, a sanitizer
// report, a hang or a fault of the page drawing. The imported grid keeps its
// column counts, and the imported score, saved and opened again, is taken and
// saves the same bytes; a refused file leaves the open score as it was.
#include "fuzz_support.h"

TONVALE_FUZZ_TARGET("midi_import")
