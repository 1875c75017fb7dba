// The command table of the main window: every menu item, toolbar and
// palette button, tab and shortcut, by its route (see RunCommand in
// menu_state.h), connected to the routine that does its work. The start
// routine installs it once; nothing else fills the table.
#pragma once

// Empties the table and fills it with every command of the program.
void InstallCommandTable();
