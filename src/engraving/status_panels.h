// The status panels of the main window, written after every redraw.
#pragma once

// Writes panels 2 to 6 from the tempo, metre, part count, first shown line
// and line count.
void UpdateStatusPanels();
