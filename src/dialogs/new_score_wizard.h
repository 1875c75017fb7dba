// The new-score wizard "Tonvale向导" (templates, staff styles, heading
// texts, the rule for automatic bar lines, the hand-over to the playback
// settings) and the score-texts dialog "设置作曲、作词".
#pragma once

#include <string>

namespace 向导 {

// 1 while the wizard has handed over to the playback settings dialog.
extern int ReturnToWizard;
extern bool Loaded;
// The controls.
extern int Option1;         // template shown as selected
extern int StyleOption;     // 1 "风格1", 2 "风格2"
extern std::string Text1, Text2, Text4;
extern int Combo1;          // -1: no choice ("小节线间隔(照旧)")

// The captions of the controls; the music-by and words-by boxes open with
// their prompts, which are not stored with the names.
extern const char* const kMusicByPrompt;
extern const char* const kWordsByPrompt;
extern const char* const kTemplateNames[6];
extern const char* const kBarRuleNames[4];

void 设置风格1();
void 设置风格2();
void Form_Load();
void Option1_Click(int k);
void Option3_Click();
void Option4_Click();
void Combo1_Click(int index);
// "设定音色及节拍": hides the wizard and opens the playback settings.
void Command1_Click();
// "调性设定".
void Command3_Click();
// "确定": stores the texts, closes, rebuilds the glyphs.
void OKButton_Click();
void Form_QueryUnload();
// The wizard has closed for good ("确定" or its close box, also after a
// hand-over to the playback settings): the score it made gets its automatic
// bar lines, by the rule chosen in Combo1 or else by the metre settled, and
// the page shows the score.
void Form_Unload();

// The window side: hides the wizard's window; shows it again modally.
struct WindowSide {
  void (*Hide)() = nullptr;
  void (*ShowAgain)() = nullptr;
};
extern WindowSide Window;

}  // namespace 向导

namespace Sezi2 {

extern std::string Text1, Text2, Text3;
void Form_Load();
void Command1_Click();  // "确定"
void Command2_Click();  // "取消"
// The closing procedure: draws the score heading (also once per printed page).
void Form_Unload();

}  // namespace Sezi2
