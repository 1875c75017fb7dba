/*
 * Runs modal dialogs without a user by installing a runner that takes scripts from a first-in,
 * first-out queue. The queue and the list of run names are shared by the whole process, and
 * installing the runner empties both. Scripts therefore have to be queued after the installation
 * and before the dialog they drive opens.
 */
#include "scripted_dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

#include "platform/modal_dialog.h"

namespace {

std::deque<std::function<void(QDialog&)>>& Scripts() {
  static std::deque<std::function<void(QDialog&)>> scripts;
  return scripts;
}

}  // namespace

void TypeKeys(QWidget* box, const QString& text) {
  for (const QChar ch : text) {
    // A key of the keyboard for what it has; any other character comes as
    // the text of a key press, as an input method gives it.
    if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
      QTest::keyClick(box, ch.toLatin1());
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(box, &release);
  }
}

std::function<void(QDialog&)> TypeIntoTextWindow(std::vector<std::string> lines) {
  return [lines](QDialog& d) {
    auto* box = d.findChild<QPlainTextEdit*>("Text1");
    // A null box ends only this script; control returns to the runner, which still closes the
    // dialog.
    ASSERT_NE(box, nullptr);
    box->setFocus();
    for (size_t i = 0; i < lines.size(); ++i) {
      // Return goes between lines only: two lines give one Return, and none follows the last.
      if (i > 0) QTest::keyClick(box, Qt::Key_Return);
      TypeKeys(box, QString::fromStdString(lines[i]));
    }
    QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton);
  };
}

std::vector<std::string>& DialogsRun() {
  static std::vector<std::string> run;
  return run;
}

void InstallScriptedDialogs() {
  Scripts().clear();
  DialogsRun().clear();
  InstallModalRunner([](QDialog& dialog) {
    DialogsRun().push_back(dialog.objectName().toStdString());
    // Read before show(), which can make the dialog the active window.
    QWidget* before = QApplication::activeWindow();
    dialog.show();
    QApplication::processEvents();
    if (!Scripts().empty()) {
      // Taken off the queue before it runs, so a dialog opened from within the script gets the
      // next script, not this one again.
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
