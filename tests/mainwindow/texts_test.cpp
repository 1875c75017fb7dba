/*
 * Pins down the texts that SetMainWindowTexts writes into Controls and MainWindowTexts, and those
 * that SetMessageTexts writes into MessageTexts and AppTitle. The main window tests begin with
 * FreshMainWindow, because they share these globals and also count entries. Exact blanks, carriage
 * returns and table sizes are part of what is checked. The last section opens the program's real
 * message box to see how the prompts with several lines appear on screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <sstream>
#include <string>
#include <vector>

#include "mainwindow/control_state.h"
#include "mainwindow/main_window_texts.h"
#include "model/message_texts.h"
#include "scripted_prompter.h"

namespace {

// A main window as it comes from its design, before its texts are set.
void FreshMainWindow() {
  // Assigning whole new values empties the maps too, so entries left by an earlier test cannot
  // distort the size and count checks.
  Controls = MainControlState{};
  MainWindowTexts = MainWindowTextTable{};
}

// Splits at carriage returns and keeps empty parts. getline gives no final empty piece after a
// closing separator, so it is added by hand: "a\rb\r" gives "a", "b" and "". An empty string gives
// no parts at all.
std::vector<std::string> SplitAtCR(const std::string& s) {
  std::vector<std::string> parts;
  std::string piece;
  std::istringstream in(s);
  while (std::getline(in, piece, '\r')) parts.push_back(piece);
  if (!s.empty() && s.back() == '\r') parts.push_back("");
  return parts;
}

// A control name with the text expected for it, used for tooltips and captions alike.
struct Entry {
  const char* name;
  const char* text;
};

// ---- main window texts ----

TEST(MainWindowTexts, CaptionPanelsAndTabs) {
  FreshMainWindow();
  SetMainWindowTexts();
  EXPECT_EQ(Controls.Caption, "Tonvale");
  EXPECT_EQ(Controls.StatusPanels[1], "系统信息：欢迎使用。");
  EXPECT_EQ(Controls.StatusPanels[2], "乐曲速度");
  EXPECT_EQ(Controls.StatusPanels[4], "声部数目");
  EXPECT_EQ(Controls.StatusPanels[5], "第 1   页");
  EXPECT_EQ(Controls.StatusPanels[6], "共 16  页");
  EXPECT_EQ(Controls.StatusPanels[0], "");  // panels are numbered from 1
  EXPECT_EQ(Controls.StatusPanels[7], "");
  // Panels 1 to 4 have no tooltip although several of them show a text; only 5 and 6 are given
  // one.
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(MainWindowTexts.PanelToolTips(p), "") << p;
  EXPECT_EQ(MainWindowTexts.PanelToolTips(5), "第几页");
  EXPECT_EQ(MainWindowTexts.PanelToolTips(6), "总页数");
  EXPECT_EQ(MainWindowTexts.TabCaptions(1), "打印乐曲");
  EXPECT_EQ(MainWindowTexts.TabCaptions(2), "屏幕设置");
  EXPECT_EQ(MainWindowTexts.TabCaptions(3), "排版效果");
  EXPECT_GT(Controls.Revision, 0);  // the window is told to mirror the new texts
}

TEST(MainWindowTexts, CursorToolbarTooltips) {
  FreshMainWindow();
  SetMainWindowTexts();
  // The size covers the whole table, while the cases below look up six of its ten entries by name.
  EXPECT_EQ(MainWindowTexts.CursorToolTips.size(), 10u);
  const Entry cases[] = {
      {"暂停", "暂停"},       {"回头", "光标前移"},           {"向后", "光标后移"},
      {"大回头", "重新开始"}, {"大向后", "移动到最后"},
      {"输入音符间距方式", "输入音符间距方式"},
  };
  for (const Entry& c : cases) EXPECT_EQ(MainWindowTexts.CursorToolTips.at(c.name), c.text) << c.name;
  // The cursor toolbar's keys never reach the command toolbar's table.
  EXPECT_EQ(Controls.Buttons.count("暂停"), 0u);
}

TEST(MainWindowTexts, CommandToolbarTooltipsAtTheirKeys) {
  FreshMainWindow();
  SetMainWindowTexts();
  const Entry cases[] = {
      // first and last of each toolbar member
      {"a1", "保存文件"},
      {"a44", "降低后面八度"},
      {"a49", "粘贴方式1-PASTE-粘贴在所有声部"},
      {"a100", "常用符号"},
      {"a25", "复制方式1-COPY-复制所有声部"},
      {"a47", "手动组合音群"},
      // in between
      {"a7", "升高一个八度"},
      {"a19", "删除块(请先用复制方式选择好块)"},
      {"a24", "检测时值错误,修改后请重新检查。"},
      {"a51", "删除作用在所有声部(快捷键>)"},
      {"a53", "UNDO-撤消"},
      {"a66", "$记号"},
      {"a27", "插入作用在所有声部(快捷键<)"},
      {"a29", "空白记号-可删除一个音符以及小节线"},
      // a trailing blank is part of the text
      {"a2", "调出文件 "},
      // the palette-set buttons, written with the enumeration comma
      {"a96", "戏曲和打击乐以及民乐公用"},
      {"a97", "拉奏类(二胡、京胡等)"},
      {"a98", "弹拨类(笙、琵琶等)"},
      {"a99", "吹奏类(笛子、箫)"},
      // the same words as the caption of the menu item DZJH
      {"a17", "断音记号"},
  };
  for (const Entry& c : cases) EXPECT_EQ(Controls.Button(c.name).ToolTip, c.text) << c.name;

  // Counts every button with a tooltip, including those not listed above, so a text lost or
  // written to an additional key changes the total of 80.
  int withTip = 0;
  for (const auto& [key, b] : Controls.Buttons) withTip += !b.ToolTip.empty();
  EXPECT_EQ(withTip, 80);
}

TEST(MainWindowTexts, UnnamedButtonsKeepTheirDesignTooltips) {
  FreshMainWindow();
  const char* unnamed[] = {"a75", "a85", "a30", "a36", "a79", "a86", "a80", "a101", "a340"};
  // A made-up text for each key tells keeping a tooltip apart from clearing or replacing it, which
  // an empty tooltip could not do.
  for (const char* k : unnamed) Controls.Button(k).ToolTip = std::string("design ") + k;
  SetMainWindowTexts();
  for (const char* k : unnamed) EXPECT_EQ(Controls.Button(k).ToolTip, std::string("design ") + k);
  // No entry is made for a button the routine does not name.
  EXPECT_EQ(Controls.Buttons.count("a31"), 0u);
}

TEST(MainWindowTexts, OnlyTextsAreWritten) {
  FreshMainWindow();
  // A reference to the live entry, so the checks after the call see what the routine did to this
  // button. Every other field is set to a recognisable value, and only the tooltip may differ
  // afterwards.
  auto& a7 = Controls.Button("a7");
  a7.Enabled = false;
  a7.Pressed = true;
  a7.Visible = false;
  a7.Picture = 42;
  Controls.MenuVisible["qhyy"] = false;
  Controls.MenuChecked["scxz"] = true;
  Controls.MenuEnabled["m14"] = false;
  SetMainWindowTexts();
  EXPECT_EQ(a7.ToolTip, "升高一个八度");
  EXPECT_FALSE(a7.Enabled);
  EXPECT_TRUE(a7.Pressed);
  EXPECT_FALSE(a7.Visible);
  EXPECT_EQ(a7.Picture, 42);
  // Read with at() because operator[] would insert a missing key and spoil the size checks below.
  // Each map holds exactly the one entry made here, so a size of 1 shows that the routine added no
  // menu state of its own.
  EXPECT_FALSE(Controls.MenuVisible.at("qhyy"));
  EXPECT_TRUE(Controls.MenuChecked.at("scxz"));
  EXPECT_FALSE(Controls.MenuEnabled.at("m14"));
  EXPECT_EQ(Controls.MenuVisible.size(), 1u);
  EXPECT_EQ(Controls.MenuChecked.size(), 1u);
  EXPECT_EQ(Controls.MenuEnabled.size(), 1u);
}

TEST(MainWindowTexts, MenuCaptionsAtTheirControlNames) {
  FreshMainWindow();
  SetMainWindowTexts();
  // The total guards the captions that are not among the samples below. Several samples have
  // blanks inside or at the end, and these must match exactly.
  EXPECT_EQ(MainWindowTexts.MenuCaptions.size(), 163u);
  const Entry cases[] = {
      // first and last, and the first item of each top-level menu
      {"m1", "开心创作"},
      {"wxpzq", "五线谱作曲"},
      {"opennew", "开始新曲"},
      {"m16", "退出系统"},
      {"qhyy", "切换应用"},
      {"m3", "舒心享受"},
      {"M4", "可心工具"},
      {"XXSZ", "随心设置"},
      {"xtxx", "顺心选项"},
      {"nxzh", "耐心转换"},
      {"AXBZ", "热心帮助"},
      {"qxhr", "切换"},
      // Chinese control names
      {"调五线谱", "调五线谱"},
      {"调入MIDI", "调入MIDI"},
      {"精密打印", "精密打印"},
      {"声部设置3", "三声部设置"},
      {"声部设置15", "十五声部 设置"},
      // the four named separators
      {"heroes2", "-"},
      {"china", "-"},
      {"ycpgfs", "-"},
      {"uvntx3", "-"},
      // irregular blanks stay as they are
      {"SPLX", "水平连线 "},
      {"BMSZ", "页 面 设 置"},
      {"QTXX", "其 它 选 项"},
      {"slczld", "十六声部 设置"},
      // hidden items still get their captions
      {"xzxb", "下载新版"},
      {"zhwrtf", "转换为rtf"},
      {"HDJS", "活动介绍"},
      // the seven captions that replace different design captions
      {"SZZCZQ", "设置作词作曲曲名"},
      {"YZZH", "音值组合"},
      {"ssyf", "一行三小节"},
      {"sbyf", "一行四小节"},
      {"yhwxj", "一行六小节"},
      {"ashyygd", "按四行一页滚动"},
      {"gjsbsjd", "根据声部数决定"},
      // the same caption on two items
      {"KCXT", "扩充线条"},
      {"KCXTYS", "扩充线条"},
      {"XSFM", "显示封面"},
      {"bbsm2", "显示封面"},
      {"ZDTJ", "自动"},
      {"zidon", "自动"},
      {"SDTJ", "手动"},
      {"soudo", "手动"},
      {"DZJH", "断音记号"},
      {"yto16", "转换到十六个声部"},
      {"bbsm", "保存状态"},
  };
  for (const Entry& c : cases) EXPECT_EQ(MainWindowTexts.MenuCaptions.at(c.name), c.text) << c.name;
}

TEST(MainWindowTexts, RecentFileItemsReadBlankUntilAListIsApplied) {
  FreshMainWindow();
  SetMainWindowTexts();
  for (int i = 0; i <= 4; ++i)
    EXPECT_EQ(MainWindowTexts.MenuCaptions.at("KSLQM(" + std::to_string(i) + ")"), "空白") << i;
  // The recent file items are numbered 0 to 4, so an entry for 5 would mean the loop that fills
  // them ran one too far.
  EXPECT_EQ(MainWindowTexts.MenuCaptions.count("KSLQM(5)"), 0u);
}

TEST(MainWindowTexts, ItemsKeepingTheirDesignCaptionsAreNotNamed) {
  FreshMainWindow();
  SetMainWindowTexts();
  // count() looks a name up without creating it. An entry for one of these items, even an empty
  // one, would mean the routine had taken over its designed caption.
  const char* designOnly[] = {"sctp", "zdbqxz", "zlyq", "xzMIDIsc", "midisrfs", "qssr", "dbsr", "wxpfg",
                              "fg1",  "fg2",    "crsc1(0)", "crsc1(9)", "qztb", "yyxz", "ftzw", "jtzw",
                              "yw",   "tccd"};
  for (const char* name : designOnly) EXPECT_EQ(MainWindowTexts.MenuCaptions.count(name), 0u) << name;
}

TEST(MainWindowTexts, ReloadingTheWindowSetsTheSameTextsAgain) {
  FreshMainWindow();
  SetMainWindowTexts();
  // Later code rewrites some texts: recent files, status panels, the marquee.
  MainWindowTexts.MenuCaptions["KSLQM(0)"] = "/home/user/a.mus";
  Controls.StatusPanels[2] = "速度:120";
  Controls.Caption = "scrolling tip";
  // The second call has to overwrite what was changed in between. It writes to the same keys, so
  // the table still has 163 entries and does not grow with each reload.
  SetMainWindowTexts();
  EXPECT_EQ(MainWindowTexts.MenuCaptions.at("KSLQM(0)"), "空白");
  EXPECT_EQ(Controls.StatusPanels[2], "乐曲速度");
  EXPECT_EQ(Controls.Caption, "Tonvale");
  EXPECT_EQ(MainWindowTexts.MenuCaptions.size(), 163u);
}

// ---- message texts ----

TEST(MessageTexts, ApplicationTitle) {
  // Emptied first so that the title must come from the call and not from an earlier test.
  AppTitle.clear();
  SetMessageTexts();
  EXPECT_EQ(AppTitle, "Tonvale");
}

TEST(MessageTexts, EveryEntryWithATextIsFilledAndTheLastIsEmpty) {
  // Fills the table with a leftover text, so an empty entry 46 shows that the routine clears it
  // and does not merely skip it.
  MessageTexts.Fill("stale");
  SetMessageTexts();
  for (int i = 1; i <= 45; ++i) EXPECT_FALSE(MessageTexts(i).empty()) << i;
  EXPECT_EQ(MessageTexts(46), "");  // the default title of an untitled score
  // Numbers run from 1 to 46, and both neighbours of that range must throw instead of reading a
  // foreign entry.
  EXPECT_THROW(MessageTexts(0), std::out_of_range);
  EXPECT_THROW(MessageTexts(47), std::out_of_range);
}

TEST(MessageTexts, EntriesAtTheirNumbers) {
  SetMessageTexts();
  struct Case {
    int no;
    const char* text;
  };
  // Entries 14, 27 and 31 have tests of their own below. Entry 8 is written as two adjacent
  // literals, which the compiler joins into one text without a break.
  const Case cases[] = {
      {1, "即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!"},
      {4, "附点音符需要放在音符的后面一格,您这样的输入可能导致演奏不正常"},
      {7, "现在不能关闭程序"},
      {8, "请在打印预览中使用万能打印功能，万能打印适合于有背景图的打印，也适合于精密打印不正常的情况，"
          "万能打印只打印当前页，打印下一页请按“下一页”按钮后打印。"},
      {15, "没有ＭＩＤＩ输入设备，请到随心设置中选择ＭＩＤＩ输入设备"},
      {17, "是否继续？"},
      {18, "Tonvale"},
      {19, "很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。"},
      {20, "初始设置完成，请重新启动本程序。"},
      {21, "Tonvale"},
      {22, "普通乐器"},
      {23, "打击乐器"},
      {24, "演奏方式"},
      {25, "同名文件已经存在，是否需要覆盖之"},
      {26, "储存文件信息"},
      {28, "设置警报"},
      {29, "文件已经修改，是否需要存盘?"},
      {30, "保存文件信息"},
      {32, "速度:"},
      {33, "节奏:"},
      {34, "共"},
      {35, "个声部"},
      {36, "第"},
      {37, "行"},
      {38, "页"},
      {39, "调入旧曲"},
      {40, "调入美景"},
      {41, "转换MIDI文件"},
      {42, "存 新 文 件"},
      {43, "保存文件失败,您可能保存在了只读文件上，请用鼠标右键-属性-去掉只读属性。"},
      {44, "作词："},
      {45, "作曲："},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageTexts(c.no), c.text) << c.no;
}

TEST(MessageTexts, MissingFontMessageNamesNoFont) {
  SetMessageTexts();
  // The two halves of the sentence meet directly, with neither a font name nor a blank between
  // them.
  EXPECT_EQ(MessageTexts(14), "无法找到字体如果是office下的字体建议安装office2000字库");
}

TEST(MessageTexts, VoiceChangeQuestionShowsFourLines) {
  SetMessageTexts();
  // Four lines mean three carriage returns and none at the end, since a closing one would add an
  // empty fifth part. The blank at the end of the first line belongs to the text.
  const std::vector<std::string> expected = {"所选声部数目与原曲不同 ", "如此设置将删除一切小节线类符号，",
                                             "若要改变声部的数目请使用耐心转换功能", "您是否确实需要此功能？"};
  EXPECT_EQ(SplitAtCR(MessageTexts(27)), expected);
  EXPECT_EQ(MessageTexts(27).find('\n'), std::string::npos);  // carriage returns only
}

TEST(MessageTexts, MidiOutputQuestionHasAnEmptyLineAfterItsThirdLine) {
  SetMessageTexts();
  // The empty fourth part comes from two carriage returns in a row after the third line. The
  // blanks at the start of the lines and at the end of the last one are kept.
  const std::vector<std::string> expected = {" MIDI设备被占用或者不存在", " 或者您已经启动了本系统，",
                                             " 需要继续启动本系统吗？",  "",
                                             " 注意：继续启动系统无声，", " 但可以用于多文件的对照。    "};
  EXPECT_EQ(SplitAtCR(MessageTexts(31)), expected);
}

// The message box of the program itself (not the scripted one): what it
// shows for one prompt with no title, read from the open box and closed.
struct OnScreenBox {
  // Both stay empty when no box was seen, so the comparisons that follow fail.
  QString title, text;
};
// MsgBox blocks until its box is closed, so the box has to be read from inside its own event loop.
// A timer looks for it every 10 ms, copies the title and text, and closes it, which lets MsgBox
// return.
OnScreenBox ShowOnScreen(const std::string& prompt) {
  OnScreenBox seen;
  // Without an installed prompter the program's own box is used. The scripted one is put back at
  // the end, because later tests would otherwise wait for a user.
  InstallPrompter(nullptr);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The cast gives null while no modal window is open or when it is some other kind of window;
    // the timer then simply tries again at its next tick.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen = {box->windowTitle(), box->text()};
      // Closes the box with the result 0; the answer is not used, since only the appearance
      // matters here.
      box->done(0);
    }
  });
  poll.start(10);
  MsgBox(prompt, kYesNo);
  poll.stop();
  InstallScriptedPrompter();
  return seen;
}

TEST(MessageTexts, SeveralLineQuestionsShowTheirLinesUnderTheProgramTitle) {
  SetMessageTexts();
  OnScreenBox seen = ShowOnScreen(MessageTexts(31));
  EXPECT_EQ(seen.title, QString::fromStdString(AppTitle));
  // The stored prompt separates its lines with carriage returns, while the box text is split at
  // line feeds, so six lines appear only if the separators were converted on the way. split()
  // keeps empty parts, which is why the blank fourth line is counted.
  const QStringList lines = seen.text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], QString::fromUtf8(" MIDI设备被占用或者不存在"));
  EXPECT_EQ(lines[3], QString());
  EXPECT_EQ(lines[5], QString::fromUtf8(" 但可以用于多文件的对照。    "));

  seen = ShowOnScreen(MessageTexts(27));
  EXPECT_EQ(seen.text.split(QLatin1Char('\n')).size(), 4);
}

// The title is held in two places, as the window's caption and as message 21. They must stay
// equal, so a change to one has to be made in the other as well.
TEST(MessageTexts, CaptionOfTheMainWindowMatchesTheRestoredCaption) {
  FreshMainWindow();
  SetMessageTexts();
  SetMainWindowTexts();
  EXPECT_EQ(Controls.Caption, MessageTexts(21));
}

}  // namespace
