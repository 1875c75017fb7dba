// The program's help: a page in Chinese shipped beside the program, one
// section per window, shown in the program's own help window.
#pragma once

#include <string>

// The help page's path, set at start when the page is there; empty: none.
extern std::string AppHelpFile;
// The file name of the help page in the program folder.
constexpr const char* kHelpPageName = "tonvale_help.html";

// Shows the help page at section (empty: its top). Without a help page it
// says that there is no help; a page that cannot be read is reported.
void ShowHelp(const std::string& section = "");
