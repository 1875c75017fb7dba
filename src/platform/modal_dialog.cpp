/*
 * Sends modal dialogs through one replaceable callable, falling back to the dialog's own exec when
 * it is empty, and centres windows within the screen's available area.
 */
#include "platform/modal_dialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <utility>

namespace {

ModalRunner& Runner() {
  static ModalRunner runner;
  return runner;
}

}  // namespace

void RunModal(QDialog& dialog) {
  if (Runner()) {
    // Runs a copy, so the callable stays alive if InstallModalRunner replaces it while the dialog
    // is up.
    ModalRunner runner = Runner();
    runner(dialog);
    return;
  }
  dialog.exec();
}

ModalRunner InstallModalRunner(ModalRunner runner) { return std::exchange(Runner(), std::move(runner)); }

void CentreOnScreen(QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window.frameSize().isValid() ? window.frameSize() : window.size();
  window.move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}
