// Interim: the automatic bar lines land with the editing tools.
#include "editing/auto_bar_lines.h"

void AutoBarLines() {}
