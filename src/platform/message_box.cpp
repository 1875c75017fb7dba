/*
 * Shows message boxes and one-line text questions through a single replaceable prompter. MsgBox
 * hands its arguments to whichever prompter the slot holds; the Qt one splits the style number
 * into button set, symbol and default button, runs a modal box and maps the clicked button back to
 * a result number. The slot is a shared static without a lock, filled on first use.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "platform/text_box_guard.h"

namespace {

class QtPrompter : public Prompter {
 public:
  int Show(const std::string& prompt, int style, const std::string& title) override {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title.empty() ? std::string("Tonvale") : title));
    // A carriage return starts a new line of the message, as in the
    // several-line questions of the message table.
    QString text = QString::fromStdString(prompt);
    // The pair goes first: replacing lone returns first would turn each "\r\n" into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    // The symbol is compared as a whole, not bit by bit, because kExclamation (48) is kCritical
    // (16) plus kQuestion (32).
    int symbol = style & 0x70;
    box.setIcon(symbol == kCritical      ? QMessageBox::Critical
                : symbol == kQuestion    ? QMessageBox::Question
                : symbol == kExclamation ? QMessageBox::Warning
                : symbol == kInformation ? QMessageBox::Information
                                         : QMessageBox::NoIcon);
    struct B { const char* text; int result; QMessageBox::ButtonRole role; };
    std::vector<B> buttons;
    switch (style & 7) {
      case kOkCancel: buttons = {{"确定", kOk, QMessageBox::AcceptRole}, {"取消", kCancel, QMessageBox::RejectRole}}; break;
      case kAbortRetryIgnore:
        buttons = {{"中止", kAbort, QMessageBox::RejectRole}, {"重试", kRetry, QMessageBox::AcceptRole},
                   {"忽略", kIgnore, QMessageBox::AcceptRole}};
        break;
      case kYesNoCancel:
        buttons = {{"是", kYes, QMessageBox::YesRole}, {"否", kNo, QMessageBox::NoRole},
                   {"取消", kCancel, QMessageBox::RejectRole}};
        break;
      case kYesNo: buttons = {{"是", kYes, QMessageBox::YesRole}, {"否", kNo, QMessageBox::NoRole}}; break;
      case kRetryCancel: buttons = {{"重试", kRetry, QMessageBox::AcceptRole}, {"取消", kCancel, QMessageBox::RejectRole}}; break;
      default: buttons = {{"确定", kOk, QMessageBox::AcceptRole}}; break;
    }
    std::vector<QPushButton*> made;
    // made and buttons keep the same order, so an index into one fits the other; the box owns the
    // buttons.
    for (const auto& b : buttons) made.push_back(box.addButton(QString::fromUtf8(b.text), b.role));
    // Style 291 (kYesNoCancel + kQuestion + kDefaultButton2, 3 + 32 + 256) gives index 1, the No
    // button. An index past the last button is ignored below.
    int def = (style & kDefaultButton3) ? 2 : (style & kDefaultButton2) ? 1 : 0;
    if (def < static_cast<int>(made.size())) box.setDefaultButton(made[static_cast<size_t>(def)]);
    // Escape answers Cancel where there is one, else the only button.
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i].result == kCancel || buttons.size() == 1) box.setEscapeButton(made[i]);
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
      if (box.clickedButton() == made[i]) return buttons[i].result;
    return (style & 7) == kYesNoCancel || (style & 7) == kOkCancel ? kCancel : buttons[0].result;
  }

  bool AskText(const std::string& prompt, const std::string& title, std::string& text) override {
    QInputDialog dialog;
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextValue(QString::fromStdString(text));
    // The dialog makes its line edit itself, so it is found among the children and given its
    // limits before the dialog opens.
    for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
      RefuseCharactersFilesCannotHold(box);
      KeepOnOneLine(box);
    }
    // On cancel the caller's text stays as it was.
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.textValue().toStdString();
    return true;
  }
};

// Returns a reference to the pointer itself, so that InstallPrompter can replace what it holds.
std::shared_ptr<Prompter>& Slot() {
  static std::shared_ptr<Prompter> p = std::make_shared<QtPrompter>();
  return p;
}

}  // namespace

Prompter& CurrentPrompter() { return *Slot(); }

std::shared_ptr<Prompter> InstallPrompter(std::shared_ptr<Prompter> p) {
  auto old = Slot();
  // The slot is never left empty, which CurrentPrompter relies on when it dereferences it. The
  // copy in old keeps the replaced prompter alive for the caller to put back.
  Slot() = p ? std::move(p) : std::make_shared<QtPrompter>();
  return old;
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
  return CurrentPrompter().Show(prompt, style, title);
}
