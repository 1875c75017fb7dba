// Where the program keeps its files: settings and autosave in the user's
// application data folder, shipped resources beside the executable or under
// the install prefix. Nothing is ever written beside the executable.
#pragma once

#include <string>

// The per-user data folder (created on first use), with a trailing "/".
std::string UserDataDir();
// Full path of a settings or work file in the per-user folder.
std::string UserFile(const std::string& name);
// The folder the executable runs from, with a trailing "/".
std::string ProgramDir();
// The user's documents folder (the home folder when there is none), with a
// trailing "/".
std::string DocumentsDir();
// The user's pictures folder (the home folder when there is none), with a
// trailing "/".
std::string PicturesDir();
// Removes the temporary files that a write through a temporary file leaves
// beside name in the per-user folder when it was cut short.
void RemoveLeftoverTempFiles(const std::string& name);
