// The message table: message-box prompts and titles, the words around the
// numbers of the status bar and the printed page number, a few file-dialog
// titles and the default credit texts. Filled once, as the very first step
// of start-up, and only read afterwards.
#pragma once

#include <string>

#include "platform/vb_array.h"

// The application title, shown in the title bar of every message box that
// names no title of its own.
extern std::string AppTitle;

// Entries 1 to 46 in storage order.
extern VbArray<std::string, 1, 46> MessageTexts;

// Sets the application title, then entries 1 to 46 in order.
void SetMessageTexts();
