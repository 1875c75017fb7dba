#include "model/shared_routines.h"

#include "platform/message_box.h"

int AskYesNoCancel(const std::string& prompt, const std::string& title) {
  return MsgBox(prompt, kYesNoCancel + kExclamation + kDefaultButton3, title);
}

std::string TitleFromPath(const std::string& path) {
  if (path.empty()) return "新曲(存盘取名)";
  std::string s = path;
  for (int i = 0; i < 20; ++i) {
    auto p = s.find_first_of("\\/");
    if (p == std::string::npos) break;
    s.erase(0, p + 1);
  }
  auto dot = s.find('.');
  return dot == std::string::npos ? s : s.substr(0, dot);
}
