// The program's entry: the Qt application, the main window behind the hooks
// the start routine uses, then the start routine and the message loop.
#include <memory>

#include <QApplication>
#include <QCoreApplication>

#include "app/startup.h"
#include "mainwindow/main_window.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_lifecycle.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tonvale");
  QApplication::setQuitOnLastWindowClosed(false);

  std::unique_ptr<MainWindow> window;
  WindowHost.Create = [&window] {
    InitMainWindowControls();
    InitMenuState();
    MainWindowLoad();
    if (ProgramEnding) return;
    window = std::make_unique<MainWindow>();
  };
  WindowHost.Show = [&window] {
    if (window) window->show();
  };
  WindowHost.Close = [&window] {
    if (window) window->close();
  };
  WindowHost.ProcessEvents = [] { QCoreApplication::processEvents(); };
  WindowHost.Quit = [](int code) { QCoreApplication::exit(code); };

  Main(CommandLineFromArgs(argc, argv));
  if (ProgramEnding) return ProgramExitCode;
  return QApplication::exec();
}
