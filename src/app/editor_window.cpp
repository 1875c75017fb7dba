#include "app/editor_window.h"

#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QTranslator>

#include "app/startup.h"
#include "dialogs/dialog_windows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_lifecycle.h"

namespace {

std::unique_ptr<MainWindow> TheWindow;
std::unique_ptr<QSplashScreen> TheSplash;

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

// The splash picture: the program's name over a staff with a few notes.
QPixmap SplashPicture() {
  QPixmap picture(480, 260);
  picture.fill(QColor(250, 248, 240));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  for (int k = 0; k < 5; ++k) p.drawLine(40, 150 + k * 12, 440, 150 + k * 12);
  p.drawLine(40, 150, 40, 198);
  p.drawLine(440, 150, 440, 198);
  p.setBrush(QColor(40, 40, 40));
  const int steps[] = {0, 2, 4, 3, 5, 7, 6, 4};
  for (int n = 0; n < 8; ++n) {
    const double x = 100 + n * 40;
    const double y = 198 - steps[n] * 6;
    p.save();
    p.translate(x, y);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 7, 5);
    p.restore();
    p.drawLine(QPointF(x + 6.5, y - 2), QPointF(x + 6.5, y - 38));
  }
  QFont title("Noto Serif CJK SC");
  title.setPixelSize(56);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(30, 50, 110));
  p.drawText(QRect(0, 30, 480, 80), Qt::AlignCenter, "Tonvale");
  p.setPen(QPen(QColor(30, 50, 110), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 1.5, 477, 257));
  return picture;
}

}  // namespace

int StartEditor(const std::string& commandLine) {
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
  WindowHost.ShowSplash = [] {
    TheSplash = std::make_unique<QSplashScreen>(SplashPicture());
    TheSplash->show();
    QCoreApplication::processEvents();
  };
  WindowHost.CloseSplash = [] {
    if (!TheSplash) return;
    if (TheWindow) TheSplash->finish(TheWindow.get());
    TheSplash.reset();
  };
  WindowHost.ProcessEvents = [] { QCoreApplication::processEvents(); };
  // The playback settings dialog hides the main window while it is open.
  InstallDialogWindows([](bool shown) {
    if (TheWindow) TheWindow->setVisible(shown);
    Form1.Timer1Enabled = shown;
  });
  WindowHost.Quit = [](int code) { QCoreApplication::exit(code); };

  return Main(commandLine);
}

MainWindow* EditorWindow() { return TheWindow.get(); }

void CloseEditor() {
  CloseDialogWindows();
  WindowHost = {};
  TheSplash.reset();
  TheWindow.reset();
}
