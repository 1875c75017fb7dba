#include "playback/midi_file_writer.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>

#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/file_replace.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/score_compiler.h"

std::array<MidiItem, 51> MidiHeaderItems;
std::array<std::vector<MidiItem>, 17> MidiTrackItems;
std::array<int32_t, 17> MidiTrackTop;
VbArray<WalkPosition, 0, 20> WalkParts;
int16_t WalkPart = 0;
VbArray<int16_t, 0, 20> ExportChannel;
VbArray<Single, 0, 16> ChannelProgram;

const char* const MidiCreditText = " 本文件由Tonvale乐谱编辑器制作";

namespace {

constexpr int kMaxParts = 16;
constexpr int kPrefixTop = 12;

int PartCount() { return std::clamp(vb::CLng(Sz(kVoices)), 0, kMaxParts); }

MidiItem Item(uint32_t value, int bytes) { return MidiItem{value, static_cast<uint8_t>(bytes)}; }

// Four characters as one item, first character first.
MidiItem Tag(const char (&tag)[5]) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(tag[i]);
  return Item(v, 4);
}

// Up to four bytes given in file order as one item.
MidiItem Bytes(std::initializer_list<uint8_t> bytes) {
  uint32_t v = 0;
  int shift = 0;
  for (uint8_t b : bytes) {
    v |= static_cast<uint32_t>(b) << shift;
    shift += 8;
  }
  return Item(v, static_cast<int>(bytes.size()));
}

void AppendBytes(std::string& out, const MidiItem& item) {
  for (int i = 0; i < item.Bytes; ++i) out.push_back(static_cast<char>((item.Value >> (8 * i)) & 0xFF));
}

uint8_t ClampByte(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<uint8_t>(std::clamp(vb::RoundHalfEven(v), 0.0, 255.0));
}

// The time signature's four bytes, each formed alone: numerator, the whole
// part of the denominator's base-2 logarithm (at most 7), MIDI clocks per
// click (96 / denominator, rounded) and 8.
MidiItem TimeSignatureItem() {
  const double num = Sz(kMetreNumerator);
  const double den = Sz(kMetreDenominator);
  int dd = 0;
  if (den >= 1)
    for (double d = den; d >= 2 && dd < 7; d /= 2) ++dd;
  const uint8_t cc = den > 0 ? ClampByte(96.0 / den) : 24;
  return Bytes({ClampByte(num), static_cast<uint8_t>(dd), cc, 8});
}

// The texts in the ANSI code page, as they follow their length items.
struct ConductorTexts {
  std::string Title, Notice, Extra;
};

ConductorTexts TextsInCodePage() {
  return {Utf8ToGbk(MidiTitle), Utf8ToGbk(MidiNotice) + Utf8ToGbk(MidiCreditText), Utf8ToGbk(MidiExtraText)};
}

void PutBigEndian(MidiItem* items, uint32_t value) {
  for (int i = 0; i < 4; ++i) items[i] = Item((value >> (8 * (3 - i))) & 0xFF, 1);
}

// A part's program as its item byte.
uint8_t ProgramByte(Single program) { return static_cast<uint8_t>(std::clamp(vb::CLng(program), 0, 127)); }

void BuildTrackPrefix(int t) {
  std::vector<MidiItem>& items = MidiTrackItems[static_cast<size_t>(t)];
  items.assign(kPrefixTop + 1, MidiItem{});
  items[0] = Tag("MTrk");
  // The part's own program goes with the channel the part has settled on
  // (a channel that the 16-voice shift passed through keeps another voice's
  // program in ChannelProgram).
  const int channel = ExportChannel(t) & 0x0F;
  const uint8_t program = ProgramByte(Sz(kInstrumentBase + t - 1));
  const uint8_t pan = static_cast<uint8_t>(std::clamp(vb::CLng(Sz(kPanBase - 1 + t)), 0, 127));
  items[5] = Item(0, 1);
  items[6] = Item(0xC0u + static_cast<uint32_t>(channel), 1);
  items[7] = Item(program, 1);
  items[8] = Item(0, 1);
  items[9] = Item(0xB0u + static_cast<uint32_t>(channel), 1);
  items[10] = Item(0x0A, 1);
  items[11] = Item(pan, 1);
  items[12] = Item(0, 1);
  MidiTrackTop[static_cast<size_t>(t)] = kPrefixTop;
}

// Sets track t's length field to the bytes from item 5 to its last item.
void SetTrackLength(int t) {
  std::vector<MidiItem>& items = MidiTrackItems[static_cast<size_t>(t)];
  uint32_t length = 0;
  const int top = MidiTrackTop[static_cast<size_t>(t)];
  for (int i = 5; i <= top; ++i) length += items[static_cast<size_t>(i)].Bytes;
  PutBigEndian(&items[1], length);
}

std::string FailureText(const std::string& path, WriteFault fault) {
  return "MIDI文件写入失败，文件“" + path + "”没有保存，原有文件保持不变。" + WriteFaultText(fault, path);
}

}  // namespace

int32_t AnsiByteLength(const std::string& text) { return vb::AnsiLen(text); }

void DeleteFileQuiet(const std::string& path) { QFile::remove(QString::fromStdString(path)); }

MidiItem VariableLengthItem(uint32_t value) {
  value = std::min<uint32_t>(value, 0x0FFFFFFF);
  // The groups of seven bits, most significant first; all but the last
  // carry the continuation bit.
  uint8_t groups[4];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t b = groups[n - 1 - i];
    if (i != n - 1) b |= 0x80;
    v |= static_cast<uint32_t>(b) << (8 * i);
  }
  return Item(v, n);
}

std::array<uint8_t, 3> TempoBytes(Single tempo) {
  const double t = tempo;
  const double microseconds = t > 0 ? 60000000.0 / t : 0;
  if (!(t > 0) || !(microseconds <= 0xFFFFFF)) return {0xFF, 0xFF, 0xFF};
  const uint8_t t1 = static_cast<uint8_t>(std::floor(60000000.0 / (t * 65536.0)));
  const int64_t r = static_cast<int64_t>(vb::RoundHalfEven(microseconds));
  return {t1, static_cast<uint8_t>((r % 65536) / 256), static_cast<uint8_t>(r % 256)};
}

void AppendTrackItem(int part, uint32_t value, int bytes) {
  if (part < 1 || part > kMaxParts) return;
  const size_t t = static_cast<size_t>(part);
  std::vector<MidiItem>& items = MidiTrackItems[t];
  const int32_t top = ++MidiTrackTop[t];
  if (static_cast<size_t>(top) >= items.size()) items.resize(static_cast<size_t>(top) + 1);
  items[static_cast<size_t>(top)] = Item(value, bytes);
}

void ClearMidiWriter() {
  MidiHeaderItems.fill(MidiItem{});
  for (auto& track : MidiTrackItems) {
    track.clear();
    track.shrink_to_fit();
  }
  MidiTrackTop.fill(0);
  WalkParts.Fill(WalkPosition{});
  ExportChannel.Fill(0);
  ChannelProgram.Fill(0);
  WalkPart = 0;
}

void BuildMidiHeader() {
  ApplyInitialMidiSettings(0);
  const ConductorTexts texts = TextsInCodePage();
  const int parts = PartCount();
  MidiItem* h = MidiHeaderItems.data();
  h[0] = Tag("MThd");
  PutBigEndian(&h[1], 6);
  h[5] = Item(0, 1);
  h[6] = Item(1, 1);
  h[7] = Item(0, 1);
  h[8] = Item(static_cast<uint32_t>(parts + 1), 1);
  h[9] = Item(0, 1);
  h[10] = Item(0x60, 1);
  h[11] = Tag("MTrk");
  h[16] = Item(0, 1);
  h[17] = Bytes({0xFF, 0x03});
  h[18] = VariableLengthItem(static_cast<uint32_t>(texts.Title.size()));
  h[19] = Item(0, 1);
  h[20] = Bytes({0xFF, 0x02});
  h[21] = VariableLengthItem(static_cast<uint32_t>(texts.Notice.size()));
  h[22] = Item(0, 1);
  h[23] = Bytes({0xFF, 0x01});
  h[24] = VariableLengthItem(static_cast<uint32_t>(texts.Extra.size()));
  h[25] = Item(0, 1);
  h[26] = Bytes({0xFF, 0x58, 0x04});
  h[27] = TimeSignatureItem();
  h[28] = Item(0, 1);
  h[29] = Bytes({0xFF, 0x59, 0x02});
  const int key = Cells.Contains(FirstColumn, kLineStartRow, 0) ? Cells.Read(FirstColumn, kLineStartRow, 0).升降记号 : 0;
  h[30] = Item(static_cast<uint8_t>(static_cast<int8_t>(std::clamp(key, -128, 127))), 1);
  h[31] = Item(0, 1);
  h[32] = Item(0, 1);
  h[33] = Bytes({0xFF, 0x51, 0x03});
  const std::array<uint8_t, 3> tempo = TempoBytes(Sz(kTempo));
  for (int i = 0; i < 3; ++i) h[34 + i] = Item(tempo[static_cast<size_t>(i)], 1);
  h[37] = Item(0x83, 1);
  h[38] = Item(0, 1);
  h[39] = Bytes({0xFF, 0x2F});
  h[40] = Item(0, 1);
  uint32_t length = static_cast<uint32_t>(texts.Title.size() + texts.Notice.size() + texts.Extra.size());
  for (int i = 16; i <= 40; ++i) length += h[i].Bytes;
  PutBigEndian(&h[12], length);

  // Every part's channel is settled first; each prefix pairs the part's
  // channel with that channel's program.
  AssignMidiChannels(1);
  for (int t = 1; t <= parts; ++t) BuildTrackPrefix(t);
}

std::string MidiFileBytes() {
  const ConductorTexts texts = TextsInCodePage();
  std::string out;
  size_t total = 0;
  for (int t = 1; t <= PartCount(); ++t) total += 4 * (static_cast<size_t>(MidiTrackTop[static_cast<size_t>(t)]) + 1);
  out.reserve(200 + texts.Title.size() + texts.Notice.size() + texts.Extra.size() + total);
  for (int i = 0; i <= 40; ++i) {
    AppendBytes(out, MidiHeaderItems[static_cast<size_t>(i)]);
    if (i == 18) out += texts.Title;
    if (i == 21) out += texts.Notice;
    if (i == 24) out += texts.Extra;
  }
  for (int t = 1; t <= PartCount(); ++t) {
    const std::vector<MidiItem>& items = MidiTrackItems[static_cast<size_t>(t)];
    const int top = std::min<int>(MidiTrackTop[static_cast<size_t>(t)], static_cast<int>(items.size()) - 1);
    for (int i = 0; i <= top; ++i) AppendBytes(out, items[static_cast<size_t>(i)]);
  }
  return out;
}

bool MakeMidiFile(const std::string& path) {
  ClearMidiWriter();
  BuildMidiHeader();
  CompileScoreForMidi();
  WriteMidiTracks();
  for (int t = 1; t <= PartCount(); ++t) {
    AppendTrackItem(t, 0xFF, 1);
    AppendTrackItem(t, 0x2F, 1);
    AppendTrackItem(t, 0x00, 1);
    SetTrackLength(t);
  }
  // The old file makes way only when the new one is complete: the bytes go
  // to a temporary file that replaces it at the end.
  const WriteFault fault = ReplaceFileContents(path, MidiFileBytes());
  // A file the user chose not to make through a link needs no message.
  if (fault != WriteFault::None && fault != WriteFault::Declined)
    MsgBox(FailureText(path, fault), kOkOnly + kExclamation);
  return fault == WriteFault::None;
}
