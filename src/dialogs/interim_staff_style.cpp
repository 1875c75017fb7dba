// Interim: the page style lands with the new-score wizard.
#include "dialogs/staff_style.h"

int32_t StaffStyle = 0;
