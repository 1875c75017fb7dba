#include "mainwindow/window_links.h"

#include <QFile>
#include <QUrl>

#include "dialogs/song_player_state.h"
#include "dialogs/song_player_window.h"
#include "midiin/midi_input.h"
#include "model/help_page.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "platform/message_box.h"
#include "platform/url_opener.h"
#include "platform/user_paths.h"
#include "playback/midi_output.h"

namespace {

// The other two programs of "切换" are not part of this system.
void SayOtherProgram(const std::string& name) {
  MsgBox("“" + name + "”是另一个程序，不属于本系统，无法切换。", kOkOnly + kInformation);
}

}  // namespace

void m31_Click() {
  Sz(2) = 0;
  if (Form2::MainWindowState) Form2::MainWindowState(false, false);
  ShowSongPlayer();
  // The song player plays through synthesizers of its own.
  CloseMidiOut();
}

void bbsm2_Click() {
  CoverWebAddress = WebLinkBase();
  ShowAboutModal();
}

void wxpzq_Click() {
  // The devices are released as for the switch; the next command that needs
  // the output opens it again.
  if (MidiOutOpenFlag == 1) CloseMidiOut();
  if (Sz(1173) == 1) CloseMidiIn();
  SayOtherProgram("五线谱作曲");
}

void wytq_Click() { SayOtherProgram("我要弹琴"); }

void xzmdsrsb_Click() { ChooseMidiInputDevice(); }

void xzMIDIsc_Click() { MsgBox("请进入控制面板->声音和多媒体->音频 调节MIDI首选设备", kOkOnly, AppTitle); }

void ZQXTBZ_Click() { ShowHelp(); }

std::string WebLinkBase() {
  QFile file(QString::fromStdString(UserFile(kWebLinksFile)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readLine(2048)).trimmed().toStdString();
}

const std::vector<WebLink>& WebLinks() {
  static const std::vector<WebLink> links = {
      {"fwzyy", ""},           {"fwzy", ""},               {"cxzlt", "luntan2.htm"},
      {"yyjlt", "luntan1.htm"}, {"yyjlts", "chat.htm"},    {"sczp", "upload.htm"},
      {"xzyq", "download.htm"}, {"xzxb", "xzxb.htm"},      {"wssj1", "tonvale-1.0.htm"},
  };
  return links;
}

void OpenWebLink(const std::string& item) {
  const char* page = nullptr;
  for (const WebLink& l : WebLinks())
    if (item == l.item) page = l.page;
  if (!page) return;
  const std::string baseText = WebLinkBase();
  if (baseText.empty()) {
    MsgBox("没有设置网站地址，无法打开网页。", kOkOnly + kInformation);
    return;
  }
  QUrl base(QString::fromStdString(baseText), QUrl::StrictMode);
  if (!base.isValid() || base.scheme() != "https" || base.host().isEmpty() || !base.userInfo().isEmpty()) {
    MsgBox("网站地址“" + baseText + "”不是有效的 https 地址，无法打开网页。", kOkOnly + kExclamation);
    return;
  }
  base.setQuery(QString());
  base.setFragment(QString());
  if (!base.path().endsWith('/')) base.setPath(base.path() + "/");
  const QUrl url = base.resolved(QUrl(QString::fromUtf8(page)));
  if (!OpenUrl(url)) MsgBox("无法打开网页：" + url.toString().toStdString(), kOkOnly + kExclamation);
}
