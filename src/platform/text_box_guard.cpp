#include "platform/text_box_guard.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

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

// Turns every line break of a one-line box's text into one blank, keeping
// the caret after what it was after.
class OneLine : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    if (input.indexOf(QChar(u'\r')) < 0 && input.indexOf(QChar(u'\n')) < 0 &&
        input.indexOf(QChar(QChar::LineSeparator)) < 0 && input.indexOf(QChar(QChar::ParagraphSeparator)) < 0)
      return Acceptable;
    QString one;
    one.reserve(input.size());
    int caret = pos;
    for (int i = 0; i < input.size(); ++i) {
      const QChar c = input.at(i);
      if (c == u'\r' && i + 1 < input.size() && input.at(i + 1) == u'\n') {
        if (i + 1 < pos) --caret;  // the pair is one blank
        continue;
      }
      const bool lineBreak = c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
      one += lineBreak ? QChar(u' ') : c;
    }
    input = one;
    pos = std::clamp(caret, 0, static_cast<int>(one.size()));
    return Acceptable;
  }
};

}  // namespace

void KeepOnOneLine(QLineEdit* box) { box->setValidator(new OneLine(box)); }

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

std::string TextOfBox(const QPlainTextEdit& box) {
  QString text = box.toPlainText();
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return text.toStdString();
}

QString BoxText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // What else the box would read back as a line break or a blank, so that a
  // text shown once reads back as shown (a text stored with bare line feeds
  // shows its lines, and is stored with CR LF once it is edited).
  shown.replace(QChar(u'\r'), QChar(u'\n'));
  shown.replace(QChar(QChar::LineSeparator), QChar(u'\n'));
  shown.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
  shown.replace(QChar(QChar::Nbsp), QChar(u' '));
  return shown;
}

void ShowTextInBox(QPlainTextEdit& box, const std::string& text) {
  const QString shown = BoxText(text);
  if (box.toPlainText() != shown) box.setPlainText(shown);
}
