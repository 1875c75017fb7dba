// The option menus of the main window.
#pragma once

// Unchecks the ten insert/delete amount items crsc1(0..9) and "一行" (yihh).
void Chancecrsc();
