// Interim: the option menus land with the main window's commands.
#include "mainwindow/control_state.h"
#include "mainwindow/option_menus.h"

void Chancecrsc() {
  for (int k = 0; k <= 9; ++k) Controls.MenuChecked["crsc1(" + std::to_string(k) + ")"] = false;
  Controls.MenuChecked["yihh"] = false;
}
