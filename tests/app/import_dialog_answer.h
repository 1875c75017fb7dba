// Answering the import dialog of "调入MIDI" as a user would, once the menu
// command has opened it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Answers the import dialog once it is open: choose runs on it, then
// "开始读取" is clicked. The answer stops looking once *done is set.
inline void AnswerImportDialog(std::function<void(QDialog&)> choose, bool* seen, std::shared_ptr<bool> done) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [poll, choose, seen, done] {
    if (*done) {
      *poll = nullptr;  // lets the captured state go
      return;
    }
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog->objectName() == "选择midi特性") {
      if (seen) *seen = true;
      if (choose) choose(*dialog);
      QTest::mouseClick(dialog->findChild<QPushButton*>("Command1"), Qt::LeftButton);
      *poll = nullptr;
      return;
    }
    QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(0, *poll);
}

