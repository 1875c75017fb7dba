// The drawing surfaces the renderer draws on: the main window's backing
// picture, and the surface of printing and preview.
#pragma once

#include <cstdint>

#include "platform/image_surface.h"
#include "platform/surface.h"

// The main window's picture: the window keeps it between redraws and paints
// it when it is exposed (15 twips per pixel). The main window sizes it.
extern ImageSurface MainPicture;

// Where every drawing of the page on the window goes: MainPicture (tests put
// a recording surface in its place).
extern Surface* MainSurface;

// The surface of printing and preview: the printer or the preview picture.
// Print set-up and the preview point it at their surface; until then it is a
// blank picture of its own, so it is never null.
extern Surface* OutputTarget;

// The kind of platform the bar-line drawing compares with 1 (a platform whose
// thick lines start 15 twips lower); the window's load sets ours, 2.
extern int16_t SysInfoValue;
