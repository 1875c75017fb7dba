/*
 * Opens the help window at a section after two checks in turn. With no path set it shows message
 * 9, which is blank until SetMessageTexts has run.
 */
#include "model/help_page.h"

#include <QFileInfo>
#include <QString>

#include "model/message_texts.h"
#include "platform/help_window.h"
#include "platform/message_box.h"

std::string AppHelpFile;

void ShowHelp(const std::string& section) {
  if (AppHelpFile.empty()) {
    MsgBox(MessageTexts(9), kOkOnly);
    return;
  }
  // Also catches a page that has gone since start-up: isReadable is false for a missing file.
  if (!QFileInfo(QString::fromStdString(AppHelpFile)).isReadable()) {
    MsgBox("无法打开帮助页面：" + AppHelpFile, kOkOnly + kExclamation);
    return;
  }
  ShowHelpWindow(AppHelpFile, section);
}
