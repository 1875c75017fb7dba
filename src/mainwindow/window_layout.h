// Placement of the main window's controls for its present size.
#pragma once

// Places the controls; also sets ViewOffsetX from the window's scale width.
void LayoutMainWindow();
