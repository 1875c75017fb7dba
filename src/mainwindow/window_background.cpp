#include "mainwindow/window_background.h"

#include <QByteArray>

#include "mainwindow/control_state.h"
#include "mainwindow/window_controls.h"
#include "platform/plain_file.h"
#include "platform/surfaces.h"

std::string WindowPicturePath;

bool SetWindowPicture(const std::string& path) {
  QImage picture;
  if (!path.empty()) {
    // Only a plain file is read: a FIFO named by a score would never end.
    QByteArray bytes;
    if (!ReadPlainFile(path, bytes) || !picture.loadFromData(bytes)) return false;
  }
  WindowPicturePath = path;
  ShowWindowPicture(picture);
  Controls.Changed();
  return true;
}

void ShowWindowPicture(const QImage& picture) {
  Form1.Picture = picture;
  MainPicture.SetBackdrop(picture);
  Form1.Changed();
}
