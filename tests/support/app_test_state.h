// Puts the program into the state of a fresh process for tests of start-up,
// exit and the file commands: no settings or autosave files in the per-user
// folder, no window, the defaults and an empty score, scripted boxes and
// file dialogs.
#pragma once

#include <string>

// Removes the per-user files and the running lock; with typeRegistered the
// file type counts as registered already (no first-start registration).
void ResetAppState(bool typeRegistered = true);
// The part of that which needs no Qt application and touches no file: the
// settings, texts, score and entry state of a fresh run, and the scripted
// boxes and dialogs.
void ResetRunState();

// Writes a score file the score reader accepts, titled title.
void WriteTestScore(const std::string& path, const std::string& title);
// The comma-separated items of the one record of "musj.ini" (1-based; empty
// when the file is missing).
std::string IniItem(int item);
// A fresh folder for the files of one test, with a trailing "/".
std::string TestFolder();
