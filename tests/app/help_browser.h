// Reading and using the program's help window as a user does: the line at
// the top of its view, whether a heading is in view, and a click on a link
// of the page.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <string>

// The first line of text at the top of the help browser's view.
inline std::string TopLine(QTextBrowser& browser) {
  QApplication::processEvents();
  return browser.cursorForPosition(QPoint(8, 8)).block().text().trimmed().toStdString();
}

// True when the heading's line lies within the view.
inline bool InView(QTextBrowser& browser, const QString& heading) {
  QApplication::processEvents();
  for (QTextBlock b = browser.document()->begin(); b.isValid(); b = b.next()) {
    if (b.text().trimmed() != heading) continue;
    QTextCursor at(b);
    return browser.viewport()->rect().contains(browser.cursorRect(at));
  }
  return false;
}

// Clicks the first link whose text is text from the top of the view on.
inline void ClickLink(QTextBrowser& browser, const QString& text) {
  QTextCursor found = browser.document()->find(text, browser.cursorForPosition(QPoint(0, 0)).position());
  while (!found.isNull() && !found.charFormat().isAnchor()) found = browser.document()->find(text, found.selectionEnd());
  ASSERT_FALSE(found.isNull()) << "no link " << text.toStdString();
  QTextCursor inside(browser.document());
  inside.setPosition(found.selectionStart() + 1);
  // Through the window system, as a pointer click comes: a window that a
  // modal window blocks does not get it.
  QWidget* window = browser.window();
  const QPoint at = browser.viewport()->mapTo(window, browser.cursorRect(inside).center());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
}
