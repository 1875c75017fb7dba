// The pages of a print run: one record per page, filled by the pagination,
// and the page being drawn.
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

struct PageRecord {
  int32_t FirstLine = 0;  // the grid line that opens the page
  int32_t EndLine = 0;    // the first line of the next page (last page: Sz(kLastLineIndex))
  int32_t LineCount = 0;  // EndLine - FirstLine
};

// At most one page per line of the score.
extern VbArray<PageRecord, 0, 1999> PageTable;
// The page being drawn while printing.
extern int32_t CurrentPage;
