// Small routines shared by several subsystems.
#pragma once

#include <string>

// Yes/No/Cancel question with Cancel as the default; 6 Yes, 7 No, 2 Cancel.
int AskYesNoCancel(const std::string& prompt, const std::string& title);
// The file name of a path without folders and extension.
std::string TitleFromPath(const std::string& path);
