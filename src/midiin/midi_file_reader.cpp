#include "midiin/midi_file_reader.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

#include "editing/midi_key_entry.h"
#include "midiin/import_grid_writer.h"
#include "midiin/midi_import.h"
#include "model/cell_routines.h"
#include "model/new_score.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/file_replace.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"
#include "platform/vb.h"

int32_t DrumSeen = 0;
int32_t TempoCount = -1;

namespace {

// Reading stops after this many events, as at the end of a cut-off file.
constexpr int64_t kMaxMidiEvents = 1 << 20;
// A track's time is counted up to this many quarter notes: far more than a
// score's lines can hold, and small enough that no sum of ticks overflows.
constexpr int64_t kMaxTrackQuarters = 32768;

constexpr const char* kOpenFailed = "无法打开这个MIDI文件，当前乐谱没有改动。";

// The two data bytes of the last channel event, carried from one event to
// the next over the whole file.
uint8_t g_keyByte = 0;
uint8_t g_velocityByte = 0;
int64_t g_trackTicks = 0;
int64_t g_eventCount = 0;
// A status byte ended the last message before its data was complete: that
// byte starts the next message, at the same time (no delta time before it).
bool g_statusCutIn = false;

// Per track and channel: the note-ons read, and the last program change
// (-1 for none); per channel, the last program change of the whole file.
constexpr int kChannels = 16;
std::array<std::array<int32_t, kChannels>, kMaxMidiTracks + 1> g_channelNotes;
std::array<std::array<int16_t, kChannels>, kMaxMidiTracks + 1> g_trackChannelPrograms;
std::array<int16_t, kChannels> g_channelPrograms;

// Per channel and key of the track being read: the notes sounding, the tick
// of the last note-on and how many of the sounding notes began at that tick.
// An entry counts only for the track whose number (of all tracks read) it
// holds, so a new track needs no clearing of the table.
struct SoundingKey {
  uint32_t track = 0;
  int32_t count = 0;
  int32_t atLastOnset = 0;
  int64_t lastOnset = -1;
};
constexpr int kKeys = 128;
std::array<std::array<SoundingKey, kKeys>, kChannels> g_sounding;
uint32_t g_tracksRead = 0;

SoundingKey& Sounding(int status, uint8_t key) {
  SoundingKey& s = g_sounding[static_cast<size_t>(status & 0x0F)][key & 0x7F];
  if (s.track != g_tracksRead) s = SoundingKey{g_tracksRead};
  return s;
}
// The first note-on node of the track at g_onsetTick, the tick of the last
// note-on read (the track's ring holds it).
循环链表节点* g_firstOnsetNode = nullptr;
int64_t g_onsetTick = -1;
// The note-on and note-off nodes of the track on channel 10.
std::vector<MidiNode> g_drumNodes;
constexpr size_t kDrumChannel = 9;

void StartTrackReading() {
  if (++g_tracksRead == 0) {
    // The count went round: no entry may seem to be of the new track.
    for (auto& channel : g_sounding) channel.fill(SoundingKey{});
    g_tracksRead = 1;
  }
  g_firstOnsetNode = nullptr;
  g_onsetTick = -1;
  g_drumNodes.clear();
  g_statusCutIn = false;
}

void ClearChannelFacts() {
  for (auto& track : g_channelNotes) track.fill(0);
  for (auto& track : g_trackChannelPrograms) track.fill(-1);
  g_channelPrograms.fill(-1);
}

void NoteOnSeen(int t, int status) { ++g_channelNotes[static_cast<size_t>(t)][static_cast<size_t>(status & 0x0F)]; }

void KeepIfDrumNode(int status, const MidiNode& x) {
  if (static_cast<size_t>(status & 0x0F) == kDrumChannel) g_drumNodes.push_back(x);
}

// A note-on just appended as CurrentNode.
void NoteStarted(int status, uint8_t key) {
  SoundingKey& s = Sounding(status, key);
  ++s.count;
  if (s.lastOnset == g_trackTicks) {
    ++s.atLastOnset;
  } else {
    s.lastOnset = g_trackTicks;
    s.atLastOnset = 1;
  }
  if (g_onsetTick != g_trackTicks) {
    g_onsetTick = g_trackTicks;
    g_firstOnsetNode = CurrentNode.get();
  }
  KeepIfDrumNode(status, CurrentNode);
}

// A note-off just appended as CurrentNode. It ends the key's earliest
// sounding note. When that note began before this tick and note-ons of this
// tick stand before the note-off (files often write the next note before
// the release of the last), the note-off moves in front of them: the
// clean-up takes a note's length from the events that follow it, so the
// release of the note before must not stand after a note that starts.
void NoteEnded(int status, uint8_t key) {
  SoundingKey& s = Sounding(status, key);
  const int32_t startedNow = s.lastOnset == g_trackTicks ? s.atLastOnset : 0;
  if (s.count > startedNow) {
    --s.count;
    if (g_onsetTick == g_trackTicks && g_firstOnsetNode) {
      const MidiNode off = CurrentNode;
      MidiNode before = g_firstOnsetNode->上节点;
      before->插入为下一节点();
      MidiNode moved = before->下节点;
      moved->标志 = off->标志;
      moved->类别 = off->类别;
      moved->指令 = off->指令;
      moved->音高 = off->音高;
      moved->力度 = off->力度;
      CurrentNode = off->上节点;
      off->删除本节点();
      KeepIfDrumNode(status, moved);
      return;
    }
  } else if (s.count > 0) {
    // It ends a note begun at this very tick.
    --s.count;
    --s.atLastOnset;
  }
  KeepIfDrumNode(status, CurrentNode);
}

// A track that holds notes on other channels besides channel 10 keeps those:
// only its channel-10 note events are left out, each giving its time to the
// event before it (or to the ticks before the track's first event), so the
// track reads as if they had never been in it. A track of channel-10 notes
// alone stays a percussion track.
void LeaveOutDrumNotes(int t) {
  const auto& notes = g_channelNotes[static_cast<size_t>(t)];
  int64_t others = 0;
  for (size_t c = 0; c < notes.size(); ++c)
    if (c != kDrumChannel) others += notes[c];
  if (MidiFileInfo.DrumTracks(t) != 0 && others > 0) {
    for (const MidiNode& x : g_drumNodes) {
      x->上节点->时间 += x->时间;
      x->删除本节点();
    }
    MidiFileInfo.DrumNotesLeftOut += notes[kDrumChannel];
    MidiFileInfo.DrumTracks(t) = 0;
  }
  g_drumNodes.clear();
  g_firstOnsetNode = nullptr;
}

void ProgramSeen(int t, int status, uint8_t program) {
  const size_t channel = static_cast<size_t>(status & 0x0F);
  g_trackChannelPrograms[static_cast<size_t>(t)][channel] = program;
  g_channelPrograms[channel] = program;
}

// A part sounds with the program of the channel that carries its notes (the
// one carrying most of them): the last program change the track gives that
// channel, else the last one any track of the file gives it (a conductor
// track), else none, which plays the first program. Program changes on
// channels the track's notes do not use are not its own.
void TakeNoteChannelPrograms(int n) {
  for (int t = 1; t <= n; ++t) {
    auto notes = g_channelNotes[static_cast<size_t>(t)];
    // Channel 10 carries no part of a track with notes on other channels.
    const int32_t drums = notes[kDrumChannel];
    notes[kDrumChannel] = 0;
    if (std::all_of(notes.begin(), notes.end(), [](int32_t c) { return c == 0; })) notes[kDrumChannel] = drums;
    const size_t channel = static_cast<size_t>(std::max_element(notes.begin(), notes.end()) - notes.begin());
    if (notes[channel] == 0) continue;  // no notes: the track is no part
    int16_t program = g_trackChannelPrograms[static_cast<size_t>(t)][channel];
    if (program < 0) program = g_channelPrograms[channel];
    MidiFileInfo.TrackPrograms(t) = static_cast<uint8_t>(std::max<int16_t>(program, 0));
  }
}

uint8_t At(std::string_view file, int64_t q) {
  return q >= 0 && q < static_cast<int64_t>(file.size()) ? static_cast<uint8_t>(file[static_cast<size_t>(q)]) : 0;
}

uint32_t BigEndian(std::string_view file, int64_t q, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | At(file, q + i);
  return v;
}

bool TagAt(std::string_view file, int64_t q, std::string_view tag) {
  for (size_t i = 0; i < tag.size(); ++i)
    if (At(file, q + static_cast<int64_t>(i)) != static_cast<uint8_t>(tag[i])) return false;
  return true;
}

// Gives every node of every ring its links back, so the rings of the last
// import are freed.
void ReleaseTrackLists() {
  std::unordered_set<循环链表节点*> seen;
  std::vector<MidiNode> nodes;
  for (const MidiNode& head : TrackLists) {
    if (!head || !seen.insert(head.get()).second) continue;
    nodes.push_back(head);
    for (MidiNode x = head->下节点; x && x != head; x = x->下节点) nodes.push_back(x);
  }
  for (const MidiNode& x : nodes) x->消除();
  TrackLists.clear();
  CurrentNode.reset();
}

// The delta time of the next event goes on the node appended last (or the
// head); a track's time stops growing at kMaxTrackQuarters.
void StoreDelta(uint32_t delta) {
  const int64_t limit = kMaxTrackQuarters * std::max<int32_t>(MidiDivision, 1);
  const int64_t take = std::min<int64_t>(delta, std::max<int64_t>(limit - g_trackTicks, 0));
  g_trackTicks += take;
  CurrentNode->时间 = static_cast<int32_t>(take);
}

// The next data byte of a channel message. A byte with its top bit set is
// no data but a status byte: it ends the message, which is then dropped
// whole, and starts the next one (q is left on it).
bool DataByte(std::string_view file, int64_t& q, uint8_t& out) {
  const uint8_t b = At(file, q);
  if (b & 0x80) {
    g_statusCutIn = true;
    return false;
  }
  out = b;
  ++q;
  return true;
}

// The two data bytes of a channel message; false when a status byte cut
// the message short (the carried bytes then stay as they were).
bool ReadTwoDataBytes(std::string_view file, int64_t& q) {
  uint8_t key = 0, velocity = 0;
  if (!DataByte(file, q, key) || !DataByte(file, q, velocity)) return false;
  g_keyByte = key;
  g_velocityByte = velocity;
  return true;
}

// The one data byte of a program change or a channel pressure.
bool ReadOneDataByte(std::string_view file, int64_t& q) {
  uint8_t value = 0;
  if (!DataByte(file, q, value)) return false;
  g_keyByte = value;
  return true;
}

// A text or system event of length bytes from q that runs past the bytes
// read.
void NoteCutEvent(std::string_view file, int64_t q, int64_t length, bool text = false) {
  if (q + length <= static_cast<int64_t>(file.size()) || length <= MidiFileInfo.CutEventLength) return;
  MidiFileInfo.CutEventLength = length;
  MidiFileInfo.CutEventIsText = text;
}

// One event at q of track t: its delta time, its status (or the running
// status) and its data.
void ReadEvent(std::string_view file, int64_t& q, int t, int& running) {
  // A message that a status byte cut short left its delta time on the node
  // before it: the message that byte starts takes that time.
  if (g_statusCutIn) g_statusCutIn = false;
  else StoreDelta(ReadVarLen(file, q));
  const uint8_t b = At(file, q);
  if (b & 0x80) {
    running = b;
    ++q;
    if (b == 0x99 && DrumSeen == 0) {
      MidiFileInfo.DrumTracks(t) = 1;
      DrumSeen = 1;
    }
  }
  ++g_eventCount;
  if (running < 0) {
    // No status yet in this track: the byte is read again as a delta time.
    AddEventNode(kMidiKeyPressure, g_keyByte, g_velocityByte);
    return;
  }
  switch (running & 0xF0) {
    case 0x80:
      if (!ReadTwoDataBytes(file, q)) break;
      AddEventNode(kMidiNoteOff, g_keyByte, g_velocityByte);
      NoteEnded(running, g_keyByte);
      break;
    case 0x90:
      if (!ReadTwoDataBytes(file, q)) break;
      if (g_velocityByte > 0) {
        AddNoteOnNode(kMidiNoteOn, g_keyByte, g_velocityByte);
        NoteOnSeen(t, running);
        NoteStarted(running, g_keyByte);
      } else {
        AddEventNode(kMidiNoteOn, g_keyByte, g_velocityByte);
        NoteEnded(running, g_keyByte);
      }
      break;
    case 0xA0:
      if (!ReadTwoDataBytes(file, q)) break;
      AddEventNode(kMidiKeyPressure, g_keyByte, g_velocityByte);
      break;
    case 0xB0:
      if (!ReadTwoDataBytes(file, q)) break;
      AddEventNode(kMidiControl, g_keyByte, g_velocityByte);
      break;
    case 0xC0:
      if (!ReadOneDataByte(file, q)) break;
      AddEventNode(kMidiProgram, g_keyByte, g_velocityByte);
      MidiFileInfo.TrackPrograms(t) = g_keyByte;
      ProgramSeen(t, running, g_keyByte);
      break;
    case 0xD0:
      if (!ReadOneDataByte(file, q)) break;
      AddEventNode(kMidiChannelPressure, g_keyByte, g_velocityByte);
      break;
    case 0xE0:
      if (!ReadTwoDataBytes(file, q)) break;
      AddEventNode(kMidiPitchBend, g_keyByte, g_velocityByte);
      break;
    default:
      if (running == 0xF0 || running == 0xF7) {
        const uint32_t length = ReadVarLen(file, q);
        NoteCutEvent(file, q, length);
        q += length;
      } else if (running == 0xFF) {
        ReadMetaEvent(file, q);
      }
      AddEventNode(kMidiSystem, g_keyByte, g_velocityByte);
      break;
  }
}

}  // namespace

int ReadMidiTracks(std::string_view file) {
  if (TagAt(file, 0, "MThd") && file.size() < 14) MidiFileInfo.EndedEarly = true;
  if (!TagAt(file, 0, "MThd") || BigEndian(file, 4, 4) != 6) return 0;
  const uint32_t format = BigEndian(file, 8, 2);
  int n = static_cast<int>(BigEndian(file, 10, 2));
  MidiDivision = static_cast<int16_t>(BigEndian(file, 12, 2));
  if (format > 2 || (format == 0 && n > 1)) return 0;
  // A division of 0 or in SMPTE time gives no beat to measure notes by.
  if (MidiDivision <= 0) return 0;
  n = std::min(n, kMaxMidiTracks);
  if (n == 0) return 0;
  CreateTrackLists(n);

  const int64_t size = static_cast<int64_t>(file.size());
  int64_t expected = 14;
  for (int t = 1; t <= n && g_eventCount < kMaxMidiEvents; ++t) {
    CurrentNode = TrackList(t);
    DrumSeen = 0;
    g_trackTicks = 0;
    StartTrackReading();
    int64_t p = -1;
    for (int64_t offset : {0, -1, -2, 1, 2})
      if (expected + offset >= 0 && TagAt(file, expected + offset, "MTrk")) {
        p = expected + offset;
        break;
      }
    if (p < 0) {
      // No bytes left for the chunks the header counts: the file was cut.
      if (expected + 8 > size) MidiFileInfo.EndedEarly = true;
      break;
    }
    const int64_t s = p + 8;
    // A chunk that runs past the end of the file ends there.
    const int64_t declared = BigEndian(file, p + 4, 4);
    if (declared > size - s) MidiFileInfo.EndedEarly = true;
    const int64_t length = std::max<int64_t>(0, std::min<int64_t>(declared, size - s));
    int running = -1;
    int64_t q = s;
    while (q - s < length && g_eventCount < kMaxMidiEvents) {
      ReadEvent(file, q, t, running);
      if (q > s + length) q = s + length;
    }
    LeaveOutDrumNotes(t);
    expected = s + length;
  }
  TakeNoteChannelPrograms(n);
  // A file without a time signature is in 4/4, one without a tempo at 120.
  if (MidiFileInfo.Numerators(0) == 0) {
    MidiFileInfo.Numerators(0) = 4;
    MidiFileInfo.Denominators(0) = 4;
  }
  if (TempoCount < 0) MidiFileInfo.Tempos(0) = 120;
  return n;
}

uint32_t ReadVarLen(std::string_view file, int64_t& position) {
  uint32_t value = 0;
  while (position < static_cast<int64_t>(file.size())) {
    const uint8_t b = At(file, position++);
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return value;
}

void ReadMetaEvent(std::string_view file, int64_t& position) {
  int64_t& q = position;
  const uint8_t type = At(file, q++);
  if (type == 0x00) {
    if (At(file, q++) != 0) q += 2;
  } else if (type >= 0x01 && type <= 0x07) {
    const uint32_t length = ReadVarLen(file, q);
    NoteCutEvent(file, q, length, true);
    q += length;
  } else if (type == 0x20 || type == 0x21) {
    q += 2;
  } else if (type == 0x2F) {
    q += 1;
  } else if (type == 0x51) {
    ++q;
    const uint32_t micros = BigEndian(file, q, 3);
    q += 3;
    // A tempo of 0 microseconds per quarter is no tempo; one above 255 beats
    // per minute is held at 255, the most a tempo entry holds.
    if (micros == 0) return;
    const int32_t tempo = std::min(vb::CLng(60000000.0 / micros), 255);
    Sz(kTempo) = static_cast<Single>(tempo);
    Sz(kKeyboardSpeed) = static_cast<Single>(tempo);
    if (TempoCount < 100) ++TempoCount;
    MidiFileInfo.Tempos(TempoCount) = static_cast<uint8_t>(tempo);
  } else if (type == 0x54) {
    const uint8_t length = At(file, q++);
    q += length;
  } else if (type == 0x58) {
    ++q;
    const uint8_t numerator = At(file, q);
    q += 4;
    MidiFileInfo.Numerators(0) = (numerator == 2 || numerator == 3 || numerator == 4) ? numerator : 4;
    MidiFileInfo.Denominators(0) = 4;
  } else if (type == 0x59) {
    const uint8_t length = At(file, q++);
    const uint8_t raw = length > 0 ? At(file, q) : 0;
    q += length;
    const int sharps = raw > 128 ? raw - 256 : raw;
    // Every key signature a file states is its key, C major (or A minor,
    // no sharps or flats) as much as any other, wherever it stands; the last
    // one wins. A value no key has records nothing.
    if (sharps >= -7 && sharps <= 7) {
      MidiFileInfo.SignatureKey = MidiKeyToText(sharps, 0);
      MidiFileInfo.SignatureFound = 1;
      MidiFileInfo.SignatureSharps = static_cast<int16_t>(sharps);
    }
  } else {
    const uint32_t length = ReadVarLen(file, q);
    NoteCutEvent(file, q, length);
    q += length;
  }
}

void ClearMidiReading() {
  ReleaseTrackLists();
  MidiFileInfo = MidiFileFacts{};
  MidiFileInfo.SignatureKey = kKeyCodeC;
  MidiDivision = 0;
  DrumSeen = 0;
  TempoCount = -1;
  g_keyByte = 0;
  g_velocityByte = 0;
  g_trackTicks = 0;
  g_eventCount = 0;
  g_statusCutIn = false;
  ClearChannelFacts();
}

void ClearMidiImport() {
  NewScore();
  ClearMidiReading();
  ClearImportWriting();
  ChosenKey = 0;
  KeyChosen = 0;
  ChosenTempo = 0;
  ChosenNumerator = 0;
  ChosenDenominator = 0;
  ChosenStartBeat = 0;
  ImportNumerator = 0;
  MidiImportPartCount = 0;
  DefaultImportKey = kKeyCodeC;
  GrowScoreLines(17);
}

void CreateTrackLists(int n) {
  ReleaseTrackLists();
  TrackLists.assign(static_cast<size_t>(n) + 1, nullptr);
  for (int t = 1; t <= n; ++t) TrackLists[static_cast<size_t>(t)] = 循环链表节点::新建();
  // Reading starts in the first track. A ring of one of its own here would
  // link to itself and outlive the import, since nothing releases it.
  CurrentNode = n >= 1 ? TrackLists[1] : nullptr;
}

void AddEventNode(int code, uint8_t key, uint8_t velocity) {
  CurrentNode->插入为下一节点();
  CurrentNode = CurrentNode->下节点;
  CurrentNode->标志 = 1;
  CurrentNode->类别 = (code == kMidiNoteOff || code == kMidiNoteOn) ? 8 : 0;
  CurrentNode->指令 = static_cast<uint8_t>(code);
  CurrentNode->音高 = key;
  CurrentNode->力度 = static_cast<uint8_t>(velocity + 100);
}

void AddNoteOnNode(int code, uint8_t key, uint8_t velocity) {
  AddEventNode(code, key, velocity);
  CurrentNode->类别 = 1;
}

bool ReadMidiData(std::string_view file, bool beyondLimit) {
  ClearMidiImport();
  MidiFileInfo.BeyondReadLimit = beyondLimit;
  return ConvertMidiToScore(ReadMidiTracks(file));
}

bool ReadMidiFile(const std::string& path) {
  // Only a plain file is read (a FIFO would keep the import waiting for
  // ever), at its size up to the largest size taken.
  // What an export to this file that was cut short left beside it.
  RemoveLeftoverTempFilesOf(path);
  // A file that does not begin as a MIDI file is refused from its first
  // bytes, as it would be from all of them: the rest is never read.
  const auto head = ReadPlainFileBytes(path, 4);
  if (head && BytesView(*head) != "MThd") return ReadMidiData(BytesView(*head));
  // One byte more than is read tells whether the file goes on beyond.
  auto bytes = head ? ReadPlainFileBytes(path, kMaxMidiFileBytes + 1) : std::nullopt;
  if (!bytes) {
    MsgBox(kOpenFailed, kOkOnly + kExclamation, "出错");
    return false;
  }
  const bool beyond = static_cast<int64_t>(bytes->size()) > kMaxMidiFileBytes;
  if (beyond) bytes->resize(static_cast<size_t>(kMaxMidiFileBytes));
  return ReadMidiData(BytesView(*bytes), beyond);
}
