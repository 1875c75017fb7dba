#include "midiin/midi_input.h"

#include <rtmidi/RtMidi.h>

#include <QCoreApplication>
#include <QFile>
#include <QInputDialog>
#include <QSaveFile>
#include <QStringList>
#include <memory>

#include "editing/midi_key_entry.h"
#include "platform/clock.h"
#include "platform/gbk.h"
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

void OnMidiError(RtMidiError::Type type, const std::string&, void*) {
  if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) MidiInErrorFlag = 1;
}

void DeliverOnUiThread(uint32_t message, uint32_t time) {
  if (MidiInEventHandler) MidiInEventHandler(message, time);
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

bool DefaultChooser(const std::vector<std::string>& ports, int preselect, int& chosen) {
  QStringList items;
  for (const auto& p : ports) items << QString::fromStdString(p);
  if (preselect < 0 || preselect >= items.size()) preselect = 0;
  bool ok = false;
  const QString choice = QInputDialog::getItem(nullptr, QString::fromUtf8("MIDI输入设备"),
                                               QString::fromUtf8("MIDI输入设备"), items, preselect, false, &ok);
  if (!ok) return false;
  chosen = static_cast<int>(items.indexOf(choice));
  return chosen >= 0;
}

}  // namespace

MidiDeviceChooserFn MidiDeviceChooser = DefaultChooser;

void MidiInReceived(const unsigned char* bytes, size_t count) {
  if (!bytes || count == 0 || count > 3) return;
  // The time the message arrived: hold times and the chord window do not
  // depend on how long the message waits in the queue.
  const uint32_t time = TimeGetTime();
  uint32_t message = 0;
  for (size_t i = 0; i < count; ++i) message |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  // System messages (clock, active sensing, ...) are neither echoed nor queued.
  if ((message & 0xFF) >= 0xF0) return;
  MidiOutShortMsg(message);
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [message, time] { DeliverOnUiThread(message, time); }, Qt::QueuedConnection);
}

void MidiInKeyMessage(uint32_t message, uint32_t time) {
  const uint32_t status = message & 0xFF;
  const uint32_t kind = status >> 4;
  if (kind != 8 && kind != 9) return;
  const int32_t key = static_cast<int32_t>((message >> 8) & 0x7F);
  const int32_t velocity = static_cast<int32_t>((message >> 16) & 0x7F);
  const bool release = kind == 8 || velocity == 0;
  MidiKeyEvent(time, key, velocity, release ? -1 : 1);
}

void LoadMidiIni() {
  QFile file(QString::fromStdString(UserFile(kMidiPortFile)));
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.read(4096);
  const std::string text = GbkToUtf8(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  int32_t device = 0;
  std::string name;
  if (!ParseMidiPortRecord(text.substr(0, text.find_first_of("\r\n")), device, name)) return;
  MidiInDevice = device;
  MidiInDeviceName = name;
}

void SaveMidiIni() {
  QSaveFile file(QString::fromStdString(UserFile(kMidiPortFile)));
  if (!file.open(QIODevice::WriteOnly)) return;
  const std::string line = vb::WriteNumber(MidiInDevice) + ",\"" + Utf8ToGbk(MidiInDeviceName) + "\"\r\n";
  file.write(line.data(), static_cast<qint64>(line.size()));
  file.commit();
}

std::vector<std::string> MidiInPortNames() {
  std::vector<std::string> names;
  try {
    auto in = MakeInput();
    const unsigned count = in->getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(in->getPortName(i));
  } catch (const RtMidiError&) {
    MidiInErrorFlag = 1;
  }
  return names;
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
  } catch (const RtMidiError&) {
    MidiInErrorFlag = 1;
  }
  g_input.reset();
}

bool MidiInIsOpen() { return MidiInScript ? MidiInScript->Open : g_input && g_input->isPortOpen(); }

void OpenMidiIn() {
  CloseMidiIn();
  if (MidiInScript) {
    MidiInScript->Open = !MidiInScript->FailOpen;
    if (!MidiInScript->Open) MidiInErrorFlag = 1;
    return;
  }
  try {
    auto in = MakeInput();
    if (MidiInDevice < 0 || static_cast<unsigned>(MidiInDevice) >= in->getPortCount()) {
      MidiInErrorFlag = 1;
      return;
    }
    in->setCallback(OnMidiMessage, nullptr);
    in->openPort(static_cast<unsigned>(MidiInDevice), "Tonvale MIDI In");
    if (!in->isPortOpen()) {
      MidiInErrorFlag = 1;
      return;
    }
    g_input = std::move(in);
  } catch (const RtMidiError&) {
    MidiInErrorFlag = 1;
  }
}

void MidiInCommand(const std::string& command) {
  if (command == "open") {
    if (MidiInAskFlag == 256) ShowMidiDeviceDialog();
    OpenMidiIn();
  } else {
    CloseMidiIn();
  }
}

void ShowMidiDeviceDialog() {
  const std::vector<std::string> ports = MidiInPortNames();
  int chosen = -1;
  if (!MidiDeviceChooser || !MidiDeviceChooser(ports, MidiDevicePreselect, chosen)) return;
  if (chosen < 0 || chosen >= static_cast<int>(ports.size())) return;
  MidiInDevice = chosen;
  MidiInDeviceName = ports[static_cast<size_t>(chosen)];
  SaveMidiIni();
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

void ChooseMidiInputDevice() {
  MidiDevicePreselect = MidiInDevice;
  MidiInAskFlag = 256;
  MidiInDevice = 256;
  ShowMidiDeviceDialog();
}
