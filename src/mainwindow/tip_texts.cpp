/*
 * Fills the tip table in two stages. LoadTipTexts writes the built-in strings and then calls
 * Form11_Load, which may request a text; the reply comes back through TipTextArrived, which splits
 * it into the same table and brings the menus up to date. TipTextsFetched links the stages: it is
 * cleared before a request and must be set before ShowMarqueeMenu has any effect.
 */
#include "mainwindow/tip_texts.h"

#include <initializer_list>
#include <optional>

#include "mainwindow/control_state.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_links.h"
#include "platform/text_fetch.h"

#include "model/score_grid.h"
#include "model/tip_texts.h"
#include "platform/vb.h"

namespace {

// The built-in tips, in the order the marquee shows them.
const char* const kBuiltInTips[33] = {
    "欢迎您使用本软件。当您有疑问的时候，按F1键可以获得最热心的对照帮助。您可以在系统的顺心选项菜单的活动介绍里选择停止中止此功能。感谢您的使用！有疑难请EMAIL我，我将在最短的时间内给您满意的答复。",
    "本系统的谱号与音符实行分区制，谱号在左边五个音符的位置以内，音符在其外，如果互相颠倒则可能产生一些错误，如升降号的作用域紊乱。",
    "点歌台的自定义金盘，每张最多储存500首乐曲。",
    "您可以用一张自己喜欢的图片作为窗口的背景，背景图片会随乐曲一起保存。",
    "乐谱的页数越多，占用的内存也越多；暂时用不到的空白页面可以删去，以节省内存。",
    "点歌台有一些隐藏的功能：在曲目列表上单击鼠标右键试试看。",
    "您可以把MIDI文件直接从文件夹拖到点歌台的曲目列表中。",
    "块复制一次最多可以复制32行。",
    "请在每个声部里只写一个旋律声部，多个旋律请分开写在不同的声部里，这样演奏和排版才会正确。",
    "安全保护打开时，系统会定时为您保存正在编辑的乐曲，即使意外退出也不会丢失。",
    "如果在顺心选项中取消了保存状态，本次运行中对选项所做的改变在退出时不会被保存。",
    "演奏和停止共用同一个按钮：演奏时再按一次就会停止。",
    "很大的乐曲文件调入和保存都需要多一点时间，请耐心等待。",
    "如果不想要窗口的背景图片，可以在背景主题里选择没有图片，就恢复成纯色背景了。",
    "删除符号时，请先选择删除工具，再用鼠标点击要删除的符号。",
    "在音符上方或下方加高低音点，可以把音符移高或移低一个八度。",
    "系统有两种复制功能：块复制复制选定的整段乐谱，行复制复制整行的内容。",
    "您可以只让一个声部发声：在声部设置中把其他声部的音量调为零就可以了。",
    "鼠标左键输入当前的符号，右键弹出编辑菜单。",
    "小节线和其他符号一样，可以用删除工具删去。",
    "如果选项被弄乱了，可以用恢复预定菜单把所有选项恢复成默认值。",
    "很多常用功能都有键盘快捷键，例如Ctrl+S保存，Ctrl+O调入，Ctrl+N开始新曲。",
    "熟练以后可以在选项中关闭参考提示，让屏幕更加整洁。",
    "用键盘输入音符时，数字键1到7就是简谱的七个音级。",
    "按住鼠标拖动可以选中一块乐谱，再进行复制、移动或删除。",
    "演奏时拖动速度滑块可以随时改变演奏的快慢。",
    "输入歌词时，每个字对准一个音符，用空格分隔。",
    "可以配合ＵＮＤＯ……ＲＥＤＯ功能使用半自动连线功能。假如那样标记了错误的音符的话。",
    "五线谱上下可以加扩充线条，用来写超出五线范围的音。",
    "要改变一个音符，不必先删除它：直接在原位置输入新的音符就可以取代它。",
    "三个音符一组的连音，可以用连线工具在三个音符上画出连线和数字。",
    "减少每页的行距或者选用紧凑页面，可以减少乐谱的总页数。",
    "感谢您使用Tonvale乐谱编辑软件，祝您创作愉快！",
};

}  // namespace

void LoadTipTexts() {
  // The array ends at index 32, so entries 33 to 40 are blanked rather than read from it.
  for (int k = 0; k <= 40; ++k) TipTexts(k) = k <= 32 ? kBuiltInTips[k] : "";
  Sz(kMarqueeTipLength) = static_cast<Single>(vb::Len(TipTexts(0)));
  // Has to follow the loop, which would blank entry 37 again.
  TipTexts(37) = TipTexts(27);
  Form11_Load();
}

int TipFetchTimeoutMs = 5000;
bool TipTextsFetched = false;

void Form11_Load() {
  // Until a text arrives the built-in tips stay and the marquee measures
  // the first one.
  TipTextsFetched = false;
  // Any step other than 200 counts as the PTJS speed in ShowMarqueeMenu, so 500 gives that mark.
  MarqueeStep = 500;
  SplitTipText(std::string());
  const std::string address = WebLinkAddress(kTipAddressLine);
  if (address.empty() || !FetchableAddress(address)) return;
  // The callback captures nothing, so it may run after this function and its locals are gone.
  FetchText(address, TipFetchTimeoutMs, kTipFetchMaxBytes, [](std::optional<std::string> text) {
    // A failure is as off line: nothing is shown.
    if (text) TipTextArrived(*text);
  });
}

void TipTextArrived(const std::string& bytes) {
  // An answer that is no text is as no answer.
  const std::optional<std::string> text = TipTextOfAnswer(bytes);
  if (!text) return;
  SplitTipText(*text);
  // Without a marquee request after the split, the flag stays false and the menus stay as they
  // were.
  if (Sz(kMarqueeRequest) != 1) return;
  TipTextsFetched = true;
  ShowMarqueeMenu();
  // The fetched entries 36..38 switch their menus on, as the built-in ones
  // did when the window loaded.
  ShowTipSwitchedMenus();
}

void ShowTipSwitchedMenus() {
  // Gathers the result of the three tests, so that even when all seven items appear Changed is
  // called once.
  bool shown = false;
  auto show = [&shown](std::initializer_list<const char*> items) {
    for (const char* item : items) Controls.MenuVisible[item] = true;
    shown = true;
  };
  if (TipSwitchesMenu(TipTexts(36))) show({"xzxb"});
  if (TipSwitchesMenu(TipTexts(37))) show({"fwzy", "yyjlt", "yyjlts", "cxzlt"});
  if (TipSwitchesMenu(TipTexts(38))) show({"xzyq", "sczp"});
  if (shown) Controls.Changed();
}

void ShowMarqueeMenu() {
  if (!TipTextsFetched) return;
  Controls.MenuVisible["HDJS"] = true;
  Controls.MenuEnabled["HDJS"] = true;
  // All three marks are cleared first, so exactly one is set below.
  for (const char* item : {"PTJS", "KSJS", "TZJS"}) Controls.MenuChecked[item] = false;
  // The request is tested before the step: with no request a step of 200 still marks TZJS, while
  // with request 1 it marks KSJS.
  Controls.MenuChecked[Sz(kMarqueeRequest) != 1 ? "TZJS" : MarqueeStep == 200 ? "KSJS" : "PTJS"] = true;
  Controls.Changed();
}
