// Finding, clicking and typing into the named controls of a dialog, as a
// user would with the mouse and the keyboard.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QString>
#include <QTest>
#include <QWidget>

// The child control named name; a test failure when there is none.
template <class W>
W* Child(QWidget& parent, const QString& name) {
  W* w = parent.findChild<W*>(name);
  if (!w) ADD_FAILURE() << "no control " << name.toStdString();
  return w;
}

inline void Click(QWidget& parent, const QString& name) {
  if (auto* b = Child<QAbstractButton>(parent, name)) QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks the row of the named list, scrolled into view first.
inline void ClickItem(QWidget& parent, const QString& list, int row) {
  auto* l = Child<QListWidget>(parent, list);
  if (!l) return;
  l->scrollToItem(l->item(row));
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

// Types text into the box as key presses carrying the characters.
inline void Type(QWidget* box, const QString& text) {
  if (!box) return;
  box->setFocus();
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(box, &release);
  }
}

// The shown top-level window named name, or null.
inline QWidget* ShownWindow(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == name) return top;
  return nullptr;
}

// Chooses the ending in the volta tool's dialog ("设置跳转") and closes it
// with its button, as a user does before clicking the bracket's two ends.
inline void ChooseVoltaEnding(int ending) {
  QWidget* jump = ShownWindow("设置跳转");
  ASSERT_NE(jump, nullptr);
  Click(*jump, QString("Command1(%1)").arg(ending));
  Click(*jump, "Command2");
}
