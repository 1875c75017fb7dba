// The score file ".mus".
#pragma once

#include <string>

// Writes the whole score to path; false (after the failure message) when the
// file could not be written, the old file then left as it was.
bool SaveScoreFile(std::string& path);
// Reads a score file into the grid, Sz and the tables; false when the file
// could not be read or is no score file.
bool LoadScoreFile(std::string& path);
// 1 when the file's first item is "rez#2.5", else 0.
int IsOldScoreFile(const std::string& path);
