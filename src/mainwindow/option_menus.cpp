/*
 * Turns a click on an option item into one stored value and the matching check marks.
 * OptionItem_Click looks the item name up in the toggle table, the radio groups and the marquee
 * items in turn, and serves the remaining names by direct comparison. Most values live in Sz; the
 * MIDI step mode and the two colours are kept elsewhere. Marks go through Check into
 * Controls.MenuChecked, and Controls.Changed() follows once they are written, before the page
 * redraw where an option needs one.
 */
#include "mainwindow/option_menus.h"
#include "mainwindow/tip_texts.h"
#include "mainwindow/window_controls.h"

#include <QColorDialog>
#include <cmath>
#include <initializer_list>

#include "editing/auto_bar_lines.h"
#include "editing/cursor_control.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/menu_state.h"
#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/message_texts.h"
#include "model/option_defaults.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/tip_texts.h"
#include "platform/modal_dialog.h"
#include "platform/painter_surface.h"


namespace {

// When a toggle's item carries its check mark, by the toggled value.
enum class MarkRule { WhileNotOne, WhileZero, WhileNotZero, Unchanged };

struct Toggle {
  const char* item;
  int index;  // into Sz
  MarkRule mark;
  bool redraw;
};

// Several options are stored in the negative, so their items are marked at zero: with
// kHideMetreChanges at 0 the item is marked, and a click stores 1, clears the mark and redraws the
// page. For scxz the value flips but the mark is left as it was.
const Toggle kToggles[] = {
    {"scxz", kProtectionMode, MarkRule::Unchanged, false},         // 保护模式
    {"aqbh", kAutosaveOff, MarkRule::WhileNotOne, false},          // 安全保护
    {"zdpdxjsz", kBarVerdictOff, MarkRule::WhileZero, false},      // 自动判断小节时值
    {"zdjclxlx", kDetectArcKind, MarkRule::WhileZero, false},      // 自动检测连线类型
    {"xsztxjbh", kHideMetreChanges, MarkRule::WhileZero, true},    // 显示中途节拍变化
    {"yxhdqy", kSlidePickOff, MarkRule::WhileZero, false},         // 允许滑动取音
    {"Xsys", kHideInstrumentNames, MarkRule::WhileNotZero, true},  // 不显示音色
    {"clgc", kHideLyrics, MarkRule::WhileNotOne, true},            // 处理歌词
    {"GZFY", kAuditionMuted, MarkRule::WhileNotOne, false},        // 跟踪发音
    {"ymqh", kPageSwitching, MarkRule::WhileNotOne, false},        // 页面切换
    {"bbsm", kSettingsFrozen, MarkRule::WhileNotOne, false},       // 保存状态
    {"XSFM", kCoverSetting, MarkRule::WhileZero, false},           // 显示封面 (the stored cover setting)
};

constexpr int kBarsPerLineOption = 1136;

// A radio group: its items and the value each stores.
struct Radio {
  // Items and values run in parallel and must be equally long: RunRadio advances one iterator
  // through the values per item and does not check for their end.
  std::initializer_list<const char*> items;
  std::initializer_list<Single> values;
  int index;  // into Sz; -1 for MidiStepMode
  bool redraw;
};

const Radio kRadios[] = {
    {{"BZS", "LJSE"}, {0, 1}, kSeaBlueLinks, true},                   // 连线颜色
    {{"ZRLX", "SPLX"}, {0, 1}, kHorizontalBeams, true},               // 音值组合
    {{"CLYC", "CLDC"}, {0, 1}, kArcToolRepeat, false},                // 连线处理次数
    {{"YHSD", "YHNC"}, {0, 1}, kOptimiseMemory, false},               // 运行方式
    {{"ZDTJ", "SDTJ"}, {0, 1}, kClefAddManual, false},                // 谱号添加
    {{"fsezys", "fsezyw"}, {0, 1}, kShiftBeyondBar, false},           // 插入删除
    {{"bzdtj", "ssyf", "sbyf", "yhwxj"}, {-1, 0, 1, 2}, kBarsPerLineOption, false},  // 小节间隔
    {{"zjqd", "zddj"}, {0, 1}, kChordStackMode, false},               // 音符叠加(和弦)
    {{"ashyygd", "gjsbsjd"}, {0, 1}, kScrollByVoices, false},         // 翻动页面幅度
    {{"qssr", "dbsr"}, {0, 1}, -1, false},                            // MIDI键盘输入方式
};

// The marquee speeds of "活动介绍".
const char* const kMarqueeItems[] = {"PTJS", "KSJS", "TZJS"};
const Single kMarqueeSteps[] = {500, 200, 0};

void Check(const std::string& item, bool on) { Controls.MenuChecked[item] = on; }

// Flips the value as |v - 1|, so 0 becomes 1 and 1 becomes 0. The mark rules differ only beyond
// these two: a stored 3 would become 2, which WhileNotOne marks and WhileZero does not.
void RunToggle(const Toggle& t) {
  const Single v = std::fabs(Sz(t.index) - 1);
  Sz(t.index) = v;
  switch (t.mark) {
    case MarkRule::WhileNotOne: Check(t.item, v != 1); break;
    case MarkRule::WhileZero: Check(t.item, v == 0); break;
    case MarkRule::WhileNotZero: Check(t.item, v != 0); break;
    case MarkRule::Unchanged: break;
  }
  Controls.Changed();
  if (t.redraw) RedrawWholePage();
}

// Walks the whole group so that the chosen item gains its mark and its siblings lose theirs in one
// pass. Choosing "sbyf", the third item, stores the third value, 1, in Sz(1136) and unmarks the
// other three. The caller passes only members of the group; a foreign name would store nothing and
// clear every mark.
void RunRadio(const Radio& r, const std::string& chosen) {
  // A bars-per-line item chosen is the rule of the automatic bar lines from
  // now on, whatever the score's metre.
  if (r.index == kBarsPerLineOption) BarLinesFollowMetre = false;
  auto value = r.values.begin();
  for (const char* item : r.items) {
    const bool own = chosen == item;
    if (own) {
      if (r.index < 0)
        MidiStepMode = static_cast<int32_t>(*value);
      else
        Sz(r.index) = *value;
    }
    Check(item, own);
    ++value;
  }
  Controls.Changed();
  if (r.redraw) RedrawWholePage();
}

// k must be 0..2, as it indexes the step table unchecked. The mark is worked out from the stored
// step: k = 1 stores 200, which gives on = 1, so only KSJS is marked.
void RunMarquee(int k) {
  Sz(kMarqueeStep) = kMarqueeSteps[k];
  const Single step = Sz(kMarqueeStep);
  const int on = step == 500 ? 0 : step == 200 ? 1 : 2;
  for (int i = 0; i < 3; ++i) Check(kMarqueeItems[i], i == on);
  Controls.Caption = MessageTexts(21);
  // The fetched tips: "停止" ends their marquee, "普通" and "快速" run it
  // (again) at their step.
  if (step == 0) {
    Sz(kMarqueeRequest) = 0;
  } else {
    // Only a nonzero step is copied, so MarqueeStep keeps the last running speed after a stop.
    // Before the tips are fetched, the request keeps its value.
    MarqueeStep = step;
    if (TipTextsFetched) Sz(kMarqueeRequest) = 1;
  }
  Controls.Changed();
}

// Red goes into the lowest byte, the reverse of the usual RRGGBB order: red 255, green 128, blue 0
// gives 0x000080FF.
uint32_t BgrFromColour(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
         static_cast<uint32_t>(c.blue()) << 16;
}

// The colour dialog of CmDialog1, starting from start; false when cancelled.
bool ChooseColour(uint32_t start, uint32_t& chosen) {
  QColorDialog dialog(ColorFromBgr(start));
  dialog.setObjectName("CmDialog1");
  RunModal(dialog);
  // Leaves before chosen is written, so the caller's variable keeps its value on a cancel.
  if (dialog.result() != QDialog::Accepted) return false;
  chosen = BgrFromColour(dialog.selectedColor());
  return true;
}

// 桌面背景 and 扩充线条: a cancelled dialog changes nothing.
void RunColourItem(bool background) {
  uint32_t colour = 0;
  const uint32_t start =
      static_cast<uint32_t>(background ? BackgroundColour : SeZiInstance().Value);
  if (!ChooseColour(start, colour)) return;
  if (background) {
    BackgroundColour = static_cast<int32_t>(colour);
  } else {
    SeZiInstance().Value = static_cast<int32_t>(colour);
    SeZiInstance().Typebz = 0;
  }
  Controls.Changed();
  Sz(kHoverStale) = 1;
  RedrawWholePage();
}

}  // namespace

// Clears marks only; the stored amount stays. A caller sets its own mark after this call, since
// one set before would be wiped here.
void Chancecrsc() {
  for (int i = 0; i <= 9; ++i) Check("crsc1(" + std::to_string(i) + ")", false);
  Check("yihh", false);
  Controls.Changed();
}

// Built once, on the first call, from the same tables that OptionItem_Click searches, so a new
// table row is listed without a change here. A name served outside the tables has to be added to
// the literal list by hand.
const std::vector<std::string>& OptionMenuItems() {
  static const std::vector<std::string> items = [] {
    std::vector<std::string> l;
    for (const Toggle& t : kToggles) l.push_back(t.item);
    for (const Radio& r : kRadios)
      for (const char* item : r.items) l.push_back(item);
    for (const char* item : kMarqueeItems) l.push_back(item);
    for (const char* item : {"YSSZ2", "KCXTYS", "crsc1", "yihh", "qztb", "BMSZ", "ftzw", "jtzw"}) l.push_back(item);
    return l;
  }();
  return items;
}

// The first match wins and returns, so a name may stand only once across the tables. The Run
// functions report their changes themselves; the branches after them share the Changed() at the
// end.
void OptionItem_Click(const std::string& item, int index) {
  for (const Toggle& t : kToggles)
    if (item == t.item) return RunToggle(t);
  for (const Radio& r : kRadios)
    for (const char* member : r.items)
      if (item == member) return RunRadio(r, item);
  for (int k = 0; k < 3; ++k)
    if (item == kMarqueeItems[k]) return RunMarquee(k);
  if (item == "YSSZ2" || item == "KCXTYS") return RunColourItem(item == "YSSZ2");
  if (item == "crsc1") {
    // An index of -1, or one above 9, leaves both the amount and the marks untouched.
    if (index < 0 || index > 9) return;
    // Members count from 0 and amounts from 1: crsc1(0) stores 1, crsc1(9) stores 10.
    Sz(kInsertDeleteAmount) = static_cast<Single>(index + 1);
    Chancecrsc();
    Check("crsc1(" + std::to_string(index) + ")", true);
  } else if (item == "yihh") {
    Sz(kInsertDeleteAmount) = static_cast<Single>(ColumnsPerRow - FirstColumn);
    Chancecrsc();
    Check("yihh", true);
  } else if (item == "BMSZ") {
    RunCommand("SeZiWindow.ShowModal");
  }
  // "强制同步" and the language items "繁体中文", "简体中文" do nothing.
  Controls.Changed();
}
