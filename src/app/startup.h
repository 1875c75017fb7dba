// The start routine: fills the message texts, checks the installation, opens
// the MIDI output, sets the layout constants, loads the defaults, the tips
// and the settings, creates the main window, makes an empty score, shows the
// window and opens the first score.
#pragma once

#include <string>

// The program's main() creates the QApplication, lets the Qt window fill
// WindowHost (window_lifecycle.h), then:
//   Main(CommandLineFromArgs(argc, argv));
//   return ProgramEnding ? ProgramExitCode : app.exec();
//
// Runs start-up with the command line (everything after the program's name).
// Afterwards the message loop runs the main window, unless ProgramEnding
// (window_lifecycle.h) says the program ends. Returns ProgramExitCode.
int Main(const std::string& commandLine);

// The command line from the process arguments: the arguments after the
// program's name joined by blanks.
std::string CommandLineFromArgs(int argc, char** argv);
// The score path of a command line: the text as given, without the pair of
// double quotes around it when it has one.
std::string CommandLinePath(const std::string& commandLine);
// True when the program folder is the root of a drive or of the file system.
bool IsDriveRoot(const std::string& folder);
// The layout constants of the page and the grid, as start-up sets them.
void SetLayoutConstants();
// The autosaved score in the per-user folder.
std::string AutosavePath();
