// The score summary in the main window's status bar.
#pragma once

// Panels 2..6: tempo, metre, staves per system, first shown line, last line.
void UpdateStatusPanels();
