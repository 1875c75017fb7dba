#include "midiin/midi_input.h"

#include <rtmidi/RtMidi.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <memory>

#include "editing/midi_key_entry.h"
#include "editing/tool_state.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/window_hooks.h"
#include "platform/clock.h"
#include "platform/file_replace.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"
#include "platform/user_paths.h"
#include "platform/vb.h"
#include "playback/midi_output.h"

int32_t MidiInDevice = 0;
std::string MidiInDeviceName;
int32_t MidiInAskFlag = 0;
int32_t MidiDevicePreselect = 0;
std::atomic<int32_t> MidiInErrorFlag{0};
MidiInHandler MidiInEventHandler = MidiInKeyMessage;
ScriptedMidiInput* MidiInScript = nullptr;

namespace {

constexpr const char* kMidiPortFile = "MidiPort.ini";

std::unique_ptr<RtMidiIn> g_input;

// Runs routine on the user-interface thread: at once when called there,
// else queued to it.
void OnUiThread(std::function<void()> routine) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    routine();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(routine), Qt::QueuedConnection);
}

// Errors the input reports while it runs (on any thread); warnings are not
// errors.
void OnMidiError(RtMidiError::Type type, const std::string& text, void*) {
  if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
  SetMidiError(text, static_cast<int32_t>(type));
}

void OnMidiMessage(double, std::vector<unsigned char>* bytes, void*) {
  if (bytes) MidiInReceived(bytes->data(), bytes->size());
}

std::unique_ptr<RtMidiIn> MakeInput() {
  auto in = std::make_unique<RtMidiIn>(RtMidi::UNSPECIFIED, "Tonvale");
  in->setErrorCallback(OnMidiError, nullptr);
  return in;
}

// Takes "number,"name"" as the settings files write it.
bool ParseMidiPortRecord(const std::string& text, int32_t& device, std::string& name) {
  if (vb::Trim(text).empty()) return false;  // nothing to read
  const size_t comma = text.find(',');
  double number = 0;
  if (!vb::ParseNumber(vb::Trim(text.substr(0, comma)), number)) return false;
  if (number < -2147483648.0 || number > 2147483647.0) return false;
  device = vb::CLng(number);
  name.clear();
  if (comma == std::string::npos) return true;
  std::string rest = vb::Trim(text.substr(comma + 1));
  if (!rest.empty() && rest.front() == '"') {
    const size_t end = rest.find('"', 1);
    name = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  } else {
    const size_t end = rest.find_first_of(",\r\n");
    name = vb::Trim(rest.substr(0, end));
  }
  return true;
}

}  // namespace

void SetMidiError(const std::string& name, int32_t code) {
  MidiInErrorFlag = 1;
  OnUiThread([name, code] {
    std::string text = "MIDI输入设备出错。";
    if (Sz(kMidiKeyInput) == 1) text += "MIDI键盘输入已经关闭。";
    if (!name.empty()) text += "\r\n（" + name + "，" + std::to_string(code) + "）";
    MsgBox(text, kOkOnly + kExclamation);
    Announce(WindowHooks.MidiInputFailed);
  });
}

void MidiInReceived(const unsigned char* bytes, size_t count) {
  if (!bytes || count == 0 || count > 3) return;
  // System messages (clock, active sensing, ...) and stray data bytes are
  // neither echoed nor queued; nor is a message with a broken data byte.
  if (bytes[0] < 0x80 || bytes[0] >= 0xF0) return;
  // The time the message arrived: hold times and the chord window do not
  // depend on how long the message waits in the queue.
  const uint32_t time = TimeGetTime();
  uint32_t message = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && bytes[i] > 0x7F) return;
    message |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  }
  MidiOutShortMsg(message);
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [message, time] { if (MidiInEventHandler) MidiInEventHandler(message, time); },
        Qt::QueuedConnection);
}

void MidiInKeyMessage(uint32_t message, uint32_t time) {
  // A message still queued when MIDI-keyboard input ended enters nothing.
  if (Sz(kMidiKeyInput) != 1) return;
  const uint32_t status = message & 0xFF;
  const uint32_t kind = status >> 4;
  if (kind != 8 && kind != 9) return;
  const int32_t key = static_cast<int32_t>((message >> 8) & 0x7F);
  const int32_t velocity = static_cast<int32_t>((message >> 16) & 0x7F);
  const bool release = kind == 8 || velocity == 0;
  MidiKeyEvent(time, key, velocity, release ? -1 : 1);
}

void LoadMidiIni() {
  QByteArray bytes;
  if (!ReadPlainFile(UserFile(kMidiPortFile), bytes, 4096)) return;
  const std::string text = GbkToUtf8(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  int32_t device = 0;
  std::string name;
  if (!ParseMidiPortRecord(text.substr(0, text.find_first_of("\r\n")), device, name)) return;
  MidiInDevice = device;
  MidiInDeviceName = name;
}

void SaveMidiIni() {
  // A settings file: a failure keeps the old file and shows nothing.
  const std::string line = vb::WriteNumber(MidiInDevice) + ",\"" + Utf8ToGbk(MidiInDeviceName) + "\"\r\n";
  ReplaceFileContents(UserFile(kMidiPortFile), line, LinkQuestion::Quiet);
}

std::function<std::optional<std::vector<std::string>>()> MidiInPortSource;

std::optional<std::vector<std::string>> MidiInPorts() {
  if (MidiInScript) return std::vector<std::string>{MidiInScript->Name};
  if (MidiInPortSource) return MidiInPortSource();
  std::vector<std::string> names;
  try {
    auto in = MakeInput();
    const unsigned count = in->getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(in->getPortName(i));
  } catch (const RtMidiError&) {
    // No sequencer client can be made: there is no MIDI input here at all.
    return std::nullopt;
  }
  return names;
}

std::vector<std::string> MidiInPortNames() { return MidiInPorts().value_or(std::vector<std::string>{}); }

std::string MissingMidiInputText(const std::optional<std::vector<std::string>>& ports) {
  if (!ports)
    return "没有MIDI输入设备：这台电脑上没有可用的MIDI音序器（ALSA音序器），无法接收MIDI键盘。"
           "请接好MIDI键盘、确认声卡驱动已经加载后再试。";
  if (ports->empty()) return "没有MIDI输入设备：没有找到任何MIDI输入端口。请接好MIDI键盘后再试。";
  return {};
}

void CloseMidiIn() {
  if (MidiInScript) {
    MidiInScript->Open = false;
    return;
  }
  if (!g_input) return;
  try {
    g_input->closePort();
    g_input->cancelCallback();
  } catch (const RtMidiError& e) {
    g_input.reset();
    SetMidiError(e.getMessage(), static_cast<int32_t>(e.getType()));
    return;
  }
  g_input.reset();
}

bool MidiInIsOpen() { return MidiInScript ? MidiInScript->Open : g_input && g_input->isPortOpen(); }

int MidiInPortToOpen(const std::vector<std::string>& ports) {
  if (!MidiInDeviceName.empty())
    for (size_t i = 0; i < ports.size(); ++i)
      if (ports[i] == MidiInDeviceName) return static_cast<int>(i);
  if (MidiInDevice >= 0 && static_cast<size_t>(MidiInDevice) < ports.size()) return MidiInDevice;
  return -1;
}

namespace {

// Opens the port of the saved device; the text of what failed, empty when
// the input is open.
std::string OpenSavedPort() {
  CloseMidiIn();
  if (MidiInScript) {
    MidiInScript->Open = !MidiInScript->FailOpen;
    return MidiInScript->Open ? std::string() : std::string("无法打开MIDI输入设备");
  }
  try {
    auto in = MakeInput();
    std::vector<std::string> ports;
    for (unsigned i = 0; i < in->getPortCount(); ++i) ports.push_back(in->getPortName(i));
    const int port = MidiInPortToOpen(ports);
    if (port < 0) return "没有找到所选的MIDI输入设备";
    in->ignoreTypes(true, true, true);
    in->setCallback(OnMidiMessage, nullptr);
    in->openPort(static_cast<unsigned>(port), "Tonvale MIDI In");
    if (!in->isPortOpen()) return "无法打开MIDI输入设备";
    g_input = std::move(in);
  } catch (const RtMidiError& e) {
    return e.getMessage();
  }
  return {};
}

}  // namespace

bool OpenMidiIn() {
  // A failed open only marks the error: the command that wanted the input
  // finds it closed, says so and switches its mode off.
  if (OpenSavedPort().empty()) return true;
  MidiInErrorFlag = 1;
  return false;
}

bool MIDIInOpenEX(int32_t n) {
  MidiInDevice = n;
  return OpenMidiIn();
}

void MidiInCommand(const std::string& command) {
  if (command == "open") {
    if (MidiInAskFlag == 256) ShowMidiDeviceDialog();
    OpenMidiIn();
  } else {
    CloseMidiIn();
  }
}

void OpenMidiInput() {
  LoadMidiIni();
  if (!MidiInDeviceName.empty()) {
    OpenMidiIn();
  } else {
    MidiInAskFlag = 256;
    MidiInDevice = 256;
    MidiInCommand("open");
  }
}

void NEWmidiin_Load() {
  LoadMidiIni();
  if (!MidiInDeviceName.empty()) {
    MIDIInOpenEX(MidiInDevice);
  } else {
    MidiInAskFlag = 256;
    MidiInDevice = 256;
    MidiInCommand("open");
  }
}

void NEWmidiin_Unload() { CloseMidiIn(); }

void ChooseMidiInputDevice() {
  MidiDevicePreselect = MidiInDevice;
  MidiInAskFlag = 256;
  MidiInDevice = 256;
  ShowMidiDeviceDialog();
}
