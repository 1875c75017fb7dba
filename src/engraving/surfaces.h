// The surfaces the renderer draws on: the main window's picture and the
// output surface of printing and preview.
#pragma once

#include "platform/surface.h"

// The main window's backing picture.
extern Surface* MainSurface;
// The printer or the preview picture while a page is printed or previewed.
extern Surface* OutputTarget;
