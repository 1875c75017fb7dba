// The playback settings dialog "设   置  与  信  息": metre, tempo, octave
// height, beat strengths and, per voice, the instrument or percussion sound,
// playing style, volume and group kind, kept per change point in
// ChangeMarkTable (entry n takes effect at bar line n, entry 0 at the start).
//
// The controls are plain state here and the handlers routines on it; the Qt
// window (playback_settings_window.h) shows the state and sends its events to
// the handlers. A value set from code runs the control's handler only when the
// value changes; values are clamped to the control's range when they are put
// into it.
#pragma once

#include <array>
#include <functional>
#include <string>

// Index in Sz of the flag that the dialog's closing reads.
inline constexpr int kExitFlag = 1022;  // 1 once the exit has begun (the dialog then unloads when it closes)

namespace OpenDlg {

struct VoiceRow {
  bool Enabled = false;
  std::string Panel1;   // "普通乐器" or "打击乐器"
  std::string Panel2;   // the sound's name
  std::string Panel3;   // "演奏方式" and the playing style
  bool Check1 = false;  // group two
  bool Check2 = false;  // group one
  bool Check3 = false;  // piano-type joined staves
  int Volume = 120;     // VScroll8(i)
  std::string VolumeLabel;
};

struct BeatRow {
  bool Enabled = true;
  int Value = 120;  // VScroll1(k)
  std::string Label;
};

struct Controls {
  std::string Caption;
  std::array<VoiceRow, 16> Voices{};
  std::array<BeatRow, 16> Beats{};
  int CurrentOption = -1;  // SSOption1 selected
  int VScroll3 = 72;       // tempo
  int VScroll5 = 0;        // octave height
  int VScroll6 = 4;        // metre numerator
  int VScroll2 = 4;        // metre denominator
  int VScroll4 = 90;       // hidden volume bar
  int VScroll7 = 23;       // drum staff arrow row
  std::string Label11, Label8, Label10, Label9, Label7;
  bool Check4 = true;
  int List1Index = -1, List2Index = -1;
  bool List1Enabled = true, List2Enabled = false;
  bool Picture1Visible = false;
  int ArrowTop = 0;  // twips
  int HScroll1 = 0, HScroll1Max = 0;
  std::string Command4;
};

// The ranges of the controls.
inline constexpr int kBeatMin = 0, kBeatMax = 120;
inline constexpr int kTempoMin = 20, kTempoMax = 600;
inline constexpr int kOctaveMin = -3, kOctaveMax = 3;
inline constexpr int kMetreMin = 1, kMetreMax = 16;
inline constexpr int kArrowMin = 12, kArrowMax = 34;
inline constexpr int kLastChangeMark = 5000;

extern bool Loaded;
extern bool Visible;
extern int AppliedFlag;
extern Controls Ctl;
// Kept for the old callers: the slider's value.
extern int& HScroll1;

// Loads the dialog (texts, lists, slider at 0 with entry 0 loaded, drum staff).
void Form_Load();
// Refills every control from Sz.
void 初始化OPENDLG();

// The change-point slider and its buttons.
void SetHScroll1(int value);  // loads the dialog hidden on first use
void HScroll1_Change();
void Command3_Click();  // "生效"
void Command5_Click();  // "清除"
void Command6_Click();  // "向左"
void Command7_Click();  // "向右"
// Closing: entry 0 stored when nothing was applied at point 0, the channels
// set up again, hidden (run mode 0) or unloaded (run mode 1). Returns true
// when the close was cancelled and the dialog only hidden.
bool Form_QueryUnload();
void Form_Unload();
// "返回主系统": the closing steps.
void Command1_Click();
// "消除余音".
void Command2_Click();

// Voice and sound controls.
void SSOption1_Click(int i);
void List1_Click();  // a user's choice of instrument List1Index
// A choice of percussion List2Index; sound and store are a user's choice:
// a selection made by code passes false for store.
void List2_Click(bool sound = true, bool store = true);
void SSPanel1_Click(int i);
void SSPanel3_Click(int i);
void 刷新打击乐器号();
void Check1_Click(int i, bool checked);  // group two
void Check2_Click(int i, bool checked);  // group one
void Check3_Click(int i, bool checked);  // piano-type joined staves
void Check4_Click(bool checked);

// Scroll bars: each sets its value (clamped) and runs its handler when the
// value changed.
void SetVScroll1(int k, int value);
void SetVScroll8(int i, int value);
void SetVScroll3(int value);
void SetVScroll5(int value);
void SetVScroll6(int value);
void SetVScroll2(int value);
void SetVScroll4(int value);
void SetVScroll7(int value);
// A user's choice in the two lists.
void ChooseInstrument(int index);
void ChoosePercussion(int index);

// The drum staff: line segments in twips (x1, y1, x2, y2).
struct DrumStaffLine {
  int x1, y1, x2, y2;
};
std::array<DrumStaffLine, 22> 绘制鼓设置线();

// The window: shown when the dialog is opened for the user, hidden by the
// closing steps. The Qt window installs these.
struct WindowSide {
  std::function<void()> Refresh;  // the controls changed
  std::function<void()> Show;
  std::function<void()> Hide;
  // The main window is hidden while the dialog is open for the user and
  // shown again, with its timer running, when it closes.
  std::function<void(bool shown)> MainWindowShown;
};
extern WindowSide Window;

// Opens the dialog for the user, modeless: loads it and shows it.
void ShowForUser();

}  // namespace OpenDlg
