// The run-time texts of the smaller dialogs, each set first when its window
// loads: the window's caption (control "Caption") and the captions or texts
// of its controls, in the order they are set.
#pragma once

#include <vector>

#include "dialogs/settings_lists.h"

std::vector<ControlText> SetAuthorTexts();      // "设置作曲、作词"
std::vector<ControlText> SetGraceTexts();       // "添加倚音"
std::vector<ControlText> SetLineDialogTexts();  // "行属性设置"
// The song player "快乐点歌台".
std::vector<ControlText> SetJukeboxTexts();
// The cover and about window: caption, product name, title and the credit lines.
std::vector<ControlText> SetAboutTexts();
std::vector<ControlText> SetJumpTexts();        // "设置跳转"
std::vector<ControlText> SetBarNumberTexts();   // "小节号风格"
std::vector<ControlText> SetVoiceMarkTexts();   // the voice labels; the caption stays "设置音色标记"
std::vector<ControlText> SetTextInputTexts();   // "请输入文本"
std::vector<ControlText> SetPageNumberTexts();  // the caption stays "打印前设置"
std::vector<ControlText> SetPreviewTexts();     // "打印预览与设置"
std::vector<ControlText> SetPageSetupTexts();   // "页面设置"

// The text a routine set for control, empty when it set none.
std::string TextOf(const std::vector<ControlText>& texts, const std::string& control);
