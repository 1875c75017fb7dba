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

// The settings file in the per-user folder whose first line is the base
// address of the web pages (https only); none is there by default.
constexpr const char* kWebLinksFile = "weblinks.ini";
// The base address of the setting, empty when none is set.
std::string WebLinkBase();

// The web-link items and the page each opens below the base address.
struct WebLink {
  const char* item;
  const char* page;  // empty: the site root
};
const std::vector<WebLink>& WebLinks();
// Opens the page of a web-link item; says plainly when no https address is set.
void OpenWebLink(const std::string& item);
