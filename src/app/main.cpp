// The program's entry: the Qt application, the editor's start, the message
// loop.
#include <QApplication>

#include "app/editor_window.h"
#include "app/startup.h"
#include "mainwindow/window_lifecycle.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tonvale");
  StartEditor(CommandLineFromArgs(argc, argv));
  const int code = ProgramEnding ? ProgramExitCode : QApplication::exec();
  CloseEditor();
  return code;
}
