#include "dialogs/new_score_wizard.h"

#include <algorithm>

#include "dialogs/dialog_texts.h"
#include "dialogs/playback_settings_state.h"
#include "editing/auto_bar_lines.h"
#include "editing/voice_count.h"
#include "engraving/redraw_score.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/option_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "notation/page_furniture.h"
#include "platform/message_box.h"
#include "platform/vb.h"

namespace 向导 {

int ReturnToWizard = 0;
bool Loaded = false;
int Option1 = 0;
int StyleOption = 1;
std::string Text1, Text2, Text4;
int Combo1 = -1;
WindowSide Window;

const char* const kMusicByPrompt = "作曲:";
const char* const kWordsByPrompt = "作词:";
const char* const kTemplateNames[6] = {"单谱表", "钢琴曲", "二声部乐曲", "领唱与合唱", "四部含打击乐", "三部-钢琴伴唱"};
const char* const kBarRuleNames[4] = {"不自动添加(手动)", "一行三小节(4/4)", "一行四小节(3/4)", "一行六小节(2/4)"};

namespace {

// Writes the line-start cell of line: clef, no key. The column's count grows
// only when the cell was empty, so that applying templates again leaves the
// counts as they were.
void WriteLineStart(int line, int clef) {
  if (!Cells.Contains(FirstColumn, kCountRow, line)) return;
  ScoreCell& start = Cells(FirstColumn, kLineStartRow, line);
  if (start.符号类别 == 0) {
    ScoreCell& count = Cells(FirstColumn, kCountRow, line);
    count.符号类别 = static_cast<int16_t>(count.符号类别 + 1);
  }
  start.符号类别 = 19;
  start.音符头 = static_cast<uint8_t>(clef);
  start.升降记号 = 0;
}

void ClefLoop(int first, int n, int clef) {
  const int last = vb::CLng(Sz(kLastLineIndex));
  for (int line = first; line <= last; line += n) WriteLineStart(line, clef);
}

// A line's kind, its record saved with the score where it differs from a
// plain line's, as the line dialog saves it.
void SetLineKind(int line, int kind) {
  LineStyle& s = LineStyleTable(line);
  s.LineKind = kind;
  s.HasSettings = HoldsLineSettings(s) ? 1 : 0;
}

void SetGroups(int from, int kind) {
  for (int v = from; v <= 20; ++v) Sz(kGroupKindBase + v) = static_cast<Single>(kind);
}

// A staff style: its row spacing and font scale, the glyphs and the text
// fonts made again for them.
void SetStaffStyle(int32_t style, int spacing, float zoom) {
  StaffStyle = style;
  RowSpacing = spacing;
  Zoom = zoom;
  BuildGlyphAtlas(0);
  DefaultTextFonts();
}

}  // namespace

void 设置风格1() { SetStaffStyle(0, 60, 1.0f); }

void 设置风格2() { SetStaffStyle(1, 45, 0.8f); }

void Form_Load() {
  Loaded = true;
  Option1 = 0;
  StyleOption = 1;
  Text1 = kMusicByPrompt;
  Text2 = kWordsByPrompt;
  Text4 = "乐曲名:";
  Combo1 = -1;
  RedrawWholePage();
  RowSpacing = 60;
  Zoom = 1.0f;
  for (int i = kGroupKindBase; i <= kGroupKindBase + 20; ++i) Sz(i) = 0;
  Sz(kVoices) = 1;
}

void Option1_Click(int k) {
  Option1 = k;
  // 1.-3. One staff per system again.
  Sz(kVoices) = 1;
  const int last = vb::CLng(Sz(kLastLineIndex));
  for (int line = 1; line <= last; ++line) WriteLineStart(line, 0);
  SetLineKind(1, 0);
  Sz(kDrumFlagBase + 3) = 0;
  ChangeMarkTable(0).DrumFlag[3] = 0;
  // 4. Groups and staves per system.
  int n = 0;
  switch (k) {
    case 0: SetGroups(0, 0); n = 1; Sz(kJoinGroupBarLines) = 0; break;
    case 1: SetGroups(0, 3); n = 2; Sz(kJoinGroupBarLines) = 1; break;
    case 2: SetGroups(0, 2); n = 2; Sz(kJoinGroupBarLines) = 0; break;
    case 3: SetGroups(0, 2); n = 2; Sz(kJoinGroupBarLines) = 0; break;
    case 4: SetGroups(0, 2); n = 4; Sz(kJoinGroupBarLines) = 0; break;
    case 5: SetGroups(1, 3); n = 3; Sz(kJoinGroupBarLines) = 1; break;
    default: return;
  }
  ConvertVoiceCount(1, static_cast<float>(n));
  // 5. The template's own steps.
  switch (k) {
    case 1: ClefLoop(1, n, 2); break;
    case 3: SetLineKind(1, 1); break;
    case 4: {
      Sz(kDrumFlagBase + 3) = 1;
      Sz(kInstrumentBase + 3) = 35;
      ChangeMark& initial = ChangeMarkTable(0);
      initial.DrumFlag[3] = 1;
      initial.Instrument[3] = 35;
      ClefLoop(3, n, 3);
      for (int row = kTopPitchRow; row <= kBottomPitchRow; ++row) initial.Drum[static_cast<size_t>(row + 3)][3] = DrumMap(3, row);
      OpenDlg::刷新打击乐器号();
      break;
    }
    case 5: ClefLoop(2, n, 2); break;
    default: break;
  }
  RedrawWholePage();
}

void Option3_Click() {
  StyleOption = 1;
  设置风格1();
  RedrawWholePage();
}

void Option4_Click() {
  StyleOption = 2;
  设置风格2();
  RedrawWholePage();
}

void Combo1_Click(int index) {
  if (index < 0 || index > 3) return;
  Combo1 = index;
  Sz(kBarInterval) = static_cast<Single>(index - 1);
}

void Command1_Click() {
  if (Window.Hide) Window.Hide();
  ReturnToWizard = 1;
  int32_t n = vb::CLng(Sz(kVoices));
  SetVoiceCount(n);
}

void Command3_Click() {
  MsgBox("进入编辑状态后，请点击第二排第七个按钮，选择合适的调性后，点击在相应声部即可。", kOkOnly);
}

namespace {

// A box's text without the prompt it opened with: the prompt names the box
// and is no part of the name typed after it.
std::string WithoutPrompt(const std::string& text, const std::string& prompt) {
  return text.compare(0, prompt.size(), prompt) == 0 ? text.substr(prompt.size()) : text;
}

}  // namespace

void OKButton_Click() {
  MusicBy = WithoutPrompt(Text1, kMusicByPrompt);
  WordsBy = WithoutPrompt(Text2, kWordsByPrompt);
  if (Text4 == "乐曲名:") {
    ScoreTitle = "曲名没有设置";
    MsgBox("曲名没有设置，请进入随心设置->设置作曲作词曲名中 进行设置。 ", kOkOnly);
  } else if (vb::MidChars(Text4, 1, 4) == "乐曲名:") {
    ScoreTitle = vb::MidChars(Text4, 5);
  } else {
    ScoreTitle = Text4;
  }
  Form_QueryUnload();
  Loaded = false;
  BuildGlyphAtlas(0);
  DefaultTextFonts();
}

void Form_QueryUnload() { ReturnToWizard = 0; }

void Form_Unload() {
  LayNewScoreBarLines(Combo1 >= 0);
  RedrawWholePage();
}

}  // namespace 向导

namespace Sezi2 {

std::string Text1, Text2, Text3;

void Form_Load() {
  const auto texts = SetAuthorTexts();
  Text1 = TextOf(texts, "Text1");
  Text2 = TextOf(texts, "Text2");
  if (MusicBy.empty()) MusicBy = "作曲：";
  if (WordsBy.empty()) WordsBy = "作词：";
  Text1 = MusicBy;
  Text2 = WordsBy;
  Text3 = ScoreTitle;
}

void Command1_Click() {
  MusicBy = Text1;
  WordsBy = Text2;
  ScoreTitle = Text3;
}

void Command2_Click() {}

void Form_Unload() { DrawScoreHeading(); }

}  // namespace Sezi2
