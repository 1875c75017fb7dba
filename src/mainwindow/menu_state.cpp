/*
 * Describes the main menu as a constant table, keeps its live state in Controls and runs commands
 * by name. MainMenuTree turns the table into a list once, and InitMenuState copies its flags into
 * Controls, from which the window shows them. A menu choice goes through RunMenuCommand, which may
 * refuse it during playback, to RunCommand, which hands it to the watch if one is set and
 * otherwise to the registered handler. The click routines at the end bring check marks, enabled
 * states and captions into line with the current settings, change the background picture or
 * restore the defaults. Code that changes menu state calls Controls.Changed() after its writes so
 * that the window notices.
 */
#include "mainwindow/menu_state.h"

#include "mainwindow/init_form.h"

#include <map>

#include <QCoreApplication>
#include <QFileInfo>

#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/main_window_texts.h"
#include "mainwindow/playback_commands.h"
#include "model/editor_modes.h"
#include "model/message_texts.h"
#include "model/option_defaults.h"
#include "mainwindow/window_background.h"
#include "mainwindow/window_controls.h"
#include "model/option_settings.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"
#include "platform/vb.h"


namespace {

// One menu item as designed. An empty parent marks a top-level menu; otherwise parent is the name
// of a row further up, so the tree can be built in a single pass. New rows should keep that order,
// and names must stay unique because state, captions and handlers are all looked up by them.
struct Row {
  const char* name;
  const char* parent;
  const char* caption;
  // Letters combine in one string: "hdc" on "scxz" makes it hidden, disabled and checked, while an
  // empty string means visible, enabled and unchecked.
  const char* flags;     // "h" hidden, "d" disabled, "c" designed checked
  const char* shortcut;
};

// The menu tree in menu order. Separators carry the caption "-"; those
// without a name of their own get one from their place ("-m1-1").
constexpr Row kRows[] = {
  // file menu
  {"m1", "", "开心创作", "", ""},
  {"opennew", "m1", "开始新曲", "", "Ctrl+N"},
  {"ZJQM", "m1", "最近曲目", "", ""},
  {"KSLQM(0)", "ZJQM", "空白", "", ""},
  {"KSLQM(1)", "ZJQM", "空白", "", ""},
  {"KSLQM(2)", "ZJQM", "空白", "", ""},
  {"KSLQM(3)", "ZJQM", "空白", "", ""},
  {"KSLQM(4)", "ZJQM", "空白", "", ""},
  {"m12", "m1", "调入旧曲", "", "Ctrl+O"},
  {"调五线谱", "m1", "调五线谱", "hd", "Ctrl+F11"},
  {"调入MIDI", "m1", "调入MIDI", "", ""},
  {"-m1-1", "m1", "-", "", ""},
  {"CXWJ", "m1", "另存为", "", ""},
  {"m14", "m1", "保存文件", "", "Ctrl+S"},
  {"zhmidi", "m1", "转换MIDI", "", ""},
  {"-m1-2", "m1", "-", "", ""},
  {"dysz", "m1", "页面设置", "", ""},
  {"dyyp", "m1", "打印预览与排版", "", "Ctrl+Q"},
  {"精密打印", "m1", "精密打印", "", "Ctrl+P"},
  {"wndy", "m1", "万能打印", "", ""},
  {"scEPS", "m1", "输出EPS", "", ""},
  {"-m1-3", "m1", "-", "", ""},
  {"xzxb", "m1", "下载新版", "h", ""},
  {"xzyq", "m1", "下载乐曲", "", ""},
  {"sczp", "m1", "上传作品", "", ""},
  {"wssj1", "m1", "网上升级", "", ""},
  {"-m1-4", "m1", "-", "", ""},
  {"m16", "m1", "退出系统", "", ""},
  // switch application (hidden)
  {"qhyy", "", "切换应用", "h", ""},
  // "舒心享受"
  {"m3", "", "舒心享受", "", ""},
  {"xingshang", "m3", "演奏电子琴", "", ""},
  {"m31", "m3", "快乐点歌台", "", ""},
  {"m32", "m3", "改变背景主题", "", ""},
  // "可心工具"
  {"M4", "", "可心工具", "", ""},
  {"zhwrtf", "M4", "转换为rtf", "h", ""},
  {"zlyp", "M4", "整理乐谱", "hd", ""},
  {"jccw", "M4", "检测错误", "", ""},
  {"kusjcu", "M4", "块删除", "", "Ctrl+G"},
  {"-M4-1", "M4", "-", "", ""},
  {"jpzysr", "M4", "简谱专用输入", "h", "Ctrl+Shift+F7"},
  {"undofh", "M4", "撤消输入", "d", "Ctrl+Z"},
  {"redofh", "M4", "恢复输入", "d", "Ctrl+A"},
  {"jxjx", "M4", "加小节线", "", ""},
  {"zdbqxz", "M4", "自动补齐休止符", "", ""},
  {"-M4-2", "M4", "-", "", ""},
  {"CCYF", "M4", "纯粹音符(不显示辅助虚线)", "", "Ctrl+Y"},
  {"ZDDD", "M4", "自动颠倒", "", "Ctrl+D"},
  {"KCXT", "M4", "扩充线条", "hd", "Ctrl+X"},
  {"CCBZ", "M4", "参考标尺", "hd", "Ctrl+B"},
  {"LXTS", "M4", "不显示控制符", "c", "Ctrl+T"},
  {"mhyp", "M4", "美化乐谱", "h", ""},
  {"-M4-3", "M4", "-", "", ""},
  {"zlyq", "M4", "整理乐曲(删除不配对的控制点等)", "hd", ""},
  {"TSGJ", "M4", "调试音符", "", ""},
  {"JWGYF", "TSGJ", "10加五个音符", "", "Ctrl+W"},
  {"JIANWGYF", "TSGJ", "10减五个音符", "", "Ctrl+E"},
  {"JJYZSD", "TSGJ", "加减演奏速度", "hd", ""},
  {"WYZSUWES", "JJYZSD", "演奏速度加二十", "d", "Ctrl+R"},
  {"YZSDJRS", "JJYZSD", "演奏速度减二十", "hd", "Ctrl+F"},
  // "随心设置"
  {"XXSZ", "", "随心设置", "", ""},
  {"DSBYY", "XXSZ", "单声部设置", "", ""},
  {"heroes2", "XXSZ", "-", "", ""},
  {"DSBECZ", "XXSZ", "二声部设置", "", ""},
  {"声部设置3", "XXSZ", "三声部设置", "", ""},
  {"DSBSCZ", "XXSZ", "四声部设置", "", ""},
  {"china", "XXSZ", "-", "", ""},
  {"声部设置5", "XXSZ", "五声部设置", "", ""},
  {"声部设置6", "XXSZ", "六声部设置", "", ""},
  {"声部设置7", "XXSZ", "七声部设置", "", ""},
  {"JXBCZ", "XXSZ", "八声部设置", "", ""},
  {"声部设置9", "XXSZ", "九声部设置", "", ""},
  {"声部设置10", "XXSZ", "十声部设置", "", ""},
  {"onn7v", "XXSZ", "-", "", ""},
  {"声部设置11", "XXSZ", "十一声部 设置", "", ""},
  {"声部设置12", "XXSZ", "十二声部 设置", "", ""},
  {"声部设置13", "XXSZ", "十三声部 设置", "", ""},
  {"声部设置14", "XXSZ", "十四声部 设置", "", ""},
  {"声部设置15", "XXSZ", "十五声部 设置", "", ""},
  {"slczld", "XXSZ", "十六声部 设置", "", ""},
  {"DXASDKJK", "XXSZ", "-", "", ""},
  {"BMSZ", "XXSZ", "页 面 设 置", "hd", ""},
  {"xzmdsrsb", "XXSZ", "选择MIDI输入设备", "", ""},
  {"xzMIDIsc", "XXSZ", "选择MIDI输出设备", "hd", ""},
  {"midisrfs", "XXSZ", "MIDI键盘输入方式", "", ""},
  {"qssr", "midisrfs", "缺省输入", "", ""},
  {"dbsr", "midisrfs", "单步输入(左手键盘右手鼠标)", "", ""},
  {"szysbj", "XXSZ", "设置音色标记", "", ""},
  {"SZZCZQ", "XXSZ", "设置作词作曲曲名", "", ""},
  {"wxpfg", "XXSZ", "五线谱风格", "", ""},
  {"fg1", "wxpfg", "风格一", "", ""},
  {"fg2", "wxpfg", "风格二", "", ""},
  // "顺心选项"
  {"xtxx", "", "顺心选项", "", ""},
  {"scxz", "xtxx", "保护模式", "hdc", ""},
  {"YSSZ", "xtxx", "颜色设置", "", ""},
  {"YSSZ2", "YSSZ", "桌面背景", "", ""},
  {"KCXTYS", "YSSZ", "扩充线条", "h", ""},
  {"LXYS", "xtxx", "连线颜色", "h", ""},
  {"BZS", "LXYS", "标准色", "c", ""},
  {"LJSE", "LXYS", "海蓝色", "", ""},
  {"YZZH", "xtxx", "音值组合", "", ""},
  {"ZRLX", "YZZH", "自然连线", "", ""},
  {"SPLX", "YZZH", "水平连线 ", "c", ""},
  {"ZDLX", "xtxx", "连线处理次数", "", ""},
  {"CLYC", "ZDLX", "处理一次", "c", ""},
  {"CLDC", "ZDLX", "处理多次", "", ""},
  {"YXFS", "xtxx", "运行方式", "", ""},
  {"YHSD", "YXFS", "优化速度", "c", ""},
  {"YHNC", "YXFS", "优化内存", "", ""},
  {"Phtj", "xtxx", "谱号添加", "h", ""},
  {"ZDTJ", "Phtj", "自动", "c", ""},
  {"SDTJ", "Phtj", "手动", "", ""},
  {"Crsc", "xtxx", "插入删除数量", "", ""},
  {"crsc1(0)", "Crsc", "1", "c", "Ctrl+I"},
  {"crsc1(1)", "Crsc", "2", "", ""},
  {"crsc1(2)", "Crsc", "3", "", ""},
  {"crsc1(3)", "Crsc", "4", "", ""},
  {"crsc1(4)", "Crsc", "5", "", "Ctrl+U"},
  {"crsc1(5)", "Crsc", "6", "", ""},
  {"crsc1(6)", "Crsc", "7", "", ""},
  {"crsc1(7)", "Crsc", "8", "", ""},
  {"crsc1(8)", "Crsc", "9", "", ""},
  {"crsc1(9)", "Crsc", "10", "", ""},
  {"yihh", "Crsc", "一行", "", "Ctrl+H"},
  {"QTXX", "xtxx", "其 它 选 项", "", ""},
  {"zytj", "QTXX", "重音调节", "", ""},
  {"YCTZ", "QTXX", "延长调整", "", ""},
  {"DZJH", "QTXX", "断音记号", "", ""},
  {"PTYFSJ", "QTXX", "音符时门", "", ""},
  {"DRAGON", "xtxx", "-", "", ""},
  {"sccr", "xtxx", "插入删除", "h", ""},
  {"fsezys", "sccr", "方式二作用在小节内", "", ""},
  {"fsezyw", "sccr", "方式二作用超过小节", "", ""},
  {"aqbh", "xtxx", "安全保护", "c", ""},
  {"xjxh", "xtxx", "小节序号风格", "", ""},
  {"zdpdxjsz", "xtxx", "自动判断小节时值", "c", ""},
  {"zdjclxlx", "xtxx", "自动检测连线类型", "c", ""},
  {"XJJG", "xtxx", "小节间隔", "", ""},
  {"bzdtj", "XJJG", "不自动添加", "", ""},
  {"ssyf", "XJJG", "一行三小节", "", ""},
  {"sbyf", "XJJG", "一行四小节", "", ""},
  {"yhwxj", "XJJG", "一行六小节", "", ""},
  {"xjtj", "xtxx", "小节添加", "hd", ""},
  {"zidon", "xjtj", "自动", "h", ""},
  {"soudo", "xjtj", "手动", "", ""},
  {"yfdj", "xtxx", "音符叠加(和弦)", "h", ""},
  {"zjqd", "yfdj", "直接取代", "", ""},
  {"zddj", "yfdj", "自动叠加", "", ""},
  {"xsztxjbh", "xtxx", "显示中途节拍变化", "c", ""},
  {"yxhdqy", "xtxx", "允许滑动取音", "hdc", ""},
  {"Xsys", "xtxx", "不显示音色", "c", ""},
  {"clgc", "xtxx", "处理歌词", "c", ""},
  {"qztb", "xtxx", "强制同步", "c", ""},
  {"GZFY", "xtxx", "跟踪发音", "c", ""},
  {"ymqh", "xtxx", "页面切换", "", ""},
  {"XSFM", "xtxx", "显示封面", "hc", ""},
  {"gdym", "xtxx", "翻动页面幅度", "", ""},
  {"ashyygd", "gdym", "按四行一页滚动", "c", ""},
  {"gjsbsjd", "gdym", "根据声部数决定", "", ""},
  {"HDJS", "xtxx", "活动介绍", "hd", ""},
  {"PTJS", "HDJS", "普通", "c", ""},
  {"KSJS", "HDJS", "快速", "", ""},
  {"TZJS", "HDJS", "停止", "", ""},
  {"HFZD", "xtxx", "恢复预定", "", ""},
  {"bbsm", "xtxx", "保存状态", "c", ""},
  // "耐心转换"
  {"nxzh", "", "耐心转换", "", ""},
  {"ytor", "nxzh", "转换到二个声部", "", ""},
  {"zhd3g", "nxzh", "转换到三个声部", "", ""},
  {"ytos", "nxzh", "转换到四个声部", "", ""},
  {"ycpgfs", "nxzh", "-", "", ""},
  {"zhd5g", "nxzh", "转换到五个声部", "", ""},
  {"zhd6g", "nxzh", "转换到六个声部", "", ""},
  {"zhd7g", "nxzh", "转换到七个声部", "", ""},
  {"ytob", "nxzh", "转换到八个声部", "", ""},
  {"zhd9g", "nxzh", "转换到九个声部", "", ""},
  {"zhd10g", "nxzh", "转换到十个声部", "", ""},
  {"uvntx3", "nxzh", "-", "", ""},
  {"zhd11g", "nxzh", "转换到十一个声部", "", ""},
  {"zhd12g", "nxzh", "转换到十二个声部", "", ""},
  {"zhd13g", "nxzh", "转换到十三个声部", "", ""},
  {"zhd14g", "nxzh", "转换到十四个声部", "", ""},
  {"zhd15g", "nxzh", "转换到十五个声部", "", ""},
  {"yto16", "nxzh", "转换到十六个声部", "", ""},
  // "热心帮助"
  {"AXBZ", "", "热心帮助", "", ""},
  {"ZQXTBZ", "AXBZ", "系统帮助纵览", "", ""},
  {"fwzyy", "AXBZ", "访问主页", "", ""},
  {"fwzy", "AXBZ", "备用主页", "h", ""},
  {"yyjlts", "AXBZ", "音乐创作聊天", "h", ""},
  {"yyjlt", "AXBZ", "音乐家社区", "h", ""},
  {"cxzlt", "AXBZ", "软件使用论坛", "h", ""},
  {"bbsm2", "AXBZ", "显示封面", "", ""},
  // "切换" (hidden)
  {"qxhr", "", "切换", "h", ""},
  {"wytq", "qxhr", "我要弹琴", "", ""},
  {"wxpzq", "qxhr", "五线谱作曲", "", ""},
  // "语言选择" (hidden)
  {"yyxz", "", "语言选择", "h", ""},
  {"ftzw", "yyxz", "繁体中文", "", ""},
  {"jtzw", "yyxz", "简体中文", "", ""},
  {"yw", "yyxz", "English", "", ""},
  // the score's context menu (hidden, disabled; popped up by the page)
  {"tccd", "", "弹出菜单", "hd", ""},
  {"yfsx", "tccd", "强制音符上下", "", ""},
  {"caoshang", "yfsx", "朝上", "", ""},
  {"caoxia", "yfsx", "朝下", "", ""},
  {"huxianshang", "tccd", "改变弧线的上下", "", ""},
  {"paihaofg", "tccd", "拍号风格", "", ""},
  {"wanquanfh", "paihaofg", "完全符号", "", ""},
  {"jianluefh", "paihaofg", "简略符号", "", ""},
  {"gaibianzuhesx", "tccd", "移动组合连线", "", ""},
  {"zuheshang", "gaibianzuhesx", "向上", "", ""},
  {"zuhexia", "gaibianzuhesx", "向下", "", ""},
  {"kuahang", "tccd", "音符跨行显示", "", ""},
  {"xiansis", "kuahang", "显示在上行", "", ""},
  {"xiansix", "kuahang", "显示在下行", "", ""},
  {"xiansiz", "kuahang", "显示在原行", "", ""},
};

// Scans up to the terminating zero, so the order of the letters is free and an empty string has no
// flag. For "hd" and 'd' it passes 'h' and returns true at the second letter; for 'c' it reaches
// the end and returns false.
bool HasFlag(const char* flags, char f) {
  for (const char* p = flags; *p; ++p)
    if (*p == f) return true;
  return false;
}

// The table is created on the first call, so handlers can be registered even while other files'
// globals are still being initialised. It is returned by reference: callers change the one shared
// table.
std::map<std::string, CommandHandler>& Handlers() {
  static std::map<std::string, CommandHandler> handlers;
  return handlers;
}

// Starts as an empty function, which tests false in RunCommand, so commands go to their handlers
// until a watch is set.
CommandWatch& Watch() {
  static CommandWatch watch;
  return watch;
}

// The sixteen voice-setup items by count, and the conversion items by target.
const char* const kVoiceItems[17] = {"",          "DSBYY",      "DSBECZ",     "声部设置3",  "DSBSCZ",
                                     "声部设置5", "声部设置6",  "声部设置7",  "JXBCZ",      "声部设置9",
                                     "声部设置10", "声部设置11", "声部设置12", "声部设置13", "声部设置14",
                                     "声部设置15", "slczld"};
// The index is the number of voices to convert to, as in "ytos" at 4. Slots 0 and 1 are fillers
// that keep index and number equal, since there is no conversion to a single voice; loops over
// this table start at 2.
const char* const kConversionItems[17] = {"",      "",       "ytor",   "zhd3g",  "ytos",   "zhd5g",
                                          "zhd6g", "zhd7g",  "ytob",   "zhd9g",  "zhd10g", "zhd11g",
                                          "zhd12g", "zhd13g", "zhd14g", "zhd15g", "yto16"};

// Does not call Controls.Changed(), so that a loop over many items is announced once by its
// caller.
void Check(const std::string& name, bool on) { Controls.MenuChecked[name] = on; }


// The window's picture from a file; false when it cannot be loaded.
bool LoadWindowPicture(const std::string& path) { return !path.empty() && SetWindowPicture(path); }

}  // namespace

// The range test guards the array access: 3 gives "声部设置3", while 0 or 17 gives an empty name.
std::string VoiceSetupItem(int n) { return n >= 1 && n <= 16 ? kVoiceItems[n] : ""; }

// Starts at 2, so 1 gives an empty name just as 17 does.
std::string ConversionItem(int n) { return n >= 2 && n <= 16 ? kConversionItems[n] : ""; }

OpenDialogRoutine ShowOpenDialog = [](const std::string&, const std::string&, std::string&) { return false; };

// The list is built on the first call and then shared, so the returned reference stays valid for
// the rest of the run. It holds the design only; the current state of an item has to be read from
// Controls.
const std::vector<MenuItemDesign>& MainMenuTree() {
  static const std::vector<MenuItemDesign> tree = [] {
    std::vector<MenuItemDesign> items;
    for (const Row& r : kRows) {
      MenuItemDesign item;
      item.Name = r.name;
      item.Parent = r.parent;
      item.DesignCaption = r.caption;
      item.Hidden = HasFlag(r.flags, 'h');
      item.Disabled = HasFlag(r.flags, 'd');
      item.Checked = HasFlag(r.flags, 'c');
      item.Shortcut = r.shortcut;
      items.push_back(item);
    }
    return items;
  }();
  return tree;
}

// Looks for a run-time caption first and for the design caption second; an unknown name gives an
// empty string.
std::string MenuCaption(const std::string& name) {
  // Uses find rather than the index operator, which would insert an empty caption for a missing
  // name and so hide the design caption from then on.
  auto it = MainWindowTexts.MenuCaptions.find(name);
  if (it != MainWindowTexts.MenuCaptions.end()) return it->second;
  for (const MenuItemDesign& item : MainMenuTree())
    if (item.Name == name) return item.DesignCaption;
  return {};
}

// Puts every item back to its designed state, so a later call would also discard check marks and
// enabled states set since. Captions and shortcuts are not part of it.
void InitMenuState() {
  for (const MenuItemDesign& item : MainMenuTree()) {
    // The design stores the exceptions, hence the negations. "undofh" with the flag "d" becomes
    // visible, not enabled and not checked.
    Controls.MenuVisible[item.Name] = !item.Hidden;
    Controls.MenuEnabled[item.Name] = !item.Disabled;
    Controls.MenuChecked[item.Name] = item.Checked;
  }
  Controls.Changed();
}

// Registers a handler or replaces the one already there; an empty handler removes the entry. Since
// nothing else adds entries, the table never holds an empty function, and RunCommand can call what
// it finds without a test of its own.
void SetCommandHandler(const std::string& name, CommandHandler handler) {
  if (handler)
    Handlers()[name] = std::move(handler);
  else
    Handlers().erase(name);
}

// Leaves the watch in place; that is removed separately by passing an empty function to
// SetCommandWatch.
void ClearCommandHandlers() { Handlers().clear(); }

bool HasCommandHandler(const std::string& name) { return Handlers().count(name) != 0; }

// While a watch is set it replaces the handlers rather than accompanying them: RunCommand reports
// to it and runs nothing.
void SetCommandWatch(CommandWatch watch) { Watch() = std::move(watch); }

// The result tells whether a handler is registered, not whether it ran: with a watch set, a known
// command returns true although its handler was not called.
bool RunCommand(const std::string& name, const std::string& arg, int index) {
  auto it = Handlers().find(name);
  // Worked out before the watch is asked, because the watch is told about unknown commands too and
  // needs to know the difference.
  const bool found = it != Handlers().end();
  if (Watch()) {
    Watch()(name, arg, index, found);
    return found;
  }
  // Must come before the entry is read, since the iterator is then the end of the map.
  if (!found) return false;
  // Copy: a handler may replace itself.
  CommandHandler handler = it->second;
  handler(arg, index);
  return true;
}

// The playback test comes first, so a refused command reaches neither the handler nor the watch. A
// name without a handler is ignored silently, as the result of RunCommand is dropped.
void RunMenuCommand(const std::string& name, int index) {
  if (RefusedWhilePlaying(name)) return;
  RunCommand(name, "", index);
}

// Skips the playback test of RunMenuCommand: opening a menu is allowed at a time when choosing one
// of its items may be refused.
void OpenMenu(const std::string& name) { RunCommand(name); }

// Removes the check mark from all sixteen voice items. The loop starts at 1 because slot 0 holds
// no item name.
void false设置() {
  for (int n = 1; n <= 16; ++n) Check(kVoiceItems[n], false);
  Controls.Changed();
}

// Shows the current voice count as the one checked item. All marks are cleared first because the
// count may have changed since the last time, which would otherwise leave two items checked.
void XXSZ_Click() {
  false设置();
  const Single count = Sz(kVoices);
  // Compares with each whole number instead of using the count as an index, so a value outside 1
  // to 16 or with a fraction checks nothing and cannot read past the table. A count of 4 checks
  // "DSBSCZ".
  for (int n = 1; n <= 16; ++n)
    if (count == static_cast<Single>(n)) Check(kVoiceItems[n], true);
  // All sixteen become available again, including the one that is checked.
  for (int n = 1; n <= 16; ++n) Controls.MenuEnabled[kVoiceItems[n]] = true;
  Controls.Changed();
}

// Leaves only conversions to more voices than the score has now.
void nxzh_Click() {
  // Enabling everything first undoes what an earlier call disabled for a score with more voices.
  for (int k = 2; k <= 16; ++k) Controls.MenuEnabled[kConversionItems[k]] = true;
  // Disables each target that is not above the current count. With 4 voices, targets 2, 3 and 4 go
  // (4 > 1, 4 > 2, 4 > 3) and 5 stays, as 4 > 4 is false. With 1 voice all stay enabled, with 16
  // none does.
  for (int k = 2; k <= 16; ++k)
    if (Sz(kVoices) > k - 1) Controls.MenuEnabled[kConversionItems[k]] = false;
  Controls.Changed();
}

// Rewrites the two captions that quote the current interval, so that the menu names the number in
// force instead of the designed 10.
void M4_Click() {
  // General number format: no leading blank.
  const std::string count = vb::Trim(vb::Str(Sz(kPlayMarkInterval)));
  // With an interval of 12 the caption becomes "12 加五个音符". It replaces the entry made by
  // SetMainWindowTexts, and MenuCaption returns it ahead of the design caption.
  MainWindowTexts.MenuCaptions["JWGYF"] = count + " 加五个音符";
  MainWindowTexts.MenuCaptions["JIANWGYF"] = count + " 减五个音符";
  // The captions live in MainWindowTexts, but it is the change of Controls that makes the window
  // copy them again.
  Controls.Changed();
}

void xtxx_Click() {}

// Lets the user pick a background picture. Cancelling is a command of its own here: it takes the
// present picture away instead of keeping it.
void m32_Click() {
  std::string path;
  const bool chosen = ShowOpenDialog(MessageTexts(40),
                                     "Graphic Files (*.BMP;*.Gif;*.JPG)|*.BMP;*.GIF;*.JPG|All Files(*.*)|*.*", path);
  if (!chosen) {
    // Cancel removes the background.
    SetWindowPicture("");
    // The remembered path goes together with the picture, so that the two agree.
    StrSz(kBackgroundPicture) = "";
    RedrawWholePage();
    Sz(kHoverStale) = 1;
    return;
  }
  // The old picture is dropped before the new one is tried, so a file that cannot be loaded leaves
  // the page without a background.
  SetWindowPicture("");
  Sz(kHoverStale) = 1;
  // A folder or a FIFO typed into the dialog is refused at once.
  if (QFileInfo::exists(QString::fromStdString(path)) && !IsPlainFile(path))
    MsgBox(std::string("无法调入图片：") + kNotAPlainFile + "\n" + path, kOkOnly + kExclamation);
  // Handles waiting events, such as repaints due after the dialog closed, before the load begins.
  // Other handlers may run inside this call, so settings read before it may have changed
  // afterwards.
  QCoreApplication::processEvents();
  // The path is remembered only once the picture has loaded; LoadWindowPicture also turns down an
  // empty path.
  if (LoadWindowPicture(path)) StrSz(kBackgroundPicture) = path;
  // Needed after a failed load as well, because the old picture is already gone and the page has
  // to be drawn without it.
  RedrawWholePage();
  // Set a second time because events and the redraw have run since the first, and the mark must
  // still stand when the routine ends.
  Sz(kHoverStale) = 1;
}

// Runs 预定1 and then Initform, and redraws last so that the page is drawn from the values both
// leave behind. It asks for no confirmation, and it does not itself call InitMenuState, so the
// designed menu flags are not reapplied at this point.
void HFZD_Click() {
  预定1();
  Initform();
  RedrawWholePage();
}

