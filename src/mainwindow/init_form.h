// The option menus' check marks from the stored values, and the main
// window's background (picture and colour), applied after the settings file
// was read and when the defaults are restored.
#pragma once

#include <cstdint>
#include <string>

#include "mainwindow/option_defaults.h"  // SeZiClass, BackgroundColour

// What the Qt window shows behind the page.
struct MainWindowLookState {
  std::string Picture;        // background picture file, empty for none
  int32_t Colour = 16777215;  // background colour (RGB number, red in the low byte)
  bool RulerVisible = false;  // the reference ruler picture Picture1
};
extern MainWindowLookState MainWindowLook;

void Initform();
