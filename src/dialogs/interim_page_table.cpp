// Interim page table (replaced on merge).
#include "dialogs/page_table.h"

VbArray<PageRecord, 0, 300> PageTable;
int32_t CurrentPage = 0;
