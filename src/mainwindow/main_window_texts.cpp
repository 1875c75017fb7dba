/*
 * Fills the main window's run-time texts from constant tables of name and text pairs.
 * SetMainWindowTexts is the only way in: it writes the caption, status panels and command button
 * tooltips into Controls, and the rest into MainWindowTexts. The tables are walked in simple
 * loops, so a new text for an existing control needs only a new row. One Controls.Changed() at the
 * end announces the whole batch to the window. Controls without a row are not touched, and
 * MenuCaption falls back to the design caption for menu items that have none.
 */
#include "mainwindow/main_window_texts.h"

#include <iterator>

#include "mainwindow/control_state.h"

// Empty until SetMainWindowTexts has run. A caption asked for earlier therefore comes from the
// design rows in menu_state.cpp.
MainWindowTextTable MainWindowTexts;

namespace {

// Both members must be given in every row: a row with only a name would leave text null, and
// assigning a null pointer to a std::string is undefined.
struct TextEntry {
  // Used as a map key or button key byte for byte, so case, brackets and Chinese characters must
  // match the control's name exactly: "M4" and "m4" would be two different controls.
  const char* name;
  // Copied as it stands, including trailing blanks such as the one after "调出文件". In the menu table
  // the text "-" belongs to a separator, not to a readable caption.
  const char* text;
};

// Cursor toolbar Toolbar2, by key.
constexpr TextEntry kCursorToolTips[] = {
  {"暂停", "暂停"},
  {"回头", "光标前移"},
  {"向后", "光标后移"},
  {"大回头", "重新开始"},
  {"大向后", "移动到最后"},
  {"上一行", "上一行"},
  {"下一行", "下一行"},
  {"打开节拍器", "打开节拍器"},
  {"停止节拍器", "停止节拍器"},
  {"输入音符间距方式", "输入音符间距方式"},
};

// Command toolbar Toolbar1, by key, member by member in the order they are
// set. The buttons not listed (a75, a85, the digits a30..a36, a79, a80, a86,
// the palette buttons a101..a340 and the buttons of Toolbar1(30) and
// Toolbar1(31)) keep their design tooltips.
// Toolbar1(0): file, playback, octave and articulation buttons.
constexpr TextEntry kToolTips0[] = {
  {"a1", "保存文件"},
  {"a2", "调出文件 "},
  {"a20", "电脑键盘输入"},
  {"a84", "MIDI键盘输入"},
  {"a3", "试听乐曲"},
  {"a4", "跟踪试听开关"},
  {"a5", "暂停演奏"},
  {"a6", "回头运行"},
  {"a18", "删除连线"},
  {"a19", "删除块(请先用复制方式选择好块)"},
  {"a24", "检测时值错误,修改后请重新检查。"},
  {"a55", "升高三个八度"},
  {"a8", "升高二个八度"},
  {"a7", "升高一个八度"},
  {"a9", "降低一个八度"},
  {"a10", "降低二个八度"},
  {"a56", "降低三个八度"},
  {"a14", "延长记号"},
  {"a15", "附点音符"},
  {"a16", "重音记号"},
  {"a17", "断音记号"},
  {"a38", "持续音"},
  {"a73", "渐强渐弱"},
  {"a74", "跳房子"},
  {"a76", "文本输入"},
  {"a77", "倚音"},
  {"a43", "增加后面八度"},
  {"a44", "降低后面八度"},
};

// Toolbar1(2): paste, delete, undo, line tools, repeats, accidentals, palette sets.
constexpr TextEntry kToolTips2[] = {
  {"a49", "粘贴方式1-PASTE-粘贴在所有声部"},
  {"a50", "粘贴方式2-PASTE-粘贴在单一声部"},
  {"a51", "删除作用在所有声部(快捷键>)"},
  {"a52", "删除作用在小节内"},
  {"a60", "删除作用在小节外"},
  {"a53", "UNDO-撤消"},
  {"a54", "REDO-恢复"},
  {"a57", "插入方式"},
  {"a58", "行属性设置"},
  {"a59", "输入歌词"},
  {"a23", "三个减时线"},
  {"a22", "两个减时线"},
  {"a21", "一个减时线"},
  {"a82", "一个增时线"},
  {"a67", "两个增时线"},
  {"a68", "三个增时线"},
  {"a61", "反复记号头"},
  {"a62", "反复记号尾"},
  {"a63", "中途反复记号D.S"},
  {"a64", "FINE记号"},
  {"a65", "从头反复记号D.C"},
  {"a66", "$记号"},
  {"a81", "终止线"},
  {"a72", "4/4节奏"},
  {"a69", "重什记号"},
  {"a70", "重降记号"},
  {"a71", "原位记号"},
  {"a96", "戏曲和打击乐以及民乐公用"},
  {"a97", "拉奏类(二胡、京胡等)"},
  {"a98", "弹拨类(笙、琵琶等)"},
  {"a99", "吹奏类(笛子、箫)"},
  {"a100", "常用符号"},
};

// Toolbar1(1): copy, insert, bar lines, arcs, rests, grouping.
constexpr TextEntry kToolTips1[] = {
  {"a25", "复制方式1-COPY-复制所有声部"},
  {"a26", "复制方式2-COPY-复制单一声部"},
  {"a27", "插入作用在所有声部(快捷键<)"},
  {"a28", "插入作用在小节内"},
  {"a40", "插入作用在小节外"},
  {"a78", "双纵线"},
  {"a13", "小节线"},
  {"a12", "连音"},
  {"a11", "圆滑线"},
  {"a39", "延音线"},
  {"a37", "休止符"},
  {"a87", "打击乐符号"},
  {"a41", "重复小节"},
  {"a83", "自动组合开关"},
  {"a42", "调性选择"},
  {"a29", "空白记号-可删除一个音符以及小节线"},
  {"a48", "3/4节奏"},
  {"a45", "升半音"},
  {"a46", "降半音"},
  {"a47", "手动组合音群"},
};

// Menu captions by control name, top-level menu by top-level menu in the
// order of the menu tree.
constexpr TextEntry kMenuCaptions[] = {
  // file menu "开心创作"
  {"m1", "开心创作"},
  {"opennew", "开始新曲"},
  {"ZJQM", "最近曲目"},
  {"KSLQM(0)", "空白"},
  {"KSLQM(1)", "空白"},
  {"KSLQM(2)", "空白"},
  {"KSLQM(3)", "空白"},
  {"KSLQM(4)", "空白"},
  {"m12", "调入旧曲"},
  {"调五线谱", "调五线谱"},
  {"调入MIDI", "调入MIDI"},
  {"CXWJ", "另存为"},
  {"m14", "保存文件"},
  {"zhmidi", "转换MIDI"},
  {"dysz", "页面设置"},
  {"dyyp", "打印预览与排版"},
  {"精密打印", "精密打印"},
  {"wndy", "万能打印"},
  {"scEPS", "输出EPS"},
  {"xzxb", "下载新版"},
  {"xzyq", "下载乐曲"},
  {"sczp", "上传作品"},
  {"wssj1", "网上升级"},
  {"m16", "退出系统"},
  // "切换应用"
  {"qhyy", "切换应用"},
  // "舒心享受"
  {"m3", "舒心享受"},
  {"xingshang", "演奏电子琴"},
  {"m31", "快乐点歌台"},
  {"m32", "改变背景主题"},
  // "可心工具"
  {"M4", "可心工具"},
  {"zhwrtf", "转换为rtf"},
  {"zlyp", "整理乐谱"},
  {"jccw", "检测错误"},
  {"kusjcu", "块删除"},
  {"jpzysr", "简谱专用输入"},
  {"undofh", "撤消输入"},
  {"redofh", "恢复输入"},
  {"jxjx", "加小节线"},
  {"CCYF", "纯粹音符(不显示辅助虚线)"},
  {"ZDDD", "自动颠倒"},
  {"KCXT", "扩充线条"},
  {"CCBZ", "参考标尺"},
  {"LXTS", "不显示控制符"},
  {"mhyp", "美化乐谱"},
  {"TSGJ", "调试音符"},
  {"JWGYF", "10加五个音符"},
  {"JIANWGYF", "10减五个音符"},
  {"JJYZSD", "加减演奏速度"},
  {"WYZSUWES", "演奏速度加二十"},
  {"YZSDJRS", "演奏速度减二十"},
  // "随心设置"
  {"XXSZ", "随心设置"},
  {"DSBYY", "单声部设置"},
  {"heroes2", "-"},
  {"DSBECZ", "二声部设置"},
  {"声部设置3", "三声部设置"},
  {"DSBSCZ", "四声部设置"},
  {"china", "-"},
  {"声部设置5", "五声部设置"},
  {"声部设置6", "六声部设置"},
  {"声部设置7", "七声部设置"},
  {"JXBCZ", "八声部设置"},
  {"声部设置9", "九声部设置"},
  {"声部设置10", "十声部设置"},
  {"声部设置11", "十一声部 设置"},
  {"声部设置12", "十二声部 设置"},
  {"声部设置13", "十三声部 设置"},
  {"声部设置14", "十四声部 设置"},
  {"声部设置15", "十五声部 设置"},
  {"slczld", "十六声部 设置"},
  {"BMSZ", "页 面 设 置"},
  {"xzmdsrsb", "选择MIDI输入设备"},
  {"szysbj", "设置音色标记"},
  {"SZZCZQ", "设置作词作曲曲名"},
  // "顺心选项"
  {"xtxx", "顺心选项"},
  {"scxz", "保护模式"},
  {"YSSZ", "颜色设置"},
  {"YSSZ2", "桌面背景"},
  {"KCXTYS", "扩充线条"},
  {"LXYS", "连线颜色"},
  {"BZS", "标准色"},
  {"LJSE", "海蓝色"},
  {"YZZH", "音值组合"},
  {"ZRLX", "自然连线"},
  {"SPLX", "水平连线 "},
  {"ZDLX", "连线处理次数"},
  {"CLYC", "处理一次"},
  {"CLDC", "处理多次"},
  {"YXFS", "运行方式"},
  {"YHSD", "优化速度"},
  {"YHNC", "优化内存"},
  {"Phtj", "谱号添加"},
  {"ZDTJ", "自动"},
  {"SDTJ", "手动"},
  {"Crsc", "插入删除数量"},
  {"yihh", "一行"},
  {"QTXX", "其 它 选 项"},
  {"zytj", "重音调节"},
  {"YCTZ", "延长调整"},
  {"DZJH", "断音记号"},
  {"PTYFSJ", "音符时门"},
  {"sccr", "插入删除"},
  {"fsezys", "方式二作用在小节内"},
  {"fsezyw", "方式二作用超过小节"},
  {"aqbh", "安全保护"},
  {"xjxh", "小节序号风格"},
  {"zdpdxjsz", "自动判断小节时值"},
  {"zdjclxlx", "自动检测连线类型"},
  {"XJJG", "小节间隔"},
  {"bzdtj", "不自动添加"},
  {"ssyf", "一行三小节"},
  {"sbyf", "一行四小节"},
  {"yhwxj", "一行六小节"},
  {"xjtj", "小节添加"},
  {"zidon", "自动"},
  {"soudo", "手动"},
  {"yfdj", "音符叠加(和弦)"},
  {"zjqd", "直接取代"},
  {"zddj", "自动叠加"},
  {"xsztxjbh", "显示中途节拍变化"},
  {"yxhdqy", "允许滑动取音"},
  {"Xsys", "不显示音色"},
  {"clgc", "处理歌词"},
  {"GZFY", "跟踪发音"},
  {"ymqh", "页面切换"},
  {"XSFM", "显示封面"},
  {"gdym", "翻动页面幅度"},
  {"ashyygd", "按四行一页滚动"},
  {"gjsbsjd", "根据声部数决定"},
  {"HDJS", "活动介绍"},
  {"PTJS", "普通"},
  {"KSJS", "快速"},
  {"TZJS", "停止"},
  {"HFZD", "恢复预定"},
  {"bbsm", "保存状态"},
  // "耐心转换"
  {"nxzh", "耐心转换"},
  {"ytor", "转换到二个声部"},
  {"zhd3g", "转换到三个声部"},
  {"ytos", "转换到四个声部"},
  {"ycpgfs", "-"},
  {"zhd5g", "转换到五个声部"},
  {"zhd6g", "转换到六个声部"},
  {"zhd7g", "转换到七个声部"},
  {"ytob", "转换到八个声部"},
  {"zhd9g", "转换到九个声部"},
  {"zhd10g", "转换到十个声部"},
  {"uvntx3", "-"},
  {"zhd11g", "转换到十一个声部"},
  {"zhd12g", "转换到十二个声部"},
  {"zhd13g", "转换到十三个声部"},
  {"zhd14g", "转换到十四个声部"},
  {"zhd15g", "转换到十五个声部"},
  {"yto16", "转换到十六个声部"},
  // "热心帮助"
  {"AXBZ", "热心帮助"},
  {"ZQXTBZ", "系统帮助纵览"},
  {"fwzyy", "访问主页"},
  {"fwzy", "备用主页"},
  {"yyjlts", "音乐创作聊天"},
  {"yyjlt", "音乐家社区"},
  {"cxzlt", "软件使用论坛"},
  {"bbsm2", "显示封面"},
  // "切换"
  {"qxhr", "切换"},
  {"wytq", "我要弹琴"},
  {"wxpzq", "五线谱作曲"},
};

// Takes a half-open pointer range because the tables differ in length and one function can then
// serve them all. An empty range writes nothing. It does not announce the change; the caller does
// that after the last table.
void SetToolTips(const TextEntry* first, const TextEntry* last) {
  for (const TextEntry* e = first; e != last; ++e) Controls.Button(e->name).ToolTip = e->text;
}

}  // namespace

// Each write is a plain assignment, so running it twice gives the same result. A later run would
// also overwrite captions changed since, such as the "JWGYF" caption that M4_Click builds from the
// current interval: it would read "10加五个音符" again.
void SetMainWindowTexts() {
  Controls.Caption = "Tonvale";

  // Panels count from 1. Panel 1 starts with a welcome message, 2 to 4 with the name of what they
  // stand for (tempo, rhythm, number of voices), 5 and 6 with a page number and a page total.
  Controls.StatusPanels[1] = "系统信息：欢迎使用。";
  Controls.StatusPanels[2] = "乐曲速度";
  Controls.StatusPanels[3] = "乐曲节奏";
  Controls.StatusPanels[4] = "声部数目";
  Controls.StatusPanels[5] = "第 1   页";
  // Only the two page panels get a tooltip, "which page" and "total pages"; entries 1 to 4 keep
  // their empty strings.
  MainWindowTexts.PanelToolTips(5) = "第几页";
  Controls.StatusPanels[6] = "共 16  页";
  MainWindowTexts.PanelToolTips(6) = "总页数";

  // These captions count from 1 while a QTabBar counts its tabs from 0, so code that copies them
  // across has to shift the index by one.
  MainWindowTexts.TabCaptions(1) = "打印乐曲";
  MainWindowTexts.TabCaptions(2) = "屏幕设置";
  MainWindowTexts.TabCaptions(3) = "排版效果";

  // The key is the button's own word and often differs from the tooltip: "大回头" gets "重新开始".
  // Changing a key to match its text would cut the button off from its tooltip.
  for (const TextEntry& e : kCursorToolTips) MainWindowTexts.CursorToolTips[e.name] = e.text;

  // No key stands in more than one of the three tables, so their order does not affect the result.
  // A key added to two of them would end up with the text of the table applied last, kToolTips1.
  SetToolTips(std::begin(kToolTips0), std::end(kToolTips0));
  SetToolTips(std::begin(kToolTips2), std::end(kToolTips2));
  SetToolTips(std::begin(kToolTips1), std::end(kToolTips1));

  // Goes into the map that MenuCaption searches first, so these texts win over the captions in the
  // menu tree. Items missing here, such as "zdbqxz" or "crsc1(0)", keep their design caption.
  for (const TextEntry& e : kMenuCaptions) MainWindowTexts.MenuCaptions[e.name] = e.text;

  // Comes after the last write so that a refresh sees the complete set. It also covers
  // MainWindowTexts, which has no change signal of its own.
  Controls.Changed();
}
