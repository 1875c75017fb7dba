#include "mainwindow/window_links.h"

#include <QBuffer>
#include <QUrl>

#include "dialogs/song_player_state.h"
#include "dialogs/song_player_window.h"
#include "editing/tool_state.h"
#include "midiin/midi_input.h"
#include "model/help_page.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "platform/message_box.h"
#include "platform/midi_out.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/plain_file.h"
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
  Sz(kSongClickMode) = 0;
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
  if (Sz(kMidiKeyInput) == 1) CloseMidiIn();
  SayOtherProgram("五线谱作曲");
}

void wytq_Click() { SayOtherProgram("我要弹琴"); }

void xzmdsrsb_Click() { ChooseMidiInputDevice(); }

void xzMIDIsc_Click() { MsgBox(SoundOutputNote(), kOkOnly, AppTitle); }

std::string SoundOutputNote() {
  const std::string synth = "本系统的声音由内置的软件合成器（FluidSynth）发出，";
  const std::string restart = "，然后重新启动本程序。";
  if (MidiOutOpenResult == kMidiOutNoSoundFont)
    return synth + "但是没有找到通用MIDI音色库（SoundFont），所以没有声音。请安装软件包 fluid-soundfont-gm" + restart;
  if (MidiOutOpenResult != kMidiOutOk && MidiOutOpenResult != kMidiOutNoAudio)
    return synth + "但是合成器无法启动，所以没有声音。请检查 FluidSynth 是否安装完好" + restart;
  const std::string font = "音色取自通用MIDI音色库（SoundFont）：\n" + FindGeneralMidiSoundFont() + "\n";
  if (MidiOutOpenResult == kMidiOutNoAudio)
    return synth + font + "现在没有可用的音频设备：乐曲照常演奏，但是听不到声音。请接好声卡或耳机" + restart;
  return synth + font + "声音从系统的默认音频设备输出，音量请用系统的音量控制调节。本系统不使用其他MIDI输出设备，无需选择。";
}

void ZQXTBZ_Click() { ShowHelp(); }

std::string WebLinkAddress(int line) {
  // The file holds a few addresses: a larger one is refused from its size,
  // before a byte of it is read, and a name that is no plain file (a FIFO
  // would keep the window waiting) is not read at all.
  constexpr size_t kLargestLinksFileBytes = size_t{64} << 10;
  std::vector<char> bytes;
  if (ReadWholePlainFile(UserFile(kWebLinksFile), kLargestLinksFileBytes, bytes) != WholeFileRead::Read) return {};
  QByteArray held = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer file(&held);
  file.open(QIODevice::ReadOnly);
  for (int n = 1; n <= line && !file.atEnd(); ++n) {
    const QString text = QString::fromUtf8(file.readLine(2048));
    if (n == line) return text.trimmed().toStdString();
  }
  return {};
}

std::string WebLinkBase() { return WebLinkAddress(kMainSiteLine); }

const std::vector<WebLink>& WebLinks() {
  static const std::vector<WebLink> links = {
      {"fwzyy", ""},           {"fwzy", "", kSecondSiteLine}, {"cxzlt", "luntan2.htm"},
      {"yyjlt", "luntan1.htm"}, {"yyjlts", "chat.htm"},    {"sczp", "upload.htm"},
      {"xzyq", "download.htm"}, {"xzxb", "xzxb.htm"},      {"wssj1", "tonvale-1.0.htm"},
  };
  return links;
}

void OpenWebLink(const std::string& item) {
  const WebLink* link = nullptr;
  for (const WebLink& l : WebLinks())
    if (item == l.item) link = &l;
  if (!link) return;
  const char* page = link->page;
  const std::string baseText = WebLinkAddress(link->line);
  if (baseText.empty()) {
    MsgBox(link->line == kSecondSiteLine ? "没有设置备用主页的网址，无法打开网页。" : "没有设置网站地址，无法打开网页。",
           kOkOnly + kInformation);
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
