// Start routine of the editor.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tonvale");
  QMainWindow window;
  window.setWindowTitle("Tonvale");
  window.resize(1024, 768);
  window.show();
  return app.exec();
}
