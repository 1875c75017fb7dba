// The main window's background picture.
#pragma once

#include <string>

// Path of the picture shown as the window background, empty for none.
extern std::string WindowPicturePath;

// Loads the picture at path as the window background; an empty path clears
// it. Returns false, leaving the window as it was, when the file cannot be
// read as a picture.
bool SetWindowPicture(const std::string& path);
