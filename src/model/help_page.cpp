#include "model/help_page.h"

#include <QString>
#include <QUrl>

#include "model/message_texts.h"
#include "platform/message_box.h"
#include "platform/url_opener.h"

std::string AppHelpFile;

void ShowHelp(const std::string& section) {
  if (AppHelpFile.empty()) {
    MsgBox(MessageTexts(9), kOkOnly);
    return;
  }
  QUrl page = QUrl::fromLocalFile(QString::fromStdString(AppHelpFile));
  if (!section.empty()) page.setFragment(QString::fromStdString(section));
  if (!OpenUrl(page)) MsgBox("无法打开帮助页面：" + AppHelpFile, kOkOnly + kExclamation);
}
