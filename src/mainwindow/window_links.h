// The main-window commands that leave the score editor: the song player, the
// cover window, the items of the hidden menu "切换", the MIDI device items,
// the help overview and the links to the pages of the maker's site.
#pragma once

#include <string>
#include <vector>

void m31_Click();       // "快乐点歌台"
void bbsm2_Click();     // "显示封面" under "热心帮助"
void wxpzq_Click();     // "五线谱作曲"
void wytq_Click();      // "我要弹琴"
void xzmdsrsb_Click();  // "选择MIDI输入设备"
void xzMIDIsc_Click();  // "选择MIDI输出设备": how sound is made here
// The note of "选择MIDI输出设备": the synthesizer, its SoundFont and whether
// an audio device plays it, as the last opening of the output found them.
std::string SoundOutputNote();
void ZQXTBZ_Click();    // "系统帮助纵览"

// The settings file in the per-user folder that holds the addresses, one a
// line: 1 the base address of the maker's pages, 2 the home page of a second
// site ("备用主页"), both https only, 3 the address of the tip text. None is
// there by default; a line left empty sets nothing.
constexpr const char* kWebLinksFile = "weblinks.ini";
enum WebLinkLine { kMainSiteLine = 1, kSecondSiteLine = 2, kTipAddressLine = 3 };
// The address on line n of the setting, empty when none is set.
std::string WebLinkAddress(int line);
// The base address of the maker's pages (line 1).
std::string WebLinkBase();

// The web-link items and the page each opens below the address of its site.
struct WebLink {
  const char* item;
  const char* page;          // empty: the site root
  int line = kMainSiteLine;  // the setting's line with the site's address
};
const std::vector<WebLink>& WebLinks();
// Opens the page of a web-link item; says plainly when no https address is set.
void OpenWebLink(const std::string& item);
