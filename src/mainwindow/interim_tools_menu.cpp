// Interim: the tools menu lands with the main window's commands.
#include "editing/auto_bar_lines.h"
#include "engraving/redraw_score.h"
#include "mainwindow/tools_menu.h"

void jxjx_Click() {
  AutoBarLines();
  int32_t zero = 0;
  RedrawScore(zero, zero, zero, zero);
}
