// The 16 x 16 pictures of the main window's toolbar buttons, drawn from
// simple shapes and text. Light grey (192, 192, 192) is the mask colour: the
// pictures come with a transparent background.
#pragma once

#include <cstdint>
#include <string>

#include <QImage>

// The designed picture of a button of the command toolbars, the first
// palette and the note-value and melody toolbars, by its key ("a7", "a-13",
// "a120"), at `ratio` device pixels to a pixel. The switch of the symbol sets
// ("a86") shows the Western set for picture 150 and the Chinese one
// otherwise; the play button "a3" shows a stop square for picture 73. The
// first palette's buttons a101..a120 show the glyph of the first music font
// that their symbol draws. (The palettes a121..a340 take their pictures from
// ImageList2.)
QImage ToolbarPicture(const std::string& key, int picture = 0, double ratio = 1);
// The picture of a button of the cursor toolbar (its keys are words).
QImage CursorToolbarPicture(const std::string& key);
// The link tools "弧线" and "直线".
QImage LinkToolbarPicture(const std::string& key);
// Note-head style n (0..9) of the note-head toolbar.
QImage NoteHeadPicture(int style);
// True when the key has a picture of its own (every existing button).
bool HasToolbarPicture(const std::string& key);
// The picture with every pixel of the mask colour (0x00BBGGRR) transparent,
// as an image list shows it.
QImage MaskedPicture(const QImage& picture, uint32_t mask);
