#include "fuzz_readers.h"

#include <QFile>
#include <memory>

#include "app/init_defaults.h"
#include "app/startup.h"
#include "column_counts.h"
#include "drawing/pass_cell.h"
#include "engraving/redraw_score.h"
#include "mainwindow/file_commands.h"
#include "midiin/midi_file_reader.h"
#include "midiin/midi_import_form.h"
#include "midiin/midi_import_state.h"
#include "midiin/midi_input.h"
#include "midiin/keyboard_recording.h"
#include "model/arc_labels.h"
#include "model/layout_values.h"
#include "model/message_texts.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/user_paths.h"

namespace {

// Answers every box with its first button and keeps its text.
class QuietPrompter : public Prompter {
 public:
  int Show(const std::string& prompt, int style, const std::string&) override {
    shown.push_back(prompt);
    switch (style & 7) {
      case kYesNoCancel:
      case kYesNo: return kNo;  // never save over a file
      case kOkCancel: return kOk;
      case kAbortRetryIgnore: return kAbort;
      case kRetryCancel: return kCancel;
      default: return kOk;
    }
  }
  bool AskText(const std::string& prompt, const std::string&, std::string&) override {
    shown.push_back(prompt);
    return false;
  }
  std::vector<std::string> shown;
};

// The open dialog answers the file the input was written to.
class InputFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> Show(const FileDialogRequest&) override { return path; }
  std::string path;
};

std::shared_ptr<QuietPrompter> g_prompter;
std::shared_ptr<InputFileDialogs> g_dialogs;

// The open score the refused inputs must leave as it is: its saved bytes and
// its arc ID counter.
struct KeptScore {
  std::string bytes;
  int32_t arcs = 0;
};
KeptScore g_kept;
std::string g_keptPath;
std::string g_lastDrawingFault;

void WriteAll(const std::string& path, std::string_view bytes) {
  QFile f(QString::fromStdString(path));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The bytes a save of the open score writes, made in memory as the saver
// makes them before it writes the file.
std::string SavedBytes() {
  try {
    return ScoreFileBytes();
  } catch (const std::exception&) {
    return "(the score could not be saved)";
  }
}

// Opens the kept score as the open command does: read, then the page drawn
// (which completes the cells every line starts with).
void OpenKeptScore() {
  NewScore();
  if (!LoadScoreFile(g_keptPath)) return;
  CurrentPath = g_keptPath;
  RedrawWholePage();
  Sz(793) = 0;
}

std::string ScoreChanged() {
  if (ArcIdCounter != g_kept.arcs)
    return "the arc ID counter went from " + std::to_string(g_kept.arcs) + " to " + std::to_string(ArcIdCounter);
  if (SavedBytes() != g_kept.bytes) return "the open score saves other bytes";
  return {};
}

// After a refused input: a message was shown and the open score is the same.
std::string CheckRefused(const std::vector<std::string>& shown) {
  if (shown.empty()) return "a refused file showed no message";
  return ScoreChanged();
}

// A score taken (opened or imported), saved and opened again as the user
// would, is taken and saves the very bytes it was saved with: save, open and
// save again is a fixed point, so a score never changes by being opened.
std::string CheckSavedScoreReadsBack() {
  // Written as the save writes it once every question is answered yes.
  const std::string path = UserFile("fuzz-saved.mus");
  if (!AutosaveScoreFile(path)) return "the score taken could not be saved";
  QFile file(QString::fromStdString(path));
  const std::string saved = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  g_dialogs->path = path;
  Sz(793) = 0;
  m12_Click();
  TakeShownTexts();
  if (CurrentPath != path) return "the saved score was refused when opened";
  if (SavedBytes() != saved) return "the saved score saves other bytes once opened again";
  return {};
}

// After a taken input: the grid keeps its column counts and passes the
// reader's own check, if any; then the kept score reads back as it was.
std::string CheckAccepted(std::string (*checkTaken)()) {
  std::string finding = ColumnCountMismatch();
  if (finding.empty() && checkTaken) finding = checkTaken();
  OpenKeptScore();
  if (finding.empty() && (ArcIdCounter != g_kept.arcs || SavedBytes() != g_kept.bytes))
    finding = "the kept score reads back other than it was";
  return finding;
}

// Writes the input to a file of the per-user folder and runs a command of
// the window that opens a file, the file dialog answering that file. A file
// taken changes the score's path (and has to pass the check when one is
// given); a refused one keeps the kept score.
// The page is drawn after every open or import, and once more with the kept
// score: a fault of that drawing is a finding too.
std::string RunOpenCommand(void (*command)(), const char* name, std::string_view bytes,
                           std::string (*checkTaken)() = nullptr) {
  const std::string path = UserFile(name);
  WriteAll(path, bytes);
  g_dialogs->path = path;
  Sz(793) = 0;
  const int64_t faults = DrawingFaultCount();
  command();
  const auto shown = TakeShownTexts();
  std::string finding = CurrentPath != g_keptPath ? CheckAccepted(checkTaken) : CheckRefused(shown);
  if (finding.empty() && DrawingFaultCount() != faults) finding = "a drawing fault: " + g_lastDrawingFault;
  return finding;
}

// ".mus" through the open command, as the user picks a file; a score taken is
// saved and opened again.
std::string RunScore(std::string_view bytes) {
  return RunOpenCommand(m12_Click, "fuzz-input.mus", bytes, CheckSavedScoreReadsBack);
}

// ".mid" through the import command: the whole import, its dialog left at
// "缺省"; an imported score is saved and opened again.
std::string RunMidi(std::string_view bytes) {
  return RunOpenCommand(调入MIDI_Click, "fuzz-input.mid", bytes, CheckSavedScoreReadsBack);
}

// ".mid" bytes through the file reader alone, the import's first step: many
// times faster than the whole import, so the reader's own faults are found
// here, and those of turning its events into a score by the import target.
// The reader gets the input's own buffer, whose end is the end of the file.
// The reader records a file's tempo in the score's values and its key
// signature in the first line's start: the values are put back, and after a
// key signature the kept score is opened again, so the open score stays as
// the other readers' checks expect it.
std::string RunMidiFile(std::string_view bytes) {
  const auto values = Sz;
  ClearMidiReading();
  const int tracks = ReadMidiTracks(bytes);
  Sz = values;
  if (MidiFileInfo.SignatureFound) OpenKeptScore();
  if (tracks < 0 || tracks > kMaxMidiTracks) return "the reader answered " + std::to_string(tracks) + " tracks";
  if (tracks > 0 && TrackLists.size() != static_cast<size_t>(tracks) + 1)
    return "the reader answered " + std::to_string(tracks) + " tracks but made " + std::to_string(TrackLists.size()) +
           " lists";
  // Data bytes are 0..127: no event and no program carries more.
  for (int t = 1; t <= tracks; ++t) {
    if (MidiFileInfo.TrackPrograms(t) > 127) return "track " + std::to_string(t) + " has a program above 127";
    for (MidiNode x = TrackList(t)->下节点; IsEventNode(x); x = x->下节点)
      if (x->音高 > 127 || x->力度 > 100 + 127) return "track " + std::to_string(t) + " has a data byte above 127";
  }
  return {};
}

// The settings files: whatever they hold, the reader takes what fits. Their
// options belong to what a score saves, so only the arc IDs must stay.
template <void (*Reader)()>
std::string RunSettings(const char* name, std::string_view bytes) {
  WriteAll(UserFile(name), bytes);
  Reader();
  TakeShownTexts();
  if (ArcIdCounter != g_kept.arcs) return "a settings file changed the arc ID counter";
  return {};
}

std::string FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A recording read, saved and read again saves the very bytes it was saved
// with: save, read and save again is a fixed point.
std::string CheckSavedRecordingReadsBack() {
  const std::string path = UserFile("fuzz-saved.pan");
  const std::string again = UserFile("fuzz-saved-again.pan");
  if (!SAVEPIANO(path)) return "the recording read could not be saved";
  if (!loadpiano(path)) return "the saved recording was refused when read";
  if (!SAVEPIANO(again)) return "the recording read again could not be saved";
  TakeShownTexts();
  if (FileBytes(again) != FileBytes(path)) return "the saved recording saves other bytes once read again";
  return {};
}

// A sound recording (".pan") as the keyboard window opens it: read, then
// saved and read again, or refused with a message and the open score as it
// was before.
std::string RunPiano(std::string_view bytes) {
  const std::string path = UserFile("fuzz-input.pan");
  WriteAll(path, bytes);
  const KeptScore before{SavedBytes(), ArcIdCounter};
  const bool read = loadpiano(path);
  const auto shown = TakeShownTexts();
  if (read) return CheckSavedRecordingReadsBack();
  if (shown.empty()) return "a refused recording showed no message";
  if (ArcIdCounter != before.arcs || SavedBytes() != before.bytes) return "a refused recording changed the open score";
  return {};
}

void LoadOwnKeyMap() { LoadKeyMap(3); }

std::string RunIni(std::string_view bytes) { return RunSettings<Loadini>("musj.ini", bytes); }
std::string RunRecent(std::string_view bytes) { return RunSettings<Savefilelist>("savefilew.ini", bytes); }
std::string RunMidiPort(std::string_view bytes) { return RunSettings<LoadMidiIni>("MidiPort.ini", bytes); }
std::string RunKeyboardSettings(std::string_view bytes) { return RunSettings<loadinidzq>("dzqj.ini", bytes); }
std::string RunKeyboardRecent(std::string_view bytes) { return RunSettings<loadfilelistdzq>("savefil2j.ini", bytes); }
std::string RunKeyMap(std::string_view bytes) { return RunSettings<LoadOwnKeyMap>("zdy3", bytes); }

}  // namespace

const std::vector<FuzzReader>& FuzzReaders() {
  static const std::vector<FuzzReader> readers = {
      {"score", RunScore},     {"settings", RunIni}, {"recent_files", RunRecent},
      {"midi_port", RunMidiPort}, {"midi_import", RunMidi}, {"midi_file", RunMidiFile},
      {"piano", RunPiano},         {"keyboard_settings", RunKeyboardSettings},
      {"keyboard_recent", RunKeyboardRecent}, {"key_map", RunKeyMap},
  };
  return readers;
}

const FuzzReader* FindFuzzReader(std::string_view name) {
  for (const FuzzReader& r : FuzzReaders())
    if (name == r.name) return &r;
  return nullptr;
}

void PrepareFuzzedReaders() {
  g_prompter = std::make_shared<QuietPrompter>();
  InstallPrompter(g_prompter);
  g_dialogs = std::make_shared<InputFileDialogs>();
  InstallFileDialogs(g_dialogs);
  InstallMidiImportFormHost(ShowMidiImportFormAtDefaults);
  DrawingFaultProbe = [](const std::string& what) { g_lastDrawingFault = what; };
  SetMessageTexts();
  SetLayoutConstants();
  InitDefaults();

  // The kept score: two notes under a slur whose ends share an ID, the
  // counter past it.
  NewScore();
  ScoreTitle = "保留";
  ArcIdCounter = 40;
  const int32_t id = NewArcId();
  for (int column : {12, 16}) {
    Cells(column, 23, 0).符号类别 = 5;
    Cells(column, 46, 0).符号类别 = 1;
  }
  Cells(12, 23, 0).文本串 = WriteArcLabel(kSlurStartMark, id);
  Cells(16, 23, 0).文本串 = WriteArcLabel(kSlurEndMark, id);
  g_keptPath = UserFile("fuzz-kept.mus");
  AutosaveScoreFile(g_keptPath);
  OpenKeptScore();
  g_kept = {SavedBytes(), ArcIdCounter};
  // Each reader once, so that what is made on first use (the import's
  // tables, the folders) is not timed with the first input.
  for (const FuzzReader& r : FuzzReaders()) r.run("");
  TakeShownTexts();
}

std::vector<std::string> TakeShownTexts() {
  std::vector<std::string> out;
  if (g_prompter) out.swap(g_prompter->shown);
  return out;
}
