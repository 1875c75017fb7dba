#include "mainwindow/window_background.h"

#include "mainwindow/control_state.h"
#include "mainwindow/window_controls.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"
#include "platform/surfaces.h"

std::string WindowPicturePath;

bool SetWindowPicture(const std::string& path) {
  QImage picture;
  if (!path.empty()) {
    // Only a plain file of a picture's size is read: a FIFO named by a score
    // would never end, a file of gigabytes would hold the window and fill
    // the memory.
    const PictureRead read = ReadPictureFile(path, picture);
    if (read == PictureRead::TooLarge)
      MsgBox(std::string("无法调入图片：") + kPictureFileTooLarge + "\n" + path, kOkOnly + kExclamation);
    if (read != PictureRead::Read) return false;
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
