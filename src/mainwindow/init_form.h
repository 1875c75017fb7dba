// The option menus' check marks from the stored values, and the main
// window's background (picture and colour), applied after the settings file
// was read and when the defaults are restored.
#pragma once

#include <cstdint>
#include <string>

#include "model/option_defaults.h"  // SeZiClass, BackgroundColour

// The ruler's visibility and the background picture go to the window's
// control state (Form1); the background colour is BackgroundColour.

void Initform();
// The marks of the bars-per-line items from Sz(kBarInterval).
void CheckBarsPerLineItems();
