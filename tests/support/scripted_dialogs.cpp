#include "scripted_dialogs.h"

#include <QApplication>
#include <deque>

#include "platform/modal_dialog.h"

namespace {

std::deque<std::function<void(QDialog&)>>& Scripts() {
  static std::deque<std::function<void(QDialog&)>> scripts;
  return scripts;
}

}  // namespace

std::vector<std::string>& DialogsRun() {
  static std::vector<std::string> run;
  return run;
}

void InstallScriptedDialogs() {
  Scripts().clear();
  DialogsRun().clear();
  InstallModalRunner([](QDialog& dialog) {
    DialogsRun().push_back(dialog.objectName().toStdString());
    QWidget* before = QApplication::activeWindow();
    dialog.show();
    QApplication::processEvents();
    if (!Scripts().empty()) {
      auto script = std::move(Scripts().front());
      Scripts().pop_front();
      script(dialog);
    }
    if (dialog.isVisible()) dialog.close();
    // The window that was active before takes the keys again.
    if (before && before != &dialog && before->isVisible()) {
      before->activateWindow();
      QApplication::processEvents();
    }
  });
}

void QueueDialogScript(std::function<void(QDialog&)> script) { Scripts().push_back(std::move(script)); }
