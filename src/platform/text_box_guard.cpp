#include "platform/text_box_guard.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/gbk.h"
#include "platform/message_box.h"

const char* const kRefusedCharactersMessage =
    "输入的文字中有乐谱文件的编码（GBK）无法保存的字符（如表情符号、部分生僻字或韩文），这些字符没有被接受。";

namespace {

// The text without what GBK cannot hold; true when something was removed.
bool HeldPart(const QString& text, QString& held) {
  const std::string utf8 = text.toStdString();
  if (GbkCanHold(utf8)) return false;
  held = QString::fromStdString(GbkHeldPart(utf8));
  return true;
}

}  // namespace

void RefuseCharactersFilesCannotHold(QLineEdit* box) {
  QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
    QString held;
    if (!HeldPart(text, held)) return;
    const int position = box->cursorPosition() - static_cast<int>(text.size() - held.size());
    box->setText(held);
    box->setCursorPosition(std::max(0, position));
    MsgBox(kRefusedCharactersMessage, kOkOnly + kExclamation);
  });
}

void RefuseCharactersFilesCannotHold(QPlainTextEdit* box) {
  // Only what the user types or pastes: text the program puts in is its own.
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
    if (!box->hasFocus()) return;
    const QString text = box->toPlainText();
    QString held;
    if (!HeldPart(text, held)) return;
    const int position = box->textCursor().position() - static_cast<int>(text.size() - held.size());
    box->setPlainText(held);
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(std::clamp(position, 0, static_cast<int>(held.size())));
    box->setTextCursor(cursor);
    MsgBox(kRefusedCharactersMessage, kOkOnly + kExclamation);
  });
}
