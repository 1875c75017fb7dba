// The drawing surfaces of the renderer: the main window's picture and the
// surface of printing and preview.
#pragma once

#include "platform/surface.h"

// The main window's picture.
extern Surface* MainSurface;
// The printer or the preview picture while a page is printed or previewed.
extern Surface* OutputTarget;
