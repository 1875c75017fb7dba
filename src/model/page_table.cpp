/*
 * Gives the page records and the current page their storage.
 */
#include "model/page_table.h"

VbArray<PageRecord, 0, 1999> PageTable;
int32_t CurrentPage = 0;
