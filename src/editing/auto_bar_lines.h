// Automatic bar lines on empty lines.
#pragma once

// Gives every empty line plain bar lines every BarInterval columns.
void AutoBarLines();
