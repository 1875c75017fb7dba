// Interim: the menu handlers land with the main window's menus.
#include "mainwindow/menu_state.h"

void XXSZ_Click() {}
