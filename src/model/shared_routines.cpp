#include "model/shared_routines.h"

#include <functional>

#include <QPrinter>
#include <QPrinterInfo>

#include "platform/message_box.h"
#include "platform/user_paths.h"
#include "platform/vb.h"

int32_t MciErrorNumber = 0;

int AskYesNoCancel(const std::string& prompt, const std::string& title) {
  return MsgBox(prompt, kYesNoCancel + kExclamation + kDefaultButton3, title);
}

int32_t InStrNth(std::string_view text, std::string_view sep, int n) {
  if (sep.empty()) return 0;
  std::string_view r = text;
  for (int i = 0; i < n; ++i) {
    const size_t at = r.find(sep);
    if (at == std::string_view::npos) break;
    r = r.substr(at + sep.size());
  }
  // What was cut off the front ends with the last separator found, so its length is the position:
  // in "a;bc;d" with n = 2, "d" remains and 6 - 1 = 5.
  return vb::Len(text) - vb::Len(r);
}

int32_t FieldLenBetween(std::string_view text, std::string_view sep, int m, int n) {
  // For "a;bc;d" with m = 2 and n = 1 this is 5 - 2 - 1 = 2, the length of "bc"; equal positions
  // give -1.
  return InStrNth(text, sep, m) - InStrNth(text, sep, n) - 1;
}

void ShowMciError() {
  std::string text;
  switch (MciErrorNumber) {
    case kMciErrDriverLoad: text = "Error load media device driver."; break;
    case kMciErrDeviceNotOpen: text = "The device is not open or is not known."; break;
    case kMciErrInvalidDeviceId: text = "Invalid device id."; break;
    case kMciErrInvalidFilename: text = "Invalid filename."; break;
    case kMciErrActionNotAvailable: text = "Action not available for this device."; break;
    // The number is shown for a code without its own text, and it is not reset afterwards.
    default: text = "Unknown error (" + std::to_string(MciErrorNumber) + ")."; break;
  }
  MsgBox(text, kOkOnly + kExclamation);
}

std::string GetWindowsDir() {
  std::string dir = UserDataDir();
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

bool IsInternetConnected(int32_t& flags, std::string& name) {
  flags = 0;
  name.clear();
  return false;
}

// A printer can be driven when the print support offers one: an installed
// printer, or else its PDF output, which stands in for a printer driver.
std::function<bool()> PrinterProbe = [] {
  // Built when the probe is called, not at static initialisation, because QPrinter needs the
  // application object to exist.
  QPrinter printer;
  return printer.isValid();
};

void ProbePrinter() {
  // An empty probe counts as no printer; calling an empty std::function would throw.
  if (PrinterProbe && PrinterProbe()) return;
  MsgBox("即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!", kOkOnly);
}

intptr_t FindWindowByTitle(const std::string&, int16_t) { return 0; }

std::string TitleFromPath(std::string_view path) {
  if (path.empty()) return "新曲(存盘取名)";
  std::string_view rest = path;
  // Folders go first, so a dot in a folder name cannot end the title: "a.b/song.v2.x" gives
  // "song".
  for (int i = 0; i < 20; ++i) {
    const size_t at = rest.find_first_of("\\/");
    if (at == std::string_view::npos) break;
    rest = rest.substr(at + 1);
  }
  // A name without "." is the title as it stands.
  return std::string(rest.substr(0, rest.find('.')));
}
