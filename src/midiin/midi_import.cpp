#include "midiin/midi_import.h"

#include <optional>
#include <string>
#include <vector>

#include "midiin/import_cleanup.h"
#include "midiin/import_grid_writer.h"
#include "midiin/import_note_values.h"
#include "midiin/midi_file_reader.h"
#include "midiin/midi_import_form.h"
#include "midiin/midi_import_state.h"
#include "model/new_score.h"
#include "model/part_clefs.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "notation/grid_upkeep.h"
#include "platform/message_box.h"

namespace {

constexpr const char* kUnsupported = "不支持的格式";
constexpr const char* kErrorTitle = "出错";
constexpr const char* kDrumsOnly = "这个MIDI文件只有打击乐音轨（第10通道），打击乐音轨不能调入。";

// The status line after an import that left percussion out: whole tracks,
// channel-10 notes of tracks that came in, or both.
std::string DrumsLeftOutText(int tracks, int notes) {
  const std::string t = std::to_string(tracks), n = std::to_string(notes);
  if (notes == 0) return "系统信息：已略去" + t + "个打击乐音轨（第10通道），打击乐音轨不能调入。";
  if (tracks == 0) return "系统信息：已略去" + n + "个打击乐音符（第10通道），打击乐不能调入。";
  return "系统信息：已略去" + t + "个打击乐音轨和另外" + n + "个打击乐音符（第10通道），打击乐不能调入。";
}

// What the user is told of a file that gave less than it holds: the bytes
// ended inside it, or the file is longer than the import reads; empty when
// neither. imported says whether the part read gave a score.
std::string ShortReadText(bool imported) {
  const MidiFileFacts& f = MidiFileInfo;
  const std::string limit = std::to_string(kMaxMidiFileBytes >> 20) + "MB";
  if (f.BeyondReadLimit && f.CutEventLength > 0) {
    const std::string kind = f.CutEventIsText ? "文字事件" : "系统事件";
    return "这个MIDI文件里有一个长达" + std::to_string(f.CutEventLength) + "字节的" + kind + "，超过了调入能读的" +
           limit + (imported ? "，只调入了它前面的部分。" : "，它前面没有可以调入的音符。");
  }
  if (f.BeyondReadLimit)
    return "这个MIDI文件超过了调入能读的" + limit +
           (imported ? "，只调入了前" + limit + "里的部分。" : "，前" + limit + "里没有可以调入的音符。");
  if (f.EndedEarly)
    return std::string("这个MIDI文件不完整：文件没有写完就结束了，") +
           (imported ? "只调入了读到的部分。" : "读到的部分里没有可以调入的音符。");
  return {};
}

// Tracks 1..n that hold notes on channel 10, which no part takes.
int DrumTracksWithNotes(int n) {
  int count = 0;
  for (int t = 1; t <= n; ++t)
    if (MidiFileInfo.DrumTracks(t) != 0 && TrackHasNotes(t)) ++count;
  return count;
}

// Track 1 of a file whose first track holds no notes is its conductor track
// (tempo, metre and key only) and is left as it is.
int FirstNoteTrack(int n) { return n >= 1 && TrackHasNotes(1) ? 1 : 2; }

}  // namespace

bool TrackHasNotes(int t) {
  for (MidiNode x = FirstNodeOf(t); IsEventNode(x); x = x->下节点)
    if (x->类别 == 1) return true;
  return false;
}

void TakeFileNumerator() {
  Sz(kMetreNumerator) = MidiFileInfo.Numerators(0);
  Sz(kMetreDenominator) = MidiFileInfo.Denominators(0);
  ImportNumerator = MidiFileInfo.Numerators(0);
}

void TakeDialogMetre() {
  Sz(kMetreNumerator) = ChosenNumerator;
  Sz(kMetreDenominator) = ChosenDenominator;
  ImportNumerator = ChosenNumerator;
}

void PrepareTrackLists(int n) {
  ShowMidiImportForm();
  TakeFileNumerator();
  if (ChosenNumerator != 0) TakeDialogMetre();
  const int first = FirstNoteTrack(n);
  for (int t = first; t <= n; ++t) KeepLeadIn(t);
  if (ChosenStartBeat != 0) InsertStartRest(first, n);
  PadTracksToLongest(first, n);
  // Only the tracks KeepNoteTracks keeps are worth cleaning up; the others
  // are dropped whatever they hold.
  std::vector<int> kept;
  for (int t = 1; t <= n && static_cast<int>(kept.size()) < kMaxImportParts; ++t)
    if (t >= first && MidiFileInfo.DrumTracks(t) == 0 && TrackHasNotes(t)) kept.push_back(t);
  for (int t : kept) {
    FoldLeadingEvents(t);
    DropOtherEvents(t);
    MergeRests(t);
    CollapseChordOnsets(t);
    AbsorbNoteOffs(t);
    DropZeroRests(t);
    AbsorbShortRests(t);
    TrimTrackToScore(t, static_cast<int>(kept.size()));
    SplitAtBarLines(t);
    SplitLongRests(t);
    MarkBarLines(t);
    MarkBeatGroups(t);
  }
}

void KeepNoteTracks(int n) {
  int k = -1;
  for (int t = 1; t <= n; ++t) {
    if (MidiFileInfo.DrumTracks(t) != 0 || !TrackHasNotes(t)) continue;
    ++k;
    TrackLists.at(static_cast<size_t>(k)) = TrackList(t);
    MidiFileInfo.TrackPrograms(k) = MidiFileInfo.TrackPrograms(t);
    MidiFileInfo.DrumTracks(k) = MidiFileInfo.DrumTracks(t);
    if (k >= kMaxImportParts - 1) break;
  }
  MidiImportPartCount = k;
}

void SetImportTempo(int tempo) { Sz(kTempo) = static_cast<Single>(tempo); }

void SetImportProgram(int program, int part) {
  Sz(kInstrumentBase + part) = static_cast<Single>(program);
  ChangeMarkTable(0).Instrument[static_cast<size_t>(part)] = program;
}

void SetImportDrumPart(int part) { Sz(kDrumFlagBase + part) = 0; }

void ChooseImportClefs() {
  for (int p = 0; p <= MidiImportPartCount; ++p) {
    int64_t sum = 0, count = 0;
    for (MidiNode x = FirstNodeOf(p); IsEventNode(x); x = x->下节点)
      if (x->类别 == 1 && x->音高 > 0) {
        sum += x->音高;
        ++count;
      }
    const bool treble = count == 0 || static_cast<double>(sum) / static_cast<double>(count) > 55.0;
    PartClefs(p) = treble ? kClefTreble : kClefBass;
  }
}

void ApplyImportKey() {
  std::optional<int> sharps;
  if (KeyChosen != 0) sharps = KeyCodeToSharps(ChosenKey);
  else if (MidiFileInfo.SignatureFound == 1) sharps = MidiFileInfo.SignatureSharps;
  else sharps = KeyCodeToSharps(DefaultImportKey);
  const int s = sharps.value_or(0);
  SetupLineStarts(static_cast<int16_t>(s));
  ImportKeySharps = s;
}

void SetupImportParts(int k) {
  Sz(kVoices) = static_cast<Single>(k + 1);
  Announce(WindowHooks.VoicesChanged);
  SetImportTempo(MidiFileInfo.Tempos(0));
  for (int p = 0; p <= k; ++p) {
    SetImportDrumPart(p);
    SetImportProgram(MidiFileInfo.TrackPrograms(p), p);
  }
  ChooseImportClefs();
  ApplyImportKey();
  if (ChosenTempo != 0) Sz(kTempo) = ChosenTempo;
}

bool ConvertMidiToScore(int n) {
  const int drums = DrumTracksWithNotes(n);
  PrepareTrackLists(n);
  KeepNoteTracks(n);
  if (MidiImportPartCount == -1) {
    // A file of percussion only is a file of a kind the import leaves out,
    // not one it cannot read.
    const std::string shortRead = ShortReadText(false);
    MsgBox(!shortRead.empty() ? shortRead : drums > 0 ? kDrumsOnly : kUnsupported, kOkOnly, kErrorTitle);
    NewScore();
    return false;
  }
  SetupImportParts(MidiImportPartCount);
  WriteTracksToGrid(MidiImportPartCount);
  ApplyImportKey();
  // The score starts with the imported metre, tempo and instruments: the
  // page and the player take them from the score's first settings.
  BuildInitialChangeMark();
  const int drumNotes = MidiFileInfo.DrumNotesLeftOut;
  if (drums > 0 || drumNotes > 0) Announce(WindowHooks.StatusText, 1, DrumsLeftOutText(drums, drumNotes));
  const std::string shortRead = ShortReadText(true);
  if (!shortRead.empty()) MsgBox(shortRead, kOkOnly + kExclamation);
  return true;
}
