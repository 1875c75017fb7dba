/*
 * Supplies the dialogs' captions as lists of control name and text, one function per dialog. A
 * window builder creates and names its controls, then hands the list to ApplyTexts, which looks
 * each control up by name and uses the entry "Caption" as the window title. An entry takes effect
 * when its name equals a control's object name, so both sides must change together. A control
 * without an entry keeps the text its builder gave it.
 */
#include "dialogs/dialog_texts.h"

#include <string>

// Text1 and Text2 are the contents of input boxes, not captions; ShowScoreTextsDialog applies this
// list first and then puts the score's own texts over them.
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

// Option1(2) and Option1(3) have no entry here, so RunLineDialog names those two choices itself.
std::vector<ControlText> SetLineDialogTexts() {
  return {{"Caption", "行属性设置"},       {"Label2", "行属性"},         {"Option1(0)", "正常行"},
          {"Option1(1)", "隐藏行"},        {"Check4", "强制单行连谱特性"}, {"Label18(0)", "乐器分组一"},
          {"Label20(0)", "乐器分组二"},    {"Label16(0)", "钢琴类连谱"},   {"Label1(0)", "调整行距"}};
}

std::vector<ControlText> SetJumpTexts() { return {{"Command2", "确 定"}, {"Caption", "设置跳转"}}; }

// The Combo1 entry is a prompt in the editable box, not one of its intervals.
std::vector<ControlText> SetBarNumberTexts() {
  return {{"Caption", "小节号风格"}, {"Check2", "显示小节号"}, {"Check1", "方框样式"}, {"Combo1", "显示间隔"}};
}

std::vector<ControlText> SetVoiceMarkTexts() {
  std::vector<ControlText> t;
  // Control names count from 0 and the visible numbers from 1: Label1(0) reads "声部 1" and
  // Label1(15) reads "声部 16".
  for (int i = 0; i <= 15; ++i) t.push_back({"Label1(" + std::to_string(i) + ")", "声部 " + std::to_string(i + 1)});
  t.push_back({"Command1", "确定"});
  return t;
}

std::vector<ControlText> SetTextInputTexts() {
  return {{"Caption", "请输入文本"}, {"Command1", "确  定"}, {"Command2", "字体设置"}};
}

// Compares whole names in list order, so the first of two entries for one control wins.
std::string TextOf(const std::vector<ControlText>& texts, const std::string& control) {
  for (const ControlText& t : texts)
    if (t.control == control) return t.text;
  // An empty result can also come from an entry whose text is empty; callers cannot tell the two
  // apart.
  return {};
}

std::vector<ControlText> SetPageNumberTexts() {
  return {{"Label1", "指定打印页码（默认为0）如要将多曲打印为一连续页码可用此选项"},
          {"OKButton", "确定"},
          {"CancelButton", "取消"}};
}

std::vector<ControlText> SetPreviewTexts() {
  return {{"Caption", "打印预览与设置"}, {"Command1", "返回"}, {"Command2", "输出图片"}, {"Command3", "设置"},
          {"Command4", "万能打印"},       {"Command5", "打印"}, {"Command8", "下页"},     {"Command9", "上页"}};
}

std::vector<ControlText> SetPageSetupTexts() {
  return {{"Caption", "页面设置"},
          {"Check1(11)", "不自动显示节拍变化"},
          {"Command10(1)", "歌词字体"},
          {"Command10(2)", "音符头字型"},
          {"Command2", "打 印"},
          {"Check1(10)", "过滤空小节线"},
          {"Command1", "刷 新"},
          {"Option1(1)", "按16K幅面排版"},
          {"Option1(0)", "按A4幅面排版"},
          {"Check1(5)", "打印页码"},
          {"Command10(0)", "标题字体9"},
          {"Command11", "歌词字体9"},
          {"Command12", "音符字体15"},
          {"Check13", "每页十六行"},
          {"Check1(4)", "显示节拍"},
          {"Check1(9)", "显示调性"},
          {"Check1(8)", "显示速度"},
          {"Check1(3)", "不显示小节序号"},
          {"Check1(2)", "自动显示音色"},
          {"Check1(1)", "显示行数"},
          {"Check1(6)", "显示曲名"},
          {"Check1(7)", "显示词曲作者"},
          {"Check1(0)", "显示歌词"},
          {"Label19", "首行缩进"},
          {"Label18", "增时线间距"},
          {"Label16", "歌词间距调整(可调节音符横向间距）"},
          {"Label14", "题头纵横移动"},
          {"Label6", "歌词纵横调整"},
          {"Label4", "曲名纵横移动"},
          {"Label2", "整体纵横移动"},
          {"Label1", "行距调整"}};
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
