#include "midiin/keyboard_recording.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>

#include "editing/midi_key_entry.h"
#include "midiin/keyboard_defaults.h"
#include "midiin/keyboard_form.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "platform/file_replace.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"
#include "platform/user_paths.h"
#include "platform/vb.h"

PianoEventList PianoMelodyEvents;
PianoEventList PianoReplayEvents;
std::string CurrentPianoFile;

namespace {

constexpr const char* kSettingsFile = "dzqj.ini";
constexpr const char* kRecentFile = "savefil2j.ini";
constexpr int kKeys = 51;
// The largest files of the keyboard's that are read: larger ones are refused
// from their size, before a byte of them is read. A recording at its largest
// (two lists of 103000 entries, each a few numbers) takes under 6 MB; the key
// maps, the settings and the list of recent recordings a few hundred bytes
// (under 64 KB with every folder name as long as the system allows).
constexpr size_t kLargestPianoFileBytes = size_t{64} << 20;
constexpr size_t kLargestKeyboardSettingsBytes = size_t{1} << 20;

// The accompaniment strengths the settings file keeps, in its order: beat 1
// of one beat a bar, beats 1..2 of two, 1..3 of three, 1..4 of four.
constexpr std::array<int, 10> kSavedStrengths = {
    kAccompanimentStrengthBase + 4,  kAccompanimentStrengthBase + 8,  kAccompanimentStrengthBase + 9,
    kAccompanimentStrengthBase + 12, kAccompanimentStrengthBase + 13, kAccompanimentStrengthBase + 14,
    kAccompanimentStrengthBase + 16, kAccompanimentStrengthBase + 17, kAccompanimentStrengthBase + 18,
    kAccompanimentStrengthBase + 19};

const PianoEvent kNoEvent{};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Replaces the file at path with bytes through a temporary file; a failure
// keeps the old file and is shown in the error box with its cause.
// The program's own files in the per-user folder are written without the
// question a link to no file asks.
bool ReplaceFileReported(const std::string& path, const std::string& bytes, LinkQuestion ask = LinkQuestion::Quiet) {
  const WriteFault fault = ReplaceFileContents(path, bytes, ask);
  if (fault == WriteFault::None) return true;
  // A file the user chose not to make through a link needs no message.
  if (fault == WriteFault::Declined) return false;
  DOERROR("无法保存文件 " + path + "：" + WriteFaultText(fault, path) + "\r\n原来的文件没有改变。");
  return false;
}

// A whole number item in lo..hi; RecordError otherwise.
int64_t ReadWholeIn(RecordReader& in, int64_t lo, int64_t hi) {
  const double v = in.ReadNumber();
  if (!std::isfinite(v) || v != std::floor(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi))
    throw RecordError("outside");
  return static_cast<int64_t>(v);
}

bool Append(PianoEventList& list, int countIndex, int stepIndex, const PianoEvent& event) {
  const int count = static_cast<int>(Sz(countIndex)) + 1;
  int step = static_cast<int>(Sz(stepIndex));
  if (PianoEventList::CapacityOf(step) < count) {
    if (step >= PianoEventList::kMaxStep) return false;
    ++step;
    list.GrowToStep(step);
    Sz(stepIndex) = static_cast<Single>(step);
  }
  Sz(countIndex) = static_cast<Single>(count);
  list.Set(count) = event;
  return true;
}

// The path of key map n: the user's own map, or the shipped one for 1 and 2.
std::string KeyMapPath(int n) {
  const std::string name = "zdy" + std::to_string(n);
  const std::string own = UserFile(name);
  if (n >= 3 || QFile::exists(Q(own))) return own;
  return ProgramDir() + name;
}

}  // namespace

void PianoEventList::Reset() { entries_.assign(static_cast<size_t>(CapacityOf(0) - kFirst + 1), PianoEvent{}); }

void PianoEventList::GrowToStep(int step) {
  step = std::clamp(step, 0, kMaxStep);
  const size_t size = static_cast<size_t>(CapacityOf(step) - kFirst + 1);
  if (entries_.size() < size) entries_.resize(size);
}

const PianoEvent& PianoEventList::At(int i) const {
  if (i < kFirst || i > Capacity()) return kNoEvent;
  return entries_[static_cast<size_t>(i - kFirst)];
}

PianoEvent& PianoEventList::Set(int i) {
  if (entries_.empty()) Reset();
  return entries_.at(static_cast<size_t>(i - kFirst));
}

void NewPianoRecording() {
  PianoMelodyEvents.Reset();
  PianoReplayEvents.Reset();
  Sz(kMelodyCapacityStep) = 0;
  Sz(kReplayCapacityStep) = 0;
  Sz(kMelodyEventCount) = 0;
  Sz(kReplayEventCount) = 0;
  CurrentPianoFile.clear();
}

bool AppendMelodyEvent(PianoEvent event) {
  event.time = std::max<int32_t>(event.time, 1);
  return Append(PianoMelodyEvents, kMelodyEventCount, kMelodyCapacityStep, event);
}

bool AppendReplayEvent(int32_t time, int32_t message) {
  PianoEvent event;
  event.time = std::max<int32_t>(time, 1);
  event.message = message;
  return Append(PianoReplayEvents, kReplayEventCount, kReplayCapacityStep, event);
}

void DOERROR(const std::string& text) { MsgBox(text, kOkOnly + kExclamation, " "); }

bool SAVEPIANO(const std::string& path) {
  RecordWriter w;
  w.Number(Sz(kMelodyCapacityStep));
  w.Number(Sz(kReplayCapacityStep));
  for (int k = 0; k < 10; ++k) w.Integer(0);
  w.EndRecord();
  const int melodyEnd = PianoEventList::CapacityOf(static_cast<int>(Sz(kMelodyCapacityStep)));
  for (int k = 1; k <= melodyEnd && PianoMelodyEvents.At(k).time != 0; ++k) {
    const PianoEvent& e = PianoMelodyEvents.At(k);
    w.Integer(e.note);
    w.Integer(e.keyCode);
    w.Integer(e.time);
    w.EndRecord();
  }
  w.Integer(0);
  w.Integer(0);
  w.Integer(0);
  w.EndRecord();
  const int replayEnd = PianoEventList::CapacityOf(static_cast<int>(Sz(kReplayCapacityStep)));
  for (int k = 1; k <= replayEnd && PianoReplayEvents.At(k).time != 0; ++k) {
    const PianoEvent& e = PianoReplayEvents.At(k);
    w.Integer(e.time);
    w.Integer(e.message);
    w.EndRecord();
  }
  return ReplaceFileReported(path, w.Bytes(), LinkQuestion::Ask);
}

bool loadpiano(const std::string& path) {
  // What a save of this recording that was cut short left beside it.
  RemoveLeftoverTempFilesOf(path);
  std::vector<char> bytes;
  const WholeFileRead read = ReadWholePlainFile(path, kLargestPianoFileBytes, bytes);
  if (read == WholeFileRead::TooLarge) {
    DOERROR("文件 " + path + " 太大（超过64MB），不可能是电子琴乐曲文件，无法调入。");
    return false;
  }
  if (read != WholeFileRead::Read) {
    DOERROR("无法打开乐曲文件 " + path);
    return false;
  }
  PianoEventList melody, replay;
  int melodyStep = 0, replayStep = 0, melodyCount = 0, replayCount = 0;
  try {
    RecordReader in(BytesView(bytes));
    melodyStep = static_cast<int>(ReadWholeIn(in, 0, PianoEventList::kMaxStep));
    replayStep = static_cast<int>(ReadWholeIn(in, 0, PianoEventList::kMaxStep));
    for (int k = 0; k < 10; ++k) in.ReadNumber();
    melody.Reset();
    replay.Reset();
    melody.GrowToStep(melodyStep);
    replay.GrowToStep(replayStep);
    // Melody entries up to the record whose time is 0.
    for (int k = 1;; ++k) {
      if (in.AtEnd()) throw RecordError("no end of the melody");
      PianoEvent e;
      e.note = static_cast<int16_t>(ReadWholeIn(in, 0, 127));
      e.keyCode = static_cast<int16_t>(ReadWholeIn(in, 0, 255));
      e.time = static_cast<int32_t>(ReadWholeIn(in, 0, 2147483647));
      if (e.time == 0) break;
      if (k > melody.Capacity()) throw RecordError("melody longer than its header");
      melody.Set(k) = e;
      melodyCount = k;
    }
    // Replay entries to the end: channel messages only.
    for (int k = 1; !in.AtEnd(); ++k) {
      PianoEvent e;
      e.time = static_cast<int32_t>(ReadWholeIn(in, 1, 2147483647));
      const int64_t message = ReadWholeIn(in, 0, 0x7F7FEF);
      const int status = static_cast<int>(message & 0xFF);
      if (status < 0x80 || status > 0xEF || ((message >> 8) & 0x80) != 0 || ((message >> 16) & 0x80) != 0)
        throw RecordError("not a channel message");
      e.message = static_cast<int32_t>(message);
      if (k > replay.Capacity()) throw RecordError("replay longer than its header");
      replay.Set(k) = e;
      replayCount = k;
    }
  } catch (const std::exception&) {
    DOERROR("文件 " + path + " 不是完整的电子琴乐曲文件，无法调入。");
    return false;
  }
  PianoMelodyEvents = std::move(melody);
  PianoReplayEvents = std::move(replay);
  Sz(kMelodyCapacityStep) = static_cast<Single>(melodyStep);
  Sz(kReplayCapacityStep) = static_cast<Single>(replayStep);
  Sz(kMelodyEventCount) = static_cast<Single>(melodyCount);
  Sz(kReplayEventCount) = static_cast<Single>(replayCount);
  CurrentPianoFile = path;
  if (RecentPianoFiles(1) != path) savefilechange2(path);
  return true;
}

void savefilechange2(const std::string& path) {
  for (int i = 2; i <= 5; ++i)
    if (RecentPianoFiles(i) == path)
      for (int j = i; j <= 5; ++j) RecentPianoFiles(j) = RecentPianoFiles(j + 1);
  for (int i = 5; i >= 2; --i) RecentPianoFiles(i) = RecentPianoFiles(i - 1);
  RecentPianoFiles(1) = path;
  RecordWriter w;
  for (int i = 1; i <= 5; ++i) WriteRecentPath(w, RecentPianoFiles(i));
  ReplaceFileReported(UserFile(kRecentFile), w.Bytes());
}

void loadfilelistdzq() {
  RemoveLeftoverTempFilesOf(UserFile(kRecentFile));
  std::vector<char> bytes;
  if (ReadWholePlainFile(UserFile(kRecentFile), kLargestKeyboardSettingsBytes, bytes) != WholeFileRead::Read) return;
  RecordReader in(BytesView(bytes));
  std::string_view raw;
  bool quoted = false, escaped = false;
  try {
    for (int k = 1; k <= 5 && in.NextItem(raw, quoted, escaped); ++k) {
      std::string item = RecentPathFromItem(raw, escaped);
      RecentPianoFiles(k) = item.empty() ? "空 白" : item;
    }
  } catch (const std::exception&) {
    // What was read stays.
  }
}

bool HasRecentPianoList() { return QFile::exists(Q(UserFile(kRecentFile))); }

void saveinidzq() {
  RecordWriter w;
  for (int index : kSavedStrengths) w.Number(Sz(index));
  w.Integer(KeyboardFormColour);
  w.Number(Sz(kFlatMelodyVelocity));
  w.Number(Sz(kKeyboardSpeed));
  w.Text(StrSz(kKeyboardFacePicture));
  w.Number(Sz(kKeyboardSoundMode));
  w.Number(Sz(kKeyboardBalance));
  w.EndRecord();
  ReplaceFileReported(UserFile(kSettingsFile), w.Bytes());
}

void loadinidzq() {
  RemoveLeftoverTempFilesOf(UserFile(kSettingsFile));
  std::vector<char> bytes;
  if (ReadWholePlainFile(UserFile(kSettingsFile), kLargestKeyboardSettingsBytes, bytes) != WholeFileRead::Read) return;
  RecordReader in(BytesView(bytes));
  // A value outside its range keeps the place as it was; an item that is not
  // a value at all ends the reading.
  auto number = [&in](int index, double lo, double hi) {
    const double v = in.ReadNumber();
    if (std::isfinite(v) && v >= lo && v <= hi) Sz(index) = static_cast<Single>(std::floor(v));
  };
  try {
    for (int index : kSavedStrengths) number(index, 0, 127);
    const double colour = in.ReadNumber();
    if (std::isfinite(colour) && colour >= 0 && colour <= 16777215) KeyboardFormColour = static_cast<int32_t>(colour);
    number(kFlatMelodyVelocity, 0, 1);
    number(kKeyboardSpeed, 20, 500);
    StrSz(kKeyboardFacePicture) = in.ReadText();
    number(kKeyboardSoundMode, 0, 1);
    number(kKeyboardBalance, 0, 127);
  } catch (const std::exception&) {
    // The places not yet read keep their values.
  }
}

void LoadKeyMap(int n) {
  // What a save of this key map that was cut short left beside it.
  RemoveLeftoverTempFilesOf(KeyMapPath(n));
  std::vector<char> bytes;
  if (ReadWholePlainFile(KeyMapPath(n), kLargestKeyboardSettingsBytes, bytes) != WholeFileRead::Read) return;
  RecordReader in(BytesView(bytes));
  try {
    for (int k = 0; k < kKeys && !in.AtEnd(); ++k)
      Sz(kKeyMapFirst + k) = static_cast<Single>(ReadWholeIn(in, 0, 255));
  } catch (const std::exception&) {
    // The codes not read keep their values.
  }
}

bool SaveKeyMap(int n) {
  RecordWriter w;
  for (int k = 0; k < kKeys; ++k) {
    w.Number(Sz(kKeyMapFirst + k));
    w.EndRecord();
  }
  return ReplaceFileReported(UserFile("zdy" + std::to_string(n)), w.Bytes());
}
