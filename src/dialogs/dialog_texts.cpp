#include "dialogs/dialog_texts.h"

#include <string>

std::vector<ControlText> SetAuthorTexts() {
  return {{"Caption", "设置作曲、作词"}, {"Label1(0)", "作曲"}, {"Label1(1)", "作词"}, {"Command1", "确定"},
          {"Command2", "取消"},         {"Text1", "作曲："},   {"Text2", "作词："}};
}

std::vector<ControlText> SetGraceTexts() {
  return {{"Caption", "添加倚音"},      {"Command10", "清除"},      {"Command12", "清除"},
          {"Command11", "清除"},        {"Command1", "输入第一音"}, {"Command2", "输入第二音"},
          {"Command3", "清除一二音"},   {"Command4", "清除第二音"}, {"Command13", "前倚音"},
          {"Command14", "后倚音"},      {"Command5", "确 定"},      {"Command6", "取 消"}};
}

std::vector<ControlText> SetLineDialogTexts() {
  return {{"Caption", "行属性设置"},       {"Label2", "行属性"},         {"Option1(0)", "正常行"},
          {"Option1(1)", "隐藏行"},        {"Check4", "强制单行连谱特性"}, {"Label18(0)", "乐器分组一"},
          {"Label20(0)", "乐器分组二"},    {"Label16(0)", "钢琴类连谱"},   {"Label1(0)", "调整行距"}};
}

std::vector<ControlText> SetJumpTexts() { return {{"Command2", "确 定"}, {"Caption", "设置跳转"}}; }

std::vector<ControlText> SetBarNumberTexts() {
  return {{"Caption", "小节号风格"}, {"Check2", "显示小节号"}, {"Check1", "方框样式"}, {"Combo1", "显示间隔"}};
}

std::vector<ControlText> SetVoiceMarkTexts() {
  std::vector<ControlText> t;
  for (int i = 0; i <= 15; ++i) t.push_back({"Label1(" + std::to_string(i) + ")", "声部 " + std::to_string(i + 1)});
  t.push_back({"Command1", "确定"});
  return t;
}

std::vector<ControlText> SetTextInputTexts() {
  return {{"Caption", "请输入文本"}, {"Command1", "确  定"}, {"Command2", "字体设置"}};
}

std::string TextOf(const std::vector<ControlText>& texts, const std::string& control) {
  for (const ControlText& t : texts)
    if (t.control == control) return t.text;
  return {};
}

std::vector<ControlText> SetJukeboxTexts() {
  return {{"Caption", "快乐点歌台"}, {"SSCommand4", "快 乐 点 歌 台"}, {"SSCommand5", "循环"}, {"SSCommand1", "退出"}};
}

std::vector<ControlText> SetAboutTexts() {
  return {{"Caption", "关于Tonvale"},
          {"Label6", "Tonvale"},
          {"lblTitle", "  Tonvale"},
          {"Label2", "Tonvale 乐谱编辑系统"},
          {"Label5", "五线谱与简谱同页编辑"},
          {"Label7", "普及版"},
          {"Label8", "Tonvale 开发组 出品"},
          {"Label9", "作者：开发组"},
          {"Label10", "Tonvale 系列"},
          {"Label11", "Tonvale 开发组"},
          {"lblVersion", "版本 1.0"}};
}
