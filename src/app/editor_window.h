// The start of the editor as the program's main() runs it: Qt's Chinese
// texts, the main window and the splash window behind the hooks of the start
// routine, the command table, then the start routine itself. Tests start the
// editor through the same routine.
#pragma once

#include <string>

class MainWindow;

// The whole program as main() runs it: makes the QApplication, starts the
// editor with the command line of argv, runs the message loop and closes the
// editor; the program's exit status. Before anything is written, even the
// first warning Qt gives while the application is made, a write past the
// file-size limit the system sets (ulimit -f) stops ending the process.
int RunEditorProgram(int argc, char** argv);

// Needs a QApplication. Runs start-up with the command line and returns
// ProgramExitCode; afterwards the message loop runs the main window unless
// ProgramEnding (window_lifecycle.h) says the program ends.
int StartEditor(const std::string& commandLine);

// The main window that StartEditor built; nullptr before, or when start-up
// ended the program before the window was created.
MainWindow* EditorWindow();

// Destroys the main window and the splash window and clears the hooks, so
// that a test can start the editor again in the same process.
void CloseEditor();
