// The small dialogs that edit one property of the score each: the line
// properties "行属性设置", the volta label "设置跳转", the bar-number style
// "小节号风格", the part labels "设置音色标记" and the text input "请输入文本".
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace 行设置Dialog {

// The line worked on (a grid line), set by Form_Load.
extern int32_t Line;
// The form's values until it closes.
extern int32_t Kind, Spacing, Group, Forced;
extern std::string VoiceText;
// The controls.
extern int Option1;
extern int VScroll1;
extern std::string Label3;
extern bool Check1, Check2, Check3, Check4;
extern std::string Text1;

inline constexpr int kSpacingMin = -600, kSpacingMax = 600;

// Fills the controls from the line shown in slot LineSettingsLineInPage.
void Form_Load();
void Option1_Click(int index);
void SetVScroll1(int value);
void Check2_Click(bool checked);  // group one
void Check1_Click(bool checked);  // group two
void Check3_Click(bool checked);  // piano-type joined staves
void Check4_Click(bool checked);
void Text1_Change(const std::string& text);
// "删除声部": asks, then removes the line's part from every system.
void Command1_Click();
// Any way out: the record written back, the line heights computed again.
void Form_QueryUnload();

}  // namespace 行设置Dialog

namespace 设置跳转 {

extern std::array<std::string, 4> Groups;
extern std::string Label;
void Command1_Click(int k);  // number k Mod 9 in row k \ 9
void Command2_Click();       // "确 定": builds the label
void Form_Activate();        // every activation starts from no choice
std::string 跳转rt();

}  // namespace 设置跳转

namespace 小节号风格 {

extern const char* const kIntervalNames[8];
void Form_Load();
bool Check2Ticked();
bool Check1Ticked();
void Check2_Click(bool ticked);  // "显示小节号"
void Check1_Click(bool ticked);  // "方框样式"
void Combo1_Click(int index);    // "显示间隔" list

}  // namespace 小节号风格

namespace 音色标记 {

extern std::array<std::string, 16> Text1;
extern std::array<bool, 16> Enabled;
void Form_Load();
void Text1_Change(int i, const std::string& text);
void Command1_Click();  // "确定"

}  // namespace 音色标记

namespace Form10 {

// The text to place and the font chosen, kept for the next text.
extern std::string Text1;
extern std::string FontName;
extern bool FontBold, FontItalic;
extern float FontSize;
// "确  定" was pressed at the last showing.
extern bool Accepted;
// The text with its font as a text cell keeps them: text~font~bold~italic~
// size~ (bold and italic True or False, the size as its shortest decimal),
// the font named defaultFont when none was chosen; empty for an empty text.
// A "~" typed in the text is stored escaped, so the fields stay in place.
std::string TextCellText(const std::string& defaultFont);
// The box gets the typed text of a text cell's text, for the next showing.
void Prefill(const std::string& cellText);

}  // namespace Form10
