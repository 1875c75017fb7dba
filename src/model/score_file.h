// The score file (".mus").
#pragma once

#include <string>

// Writes the whole score to the path.
void SaveScoreFile(std::string& path);
