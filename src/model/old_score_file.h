// Scores of the older formats.
#pragma once

#include <string>

// Reads a score whose first item begins "rez#"; a "rez#2.5" score is
// converted, saved under the path with "2005" before ".mus" (path becomes that
// name) and read back. False when nothing could be read.
bool LoadOldScoreFile(std::string& path);
