#include "app/editor_window.h"

#include <csignal>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/startup.h"
#include "dialogs/dialog_windows.h"
#include "dialogs/song_player_state.h"
#include "dialogs/song_player_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_lifecycle.h"
#include "platform/help_window.h"

namespace {

std::unique_ptr<MainWindow> TheWindow;

// Qt's own dialogs and buttons speak the program's language.
void LoadQtChineseTexts() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, folder)) QCoreApplication::installTranslator(translator);
    else delete translator;
  }
}

// A write past the file-size limit the system sets (ulimit -f) would end the
// program with its open score: ignored, the signal leaves the write failing
// with EFBIG, and the writer says the file is too large.
void KeepAliveAtTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace

int RunEditorProgram(int argc, char** argv) {
  // First of all: a standard error sent to a file at its size limit ends the
  // process at Qt's first warning otherwise, before any window shows.
  KeepAliveAtTheFileSizeLimit();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tonvale");
  StartEditor(CommandLineFromArgs(argc, argv));
  const int code = ProgramEnding ? ProgramExitCode : QApplication::exec();
  CloseEditor();
  return code;
}

int StartEditor(const std::string& commandLine) {
  KeepAliveAtTheFileSizeLimit();
  LoadQtChineseTexts();
  QApplication::setQuitOnLastWindowClosed(false);

  WindowHost.Create = [] {
    InitMainWindowControls();
    InitMenuState();
    MainWindowLoad();
    if (ProgramEnding) return;
    TheWindow = std::make_unique<MainWindow>();
  };
  WindowHost.Show = [] {
    if (TheWindow) TheWindow->show();
  };
  WindowHost.Close = [] {
    if (TheWindow) TheWindow->close();
  };
  // The cover window stands in while the program starts.
  WindowHost.ShowSplash = [] {
    ShowStartCover();
    QCoreApplication::processEvents();
  };
  WindowHost.CloseSplash = [] {
    CloseStartCover();
    if (TheWindow && TheWindow->isVisible()) {
      QCoreApplication::processEvents();
      TheWindow->activateWindow();
    }
  };
  WindowHost.ProcessEvents = [] { QCoreApplication::processEvents(); };
  WindowHost.AfterFirstPage = [](std::function<void()> step) { RunAfterFirstPage(std::move(step)); };
  WindowHost.FirstPageReady = [] {
    if (TheWindow) TheWindow->StartEnded();
  };
  // The playback settings dialog hides the main window while it is open.
  InstallDialogWindows([](bool shown) {
    if (TheWindow) TheWindow->setVisible(shown);
    Form1.Timer1Enabled = shown;
  });
  WindowHost.Quit = [](int code) { QCoreApplication::exit(code); };
  // The song player hides and disables the main window while it is open.
  Form2::MainWindowState = [](bool shown, bool enabled) {
    if (TheWindow) {
      TheWindow->setVisible(shown);
      TheWindow->setEnabled(enabled);
    }
    Form1.Timer1Enabled = shown;
  };

  return Main(commandLine);
}

MainWindow* EditorWindow() { return TheWindow.get(); }

void CloseEditor() {
  CloseDialogWindows();
  CloseSongPlayerWindow();
  CloseHelpWindow();
  Form2::MainWindowState = nullptr;
  WindowHost = {};
  CloseStartCover();
  TheWindow.reset();
}
