// The surfaces the renderer draws on: the main window's picture and the
// output target of printing and preview.
#pragma once

#include "platform/surface.h"

// The main window's picture surface.
Surface& MainSurface();
// Puts s in place of the main window's picture surface (nullptr restores the
// default one) and returns the one it replaces.
Surface* SetMainSurface(Surface* s);
