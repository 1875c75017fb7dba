/*
 * Defines the shared hook table, whose hooks all start empty.
 */
#include "model/window_hooks.h"

WindowHookTable WindowHooks;
