// Defaults of the on-screen electronic keyboard.
#pragma once

#include <cstdint>

extern int32_t KeyboardFormColour;  // background colour of the keyboard window

// Sets the keyboard's defaults and centres the pan of all sixteen MIDI
// channels; the keyboard window is not shown.
void 预定();
