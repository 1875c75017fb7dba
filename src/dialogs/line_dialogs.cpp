/*
 * Runs the small score dialogs as plain state in namespace variables, with handlers that copy each
 * control into them. The line dialog gathers its values while open and writes the line's record
 * only on closing, so its load must come before its close. The bar-number and part-label handlers
 * write the score's settings at once. The jump label and the free text are only built here as
 * strings for the caller to fetch.
 */
#include "dialogs/line_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "engraving/text_marks.h"
#include "model/bar_number_style.h"
#include "model/line_map.h"
#include "model/line_settings_state.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "notation/grid_upkeep.h"
#include "platform/message_box.h"
#include "platform/vb.h"

namespace 行设置Dialog {

int32_t Line = -1;
int32_t Kind = 0, Spacing = 0, Group = 0, Forced = 0;
std::string VoiceText;
int Option1 = 0;
int VScroll1 = 0;
std::string Label3;
bool Check1 = false, Check2 = false, Check3 = false, Check4 = false;
std::string Text1;

namespace {

// Doubles as the mark for "no text": a box that holds exactly this is stored as an empty voice
// text.
constexpr const char* kTextPrompt = "声部文本";

// Ticks at most one box, and none for kind 0. The numbers cross the box names: kind 1 is Check2,
// kind 2 is Check1.
void Groups(int kind) {
  Check2 = kind == 1;
  Check1 = kind == 2;
  Check3 = kind == 3;
}

void GroupClick(bool checked, int kind) {
  if (checked) {
    Groups(kind);
    Group = kind;
  } else {
    (kind == 1 ? Check2 : kind == 2 ? Check1 : Check3) = false;
    Group = 0;
  }
}

}  // namespace

void Form_Load() {
  Line = LineSettingsLine();
  Kind = Spacing = Group = Forced = 0;
  VoiceText.clear();
  Option1 = 0;
  VScroll1 = 0;
  Label3 = "0";
  Check4 = false;
  Groups(0);
  Text1 = kTextPrompt;
  // A line outside the table keeps the defaults set above, and closing then writes no record.
  if (!LineStyleTable.InRange(Line)) return;
  // Values from a file outside what the controls hold are shown clamped.
  const LineStyle& s = LineStyleTable.Read(Line);
  // Going through the handlers sets the control and the form value together. A stored kind of 7
  // shows as 3, and closing stores that 3.
  Option1_Click(std::clamp(s.LineKind, 0, 3));
  SetVScroll1(s.ExtraSpacing);
  Check4_Click(s.ForcedGroup == 1);
  Text1_Change(s.VoiceText.empty() ? std::string(kTextPrompt) : s.VoiceText);
  if (s.GroupKind >= 1 && s.GroupKind <= 3) GroupClick(true, s.GroupKind);
}

void Option1_Click(int index) {
  if (index < 0 || index > 3) return;
  Option1 = index;
  Kind = index;
}

void SetVScroll1(int value) {
  VScroll1 = std::clamp(value, kSpacingMin, kSpacingMax);
  Spacing = VScroll1;
  Label3 = std::to_string(VScroll1);
}

void Check2_Click(bool checked) { GroupClick(checked, 1); }
void Check1_Click(bool checked) { GroupClick(checked, 2); }
void Check3_Click(bool checked) { GroupClick(checked, 3); }

void Check4_Click(bool checked) {
  Check4 = checked;
  Forced = checked ? 1 : 0;
}

void Text1_Change(const std::string& text) {
  Text1 = text;
  VoiceText = text == kTextPrompt ? std::string() : text;
}

void Command1_Click() {
  if (Sz(kVoices) == 1) return;
  const std::string question = std::string("将删除所选声部所在的所有行") + "\r" + "建议先保留文件。" + "\r" +
                               "       是否删除？";
  if (MsgBox(question, kYesNo + kExclamation + kDefaultButton2, "删除警报") == kYes) DeletePartFromSystems();
}

// HasSettings comes last because it is worked out from the fields just written. The form values
// are zeroed afterwards while Line stays, so each closing needs its own Form_Load before it.
void Form_QueryUnload() {
  if (LineStyleTable.InRange(Line)) {
    LineStyle& s = LineStyleTable(Line);
    s.LineKind = Kind;
    s.ExtraSpacing = Spacing;
    s.ForcedGroup = Forced;
    s.GroupKind = Group;
    s.VoiceText = VoiceText;
    s.HasSettings = HoldsLineSettings(s) ? 1 : 0;
  }
  Kind = Spacing = Group = Forced = 0;
  VoiceText.clear();
  ComputeLineHeights();
}

}  // namespace 行设置Dialog

namespace 设置跳转 {

std::array<std::string, 4> Groups;
std::string Label;

// Four rows of nine: k = 22 puts "4" in Groups[2], replacing an earlier choice in that row.
void Command1_Click(int k) {
  if (k < 0 || k > 35) return;
  Groups[static_cast<size_t>(k / 9)] = std::to_string(k % 9);
}

// Rows without a choice are skipped: "1", "", "3", "" gives "1.3.", with a dot after the last
// number too.
void Command2_Click() {
  Label.clear();
  for (const std::string& g : Groups)
    if (!g.empty()) Label += g + ".";
}

void Form_Activate() {
  Label.clear();
  for (std::string& g : Groups) g.clear();
}

std::string 跳转rt() { return Label; }

}  // namespace 设置跳转

namespace 小节号风格 {

const char* const kIntervalNames[8] = {"显示所有", "隔一显示", "隔二显示", "隔三显示",
                                       "隔四显示", "隔五显示", "隔六显示", "行首显示"};

void Form_Load() {}
bool Check2Ticked() { return BarNumberShow == 1; }
bool Check1Ticked() { return BarNumberUnboxed != 1; }
void Check2_Click(bool ticked) { BarNumberShow = ticked ? 1 : 0; }
// The setting is the inverse of the box: ticked stores 0, unticked stores 1.
void Check1_Click(bool ticked) { BarNumberUnboxed = std::abs((ticked ? 1 : 0) - 1); }

void Combo1_Click(int index) {
  if (index >= 0 && index <= 7) BarNumberInterval = index;
}

}  // namespace 小节号风格

namespace 音色标记 {

std::array<std::string, 16> Text1;
std::array<bool, 16> Enabled{};

void Form_Load() {
  const int voices = std::clamp(vb::CLng(Sz(kVoices)), 0, 16);
  for (int i = 0; i <= 15; ++i) {
    Enabled[static_cast<size_t>(i)] = i < voices;
    Text1[static_cast<size_t>(i)].clear();
  }
  for (int i = 0; i < voices; ++i) Text1[static_cast<size_t>(i)] = PartNames(i);
}

// Stores each change straight away, so the label is kept even when Command1_Click never runs.
void Text1_Change(int i, const std::string& text) {
  if (i < 0 || i > 15) return;
  Text1[static_cast<size_t>(i)] = text;
  PartNames(i) = text;
}

void Command1_Click() {
  const int voices = std::clamp(vb::CLng(Sz(kVoices)), 0, 16);
  for (int i = 0; i < voices; ++i) PartNames(i) = Text1[static_cast<size_t>(i)];
}

}  // namespace 音色标记

namespace Form10 {

std::string Text1;
std::string FontName;
bool FontBold = false, FontItalic = false;
float FontSize = 0;
bool Accepted = false;

// The default font is assigned to FontName itself, so later texts keep it even if another default
// is passed.
std::string TextCellText(const std::string& defaultFont) {
  if (Text1.empty()) return {};
  if (FontName.empty()) FontName = defaultFont;
  return ComposeFreeText(Text1, FontName, FontBold, FontItalic, static_cast<double>(FontSize));
}

void Prefill(const std::string& cellText) { Text1 = FreeTextShown(cellText); }

}  // namespace Form10
