// Interim message texts: only the status-bar words (replaced on merge).
#include "mainwindow/message_texts.h"

VbArray<std::string, 0, 66> MessageTexts;

void SetMessageTexts() {
  MessageTexts[32] = "速度:";
  MessageTexts[33] = "节奏:";
  MessageTexts[34] = "共";
  MessageTexts[35] = "个声部";
  MessageTexts[36] = "第";
  MessageTexts[37] = "行";
}
