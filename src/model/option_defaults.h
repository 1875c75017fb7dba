// The option defaults that the settings file "musj.ini" holds, and the few
// main-window values among them that live outside Sz.
#pragma once

#include <cstdint>

#include "model/bar_number_style.h"

// Holder of the extended-line colour; one instance, created on first use.
class SeZiClass {
 public:
  int32_t Value = 0;   // RGB colour
  int32_t Typebz = 0;
};
SeZiClass& SeZiInstance();

extern int32_t BackgroundColour;   // RGB colour of the main window's background

// Sets the option defaults (also the restore-defaults menu command).
void 预定1();
