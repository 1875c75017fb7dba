// The MIDI export texts dialog "转换MIDI" (Formbanquan), the stereo dialog
// "设置立体声" (Form3) and the fine-tuning dialog "精心调节" (form6): their
// plain state and handlers, and the Qt windows that show them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/settings_lists.h"

// Indices in Sz of the fine-tuning and stereo dialogs' state.
inline constexpr int kFineTuneMode = 927;   // fine-tuning dialog's mode: 1 accent, 2 fermata, 3 staccato, 4 plain note
inline constexpr int kPanDraftBase = 1086;  // + v: the stereo dialog's working copy of the pan of voice v

std::vector<ControlText> SetExportTexts();    // "转换MIDI"
std::vector<ControlText> SetStereoTexts();    // "设置立体声"
std::vector<ControlText> SetFineTuneTexts();  // "精心调节"

namespace Formbanquan {
// The texts of the boxes txtNote(0) (notice), (1) (title), (2) (extra text)
// and each box's limit in characters.
extern std::array<std::string, 3> txtNote;
extern std::array<int, 3> MaxLength;
// A text must stay below this many bytes in box i: 101, 126, 126.
int ByteLimit(int index);
// Fills the boxes from the three export texts; a text at or past its limit
// is cut to the longest start that stays below it.
void Form_Load();
// A change of box i to text; answers the text the box holds afterwards: the
// text (held to the box's character limit) when it stays below the byte
// limit, else the last accepted text StrSz(kAcceptedMidiTextBase + i).
std::string txtNote_Change(int index, const std::string& text);
// "确 定": the export texts take the boxes' texts.
void Command1_Click();
}  // namespace Formbanquan

namespace Form3 {
// Row i's number label Label1(16 + i) and whether row i is enabled.
extern std::array<int, 16> HScroll1;
extern std::array<bool, 16> Enabled;
void Form_Load();
void HScroll1_Change(int index, int value);
// "确 定": the voices in use take the working pans.
void Command1_Click();
}  // namespace Form3

namespace form6 {
// The scroll bar's range and value, the label's text and the title button's.
extern int Min, Max, Value;
extern std::string Label1, Command1;
// 1 while the load sets the scroll bar's range.
extern int LoadingGuard;
// Sets the texts and, by the mode Sz(kFineTuneMode), the title, range and
// value.
void Form_Load();
void HScroll1_Change(int value);
}  // namespace form6

// The windows, each loaded, shown modally and run until it closes.
// ShowExportTextsDialog answers true when "确 定" closed it.
bool ShowExportTextsDialog();
void ShowStereoDialog();
void ShowFineTuneDialog();
