/*
 * Holds the single control state shared by score logic and window.
 */
#include "mainwindow/control_state.h"

MainControlState Controls;
