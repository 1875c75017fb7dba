// The main window's background picture: the window's picture, drawn behind
// the page wherever the page is cleared.
#pragma once

#include <QImage>
#include <string>

// Path of the picture shown as the window background, empty for none.
extern std::string WindowPicturePath;

// Loads the picture at path as the window background; an empty path clears
// it. Returns false, leaving the window as it was, when the file cannot be
// read as a picture; a file too large for a picture is refused unread, and
// said so.
bool SetWindowPicture(const std::string& path);

// Shows the picture (a null picture: none) behind the page of the main
// window; the next redraw of the page shows it.
void ShowWindowPicture(const QImage& picture);
