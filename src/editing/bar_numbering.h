// Numbering of the bar lines before layout.
#pragma once

void NumberBars();
