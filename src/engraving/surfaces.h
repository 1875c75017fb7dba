// The drawing surfaces the renderer draws on: the main window's backing
// picture, and the surface of printing and preview.
#pragma once

#include "platform/image_surface.h"
#include "platform/surface.h"

// The main window's picture: the window keeps it between redraws and paints
// it when it is exposed; every drawing of the page goes here (15 twips per
// pixel). The main window sizes it.
extern ImageSurface MainSurface;

// The surface of printing and preview: the printer or the preview picture.
// Print set-up and the preview point it at their surface; until then it is a
// blank picture of its own, so it is never null.
extern Surface* OutputTarget;
