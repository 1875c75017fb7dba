// Least form of the message texts: only the missing-font text that the font
// check shows. Replaced by the full table of the main window's texts.
#include "mainwindow/message_texts.h"

#include "model/score_tables.h"

VbArray<std::string, 0, 66> MessageTexts;

void SetMessageTexts() {
  MessageTexts(14) = "无法找到字体" + TextStyles.Entry[3].Name + "如果是office下的字体建议安装office2000字库";
}
