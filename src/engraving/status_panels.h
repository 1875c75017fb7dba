// The status panels of the main window.
#pragma once

// Writes status panels 2 to 6 from the score's state.
void UpdateStatusPanels();
