// Parts shared by the Qt windows of the dialogs: a dialog whose closing
// runs its closing handler once, a named push button, and the setting of a
// text routine's texts on a window's named children.
#pragma once

#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <vector>

#include "dialogs/settings_lists.h"

class Dialog : public QDialog {
 public:
  explicit Dialog(const QString& name) : QDialog(nullptr) {
    setObjectName(name);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  }
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* e) override {
    RunClose();
    QDialog::closeEvent(e);
  }
  void done(int r) override {
    RunClose();
    QDialog::done(r);
  }

 private:
  void RunClose() {
    if (closed_) return;
    closed_ = true;
    if (onClose) onClose();
  }
  bool closed_ = false;
};

QPushButton* Button(QWidget* parent, const QString& name, const QString& text);
// The window's caption (control "Caption") and the captions or texts of its
// named children.
void ApplyTexts(QWidget& window, const std::vector<ControlText>& texts);
