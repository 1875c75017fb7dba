// The print run's page table: first line, last line and line count per page.
#pragma once

#include <cstdint>

#include "platform/vb_array.h"

struct PageRecord {
  int32_t FirstLine = 0;
  int32_t LastLine = 0;
  int32_t LineCount = 0;
};
extern VbArray<PageRecord, 0, 300> PageTable;
extern int32_t CurrentPage;
