// A dialog window whose closing runs its closing handler once, shared by
// the Qt windows of the dialogs.
#pragma once

#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <functional>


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
