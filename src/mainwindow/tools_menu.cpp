// The tools menu's "加小节线": automatic bar lines, then the whole page.
#include "editing/auto_bar_lines.h"
#include "engraving/redraw_score.h"
#include "mainwindow/tools_menu.h"

void jxjx_Click() {
  AutoBarLines();
  RedrawWholePage();
}
