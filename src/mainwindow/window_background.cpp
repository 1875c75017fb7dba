#include "mainwindow/window_background.h"

#include <QImageReader>
#include <QString>

#include "mainwindow/control_state.h"

std::string WindowPicturePath;

bool SetWindowPicture(const std::string& path) {
  if (!path.empty()) {
    QImageReader reader(QString::fromStdString(path));
    if (!reader.canRead()) return false;
  }
  WindowPicturePath = path;
  Controls.Changed();
  return true;
}
