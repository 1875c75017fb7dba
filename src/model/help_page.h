// The program's help: a page in Chinese shipped in the data folder, one
// section per window, opened through the desktop's URL handler.
#pragma once

#include <string>

// The help page's path, set at start when the page is there; empty: none.
extern std::string AppHelpFile;
// The file name of the help page in the program folder.
constexpr const char* kHelpPageName = "tonvale_help.html";

// Opens the help page at section (empty: its top). Without a help page it
// says that there is no help; a handler that refuses the page is reported.
void ShowHelp(const std::string& section = "");
