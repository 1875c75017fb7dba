#include "mainwindow/file_commands.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/playback_settings_state.h"
#include "model/editor_modes.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/main_window_texts.h"
#include "mainwindow/menu_state.h"
#include "model/message_texts.h"
#include "mainwindow/tools_menu.h"
#include "mainwindow/window_layout.h"
#include "mainwindow/window_lifecycle.h"
#include "midiin/midi_file_reader.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "editing/old_score_conversion.h"
#include "model/part_clefs.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "dialogs/dialog_windows.h"
#include "dialogs/export_dialogs.h"
#include "playback/midi_file_writer.h"
#include "model/shared_routines.h"
#include "platform/file_dialogs.h"
#include "platform/file_replace.h"
#include "model/arc_labels.h"
#include "platform/memory_release.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"
#include "platform/user_paths.h"

namespace {

constexpr const char* kScoreFilter = "music Files (*.mus)|*.mus";
// The captions of an empty recent-file entry: the menu's own caption before
// a list is read, and the one the list writes for an empty slot.
bool IsEmptyRecentEntry(const std::string& caption) {
  return caption.empty() || caption == "空白" || caption == "空 白";
}
constexpr const char* kMidiFilter = "music Files (*.mid)|*.mid";
constexpr const char* kMidiExportFilter = "MIDI Files (*.mid)|*.mid";
constexpr const char* kMidiDamaged = "这个MIDI文件已损坏，无法调入，当前乐谱没有改动。";

// A path the score took without being written there yet (an imported MIDI
// file's ".mus" name): the first save to it asks before it replaces a file.
std::string g_unconfirmedSavePath;
constexpr const char* kUnreadable = "无法读入乐谱：找不到这个文件，或者没有读它的权限。\n";


void NoteRecentPath() {
  if (RecentItemCaption(0) != CurrentPath) Savefilechange(CurrentPath);
}

// Everything a load replaces, kept so that a load that fails can give the
// user back the score that was open before it.
struct ScoreSnapshot {
  ScoreGrid cells;
  VbArray<Single, 0, 1700> sz;
  VbArray<std::string, 0, 44> strSz;
  ChangeMarkStore changeMarks;
  LineStyleStore lineStyles;
  PartStateTableType partState;
  TextStylesRecord textStyles;
  DrumMapTable drumMap;
  VbArray<std::string, -1, 2000> partNames, lineTexts;
  std::string title, musicBy, wordsBy, reserved, midiNotice, midiTitle, midiExtra, path;
  int32_t importedFromMidi = 0;
  VbArray<int32_t, 0, 20> partClefs;
  VbArray<int32_t, -1, 1200> clefOffsets;
  VbArray<int32_t, 0, 3> lineSlotOffsets;
  int32_t pageOriginX = 0, pageOriginY = 0, rowSpacing = 0, baseLineSpacing = 0, lineSpacing = 0,
          firstLineIndent = 0, scoreWidth = 0, baseScoreWidth = 0, fixedColumnWidth = 0,
          nominalColumnWidth = 0, pageHeight = 0;
  float zoom = 1;
  // The grid's layout: an older score's reader widens it before it reads.
  int columnsPerRow = 0, firstColumn = 0, firstNoteColumn = 0;
  int32_t arcIdCounter = 0;
  MainControlState controls;
  // The undo and redo steps of the open score.
  std::array<std::unique_ptr<Ctrlz>, 31> undo, redo;
  // The grid and the large tables were handed over (TakeBeforeNewScore),
  // not copied.
  bool handedOver = false;

  // Calls pair(kept copy, module value) for every value the snapshot holds
  // except the grid and the large tables that NewScore empties
  // (EachLargeTable).
  template <class Pair>
  void EachValue(Pair&& pair) {
    pair(sz, Sz);
    pair(strSz, StrSz);
    pair(partState, PartStateTable);
    pair(textStyles, TextStyles);
    pair(drumMap, DrumMap);
    pair(title, ScoreTitle), pair(musicBy, MusicBy), pair(wordsBy, WordsBy), pair(reserved, ReservedText);
    pair(midiNotice, MidiNotice), pair(midiTitle, MidiTitle), pair(midiExtra, MidiExtraText);
    pair(path, CurrentPath);
    pair(importedFromMidi, ImportedFromMidi);
    pair(partClefs, PartClefs);
    pair(clefOffsets, ClefOffsets);
    pair(lineSlotOffsets, LineSlotOffsets);
    pair(pageOriginX, PageOriginX), pair(pageOriginY, PageOriginY), pair(rowSpacing, RowSpacing);
    pair(baseLineSpacing, BaseLineSpacing), pair(lineSpacing, LineSpacing), pair(firstLineIndent, FirstLineIndent);
    pair(scoreWidth, ScoreWidth), pair(baseScoreWidth, BaseScoreWidth), pair(fixedColumnWidth, FixedColumnWidth);
    pair(nominalColumnWidth, NominalColumnWidth), pair(pageHeight, PageHeight), pair(zoom, Zoom);
    pair(columnsPerRow, ColumnsPerRow), pair(firstColumn, FirstColumn), pair(firstNoteColumn, FirstNoteColumn);
    pair(arcIdCounter, ArcIdCounter);
    pair(controls, Controls);
  }

  // The tables NewScore sets to their empty values whatever they held:
  // pair(kept copy, module value, empty the module value).
  template <class Pair>
  void EachLargeTable(Pair&& pair) {
    pair(changeMarks, ChangeMarkTable, [] { ChangeMarkTable.Fill(ChangeMark{}); });
    pair(lineStyles, LineStyleTable, [] { LineStyleTable.Fill(LineStyle{}); });
    pair(partNames, PartNames, [] {
      for (std::string& s : PartNames) s.clear();
    });
    pair(lineTexts, LineTexts, [] {
      for (std::string& s : LineTexts) s.clear();
    });
  }

  // Keeps a copy of the open score. The steps are handed over, not copied:
  // the load makes new empty rings.
  void Take() {
    handedOver = false;
    cells = Cells;
    EachValue([](auto& kept, auto& value) { kept = value; });
    EachLargeTable([](auto& kept, auto& value, auto) { kept = value; });
    undo = std::move(UndoRing);
    redo = std::move(RedoRing);
  }

  // The same when a new score is made next: the grid and the large tables
  // (the mark table alone holds megabytes) are handed over instead of
  // copied, and the score is left with them empty, as NewScore makes them
  // (the grid keeps its bounds until NewScore sets them).
  void TakeBeforeNewScore() {
    handedOver = true;
    cells = std::move(Cells);
    Cells = ScoreGrid();
    Cells.Create(cells.ColumnLo(), cells.ColumnHi(), cells.LineHi());
    EachValue([](auto& kept, auto& value) { kept = value; });
    EachLargeTable([](auto& kept, auto& value, auto empty) {
      kept.Swap(value);
      empty();
    });
    undo = std::move(UndoRing);
    redo = std::move(RedoRing);
  }

  void Restore() {
    if (handedOver) Cells = std::move(cells);
    else Cells = cells;
    EachValue([](auto& kept, auto& value) { value = kept; });
    if (handedOver) EachLargeTable([](auto& kept, auto& value, auto) { kept.Swap(value); });
    else EachLargeTable([](auto& kept, auto& value, auto) { value = kept; });
    UndoRing = std::move(undo);
    RedoRing = std::move(redo);
    Controls.Changed();
    BuildLineMap();
    ComputeLineHeights();
  }

  // Lets go of the old score's cells and steps once the new one stands.
  void Release() {
    cells = ScoreGrid();
    changeMarks.Fill(ChangeMark{});
    for (auto& step : undo) step.reset();
    for (auto& step : redo) step.reset();
  }
};

// The one snapshot every load uses: its tables are large, and making them
// afresh for each file cost more than reading a small one.
ScoreSnapshot& KeptScore() {
  static const auto kept = std::make_unique<ScoreSnapshot>();
  return *kept;
}

// Makes a new score and reads path into it (the older reader for a
// "rez#2.5" file, which may change path to the converted file's name). When
// nothing could be read the score that was open before comes back, with its
// path and modified flag, and the answer is false.
bool LoadKeepingOldScore(std::string& path) {
  if (!ScoreFileReadable(path)) return false;
  ScoreSnapshot* before = &KeptScore();
  before->TakeBeforeNewScore();
  bool loaded = false;
  try {
    NewScore();
    if (IsOldScoreFile(path) == 1) loaded = LoadOldScoreFile(path);
    else loaded = LoadScoreFile(path);
  } catch (...) {
    loaded = false;
  }
  if (!loaded) before->Restore();
  else g_unconfirmedSavePath.clear();
  before->Release();
  ReleaseFreedMemory();
  return loaded;
}

std::optional<std::string> AskOpenPath() {
  FileDialogRequest r;
  r.Save = false;
  r.Title = MessageTexts(39);
  r.FileName = "*.mus";
  r.Filter = kScoreFilter;
  return ShowFileDialog(r);
}

}  // namespace

bool IsUntitledPath(const std::string& path) { return path.empty() || path == ".mus"; }

bool ScoreFileReadable(const std::string& path) {
  // A folder, a FIFO or a device is no score: it is refused before anything
  // opens it (a FIFO's open would wait for ever).
  if (QFileInfo::exists(QString::fromStdString(path)) && !IsPlainFile(path)) {
    MsgBox(std::string("无法读入乐谱：") + kNotAPlainFile + "\n" + path, kOkOnly + kExclamation);
    return false;
  }
  QByteArray nothing;
  if (ReadPlainFile(path, nothing, 0)) return true;
  MsgBox(kUnreadable + path, kOkOnly + kExclamation);
  return false;
}

std::string WithScoreExtension(const std::string& path) {
  if (QFileInfo(QString::fromStdString(path)).suffix().compare("mus", Qt::CaseInsensitive) == 0) return path;
  return path + ".mus";
}

std::string RecentItemCaption(int index) {
  auto it = MainWindowTexts.MenuCaptions.find("KSLQM(" + std::to_string(index) + ")");
  return it == MainWindowTexts.MenuCaptions.end() ? std::string() : it->second;
}

int YesNoCancel() {
  if (Sz(kScoreModified) != 1) return 0;
  return MsgBox(MessageTexts(29), kYesNoCancel + kExclamation + kDefaultButton3, MessageTexts(30));
}

bool MayDiscardScore() {
  switch (YesNoCancel()) {
    case kYes:
      return m14_Click();
    case kCancel:
      return false;
    default:
      return true;
  }
}

bool m14_Click() {
  if (IsUntitledPath(CurrentPath)) return CXWJ_Click();
  if (CurrentPath == g_unconfirmedSavePath && QFileInfo::exists(QString::fromStdString(CurrentPath)) &&
      MsgBox(MessageTexts(25) + LinkedFileNote(CurrentPath), kYesNo + kExclamation + kDefaultButton2, MessageTexts(26)) != kYes)
    return false;
  if (!SaveScoreFile(CurrentPath)) return false;
  g_unconfirmedSavePath.clear();
  Sz(kScoreModified) = 0;
  return true;
}

bool CXWJ_Click() {
  FileDialogRequest r;
  r.Save = true;
  r.Title = MessageTexts(42);
  r.Filter = kScoreFilter;
  // The proposal is a score file in the score's own folder (for a score
  // recovered from the autosave, where it was saved before), or in the
  // user's documents for a score that has none yet.
  if (!IsUntitledPath(CurrentPath)) r.FileName = CurrentPath;
  else if (!RecoveredScorePath.empty()) r.FileName = RecoveredScorePath;
  else if (!ScoreTitle.empty()) r.FileName = DocumentsDir() + WithScoreExtension(ScoreTitle);
  else r.FileName = DocumentsDir() + "曲名没有设置.mus";
  std::optional<std::string> chosen = ShowFileDialog(r);
  if (!chosen) return false;

  // The score takes the new name only once it was written there.
  const std::string previous = CurrentPath;
  CurrentPath = WithScoreExtension(*chosen);
  LetPendingEventsRun();
  if (QFileInfo::exists(QString::fromStdString(CurrentPath)) &&
      MsgBox(MessageTexts(25) + LinkedFileNote(CurrentPath), kYesNo + kExclamation + kDefaultButton2, MessageTexts(26)) != kYes) {
    CurrentPath = previous;
    return false;
  }
  if (!SaveScoreFile(CurrentPath)) {
    CurrentPath = previous;
    return false;
  }
  NoteRecentPath();
  g_unconfirmedSavePath.clear();
  Sz(kScoreModified) = 0;
  RedrawWholePage();
  return true;
}

void m12_Click() {
  if (!MayDiscardScore()) return;
  std::optional<std::string> chosen = AskOpenPath();
  if (!chosen) return;
  std::string path = *chosen;
  if (!LoadKeepingOldScore(path)) {
    RedrawWholePage();
    return;
  }
  CurrentPath = path;
  RedrawWholePage();
  NoteRecentPath();
  Sz(kScoreModified) = 0;
}

void KSLQM_Click(int index) {
  if (!MayDiscardScore()) return;
  const std::string caption = RecentItemCaption(index);
  if (IsEmptyRecentEntry(caption)) return;
  std::string path = caption;
  bool loaded = LoadKeepingOldScore(path);
  if (loaded) {
    // An older score was read from its converted file: that name is current.
    CurrentPath = path;
    NoteRecentPath();
  }
  Sz(kHoverStale) = 1;
  RedrawWholePage();
  if (loaded) Sz(kScoreModified) = 0;
}

void opennew_Click() {
  if (!MayDiscardScore()) return;
  CurrentPath.clear();
  g_unconfirmedSavePath.clear();
  NewScore();
  ShowWizard();
  jxjx_Click();
  Sz(kScoreModified) = 0;
  XXSZ_Click();
  RedrawWholePage();
}

void m16_Click() {
  Sz(kExitFlag) = 1;
  UnloadMainWindow();
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  const size_t folderEnd = path.find_last_of("\\/");
  const size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
  const size_t dot = path.rfind('.');
  const size_t stem = (dot == std::string::npos || dot < nameStart) ? path.size() : dot;
  return path.substr(0, stem) + extension;
}

std::string MidiScorePath(const std::string& midiPath) { return WithExtension(midiPath, ".mus"); }

std::string MidiExportPath() {
  return IsUntitledPath(CurrentPath) ? DocumentsDir() + "Example.mid" : WithExtension(CurrentPath, ".mid");
}

void zhmidi_Click() {
  if (ShowExportTextsDialog()) {
    LetPendingEventsRun();
    DoneMIDI();
  }
}

void DoneMIDI() {
  FileDialogRequest r;
  r.Save = true;
  r.Title = MessageTexts(41);
  r.FileName = MidiExportPath();
  r.Filter = kMidiExportFilter;
  std::optional<std::string> chosen = ShowFileDialog(r);
  if (!chosen) return;
  LetPendingEventsRun();
  if (QFileInfo::exists(QString::fromStdString(*chosen)) &&
      MsgBox(MessageTexts(25) + LinkedFileNote(*chosen), kYesNo + kQuestion + kDefaultButton2, MessageTexts(26)) != kYes)
    return;
  MakeMidiFile(*chosen);
}

void 调入MIDI_Click() {
  if (!MayDiscardScore()) return;
  FileDialogRequest r;
  r.Save = false;
  r.Title = MessageTexts(39);
  r.FileName = "*.mid";
  r.Filter = kMidiFilter;
  std::optional<std::string> chosen = ShowFileDialog(r);
  if (!chosen) return;

  // A file that gives no score gives the user back the score open before.
  ScoreSnapshot* before = &KeptScore();
  before->Take();
  bool imported = false;
  try {
    CurrentPath = *chosen;
    imported = ReadMidiFile(CurrentPath);
  } catch (const std::exception&) {
    MsgBox(kMidiDamaged, kOkOnly + kExclamation);
    imported = false;
  }
  if (!imported) {
    before->Restore();
    before->Release();
    RedrawWholePage();
    return;
  }
  before->Release();
  CurrentPath = MidiScorePath(*chosen);
  ScoreTitle = TitleFromPath(CurrentPath);
  ImportedFromMidi = 1;
  // The lines the import added get their heights and controls, as after a load.
  BuildLineMap();
  ComputeLineHeights();
  PlaceLineControls();
  // Nothing of the imported score is on disk yet.
  Sz(kScoreModified) = 1;
  g_unconfirmedSavePath = CurrentPath;
  RedrawWholePage();
}
