#include "app/startup.h"


#include "dialogs/dialog_windows.h"
#include "dialogs/song_player_state.h"
#include "editing/auto_bar_lines.h"
#include "engraving/redraw_score.h"
#include "mainwindow/command_table.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/menu_state.h"
#include "model/message_texts.h"
#include "mainwindow/tip_texts.h"
#include "editing/tool_state.h"
#include "mainwindow/tools_menu.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_lifecycle.h"
#include "model/cell_routines.h"
#include "app/init_defaults.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/option_settings.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "model/shared_routines.h"
#include "platform/memory_release.h"
#include "platform/message_box.h"
#include "platform/running_lock.h"
#include "platform/user_paths.h"
#include "playback/midi_output.h"
#include "drawing/pass_cell.h"

void SetLayoutConstants() {
  RowSpacing = 60;
  ColumnsPerRow = 57;
  FirstColumn = 2;
  FirstNoteColumn = 3;
  FirstNoteColumnReal = 3.0;
  BarInterval = 18;
  // Until a new score's wizard leaves the rule as it was, the bars-per-line
  // option decides the automatic bar lines.
  BarLinesFollowMetre = false;
  LineSlotTop = 2580;
  InputSpanY = 3060;
  RowZeroOffsetY = 1020;
  TopMargin = 2160;
  BaseLineSpacing = 1440;
  LineSpacing = 1440;
}

namespace {

// The automatic bar lines and the line heights of an empty score, as the
// start gives them to the new score it makes.
void LayNewScoreBars() {
  jxjx_Click();
  AutoBarLines();
  ComputeLineHeights();
}

// The first score: the command line's, the autosaved one after an abnormal
// end, or a new one; true when it is a new one, for the wizard.
bool OpenFirstScore(const std::string& commandLine) {
  if (!commandLine.empty()) {
    // A missing or unreadable file is reported and the untitled score of the
    // start stays as the page shows it.
    const std::string path = CommandLinePath(commandLine);
    if (!ScoreFileReadable(path)) return false;
    NewScore();
    CurrentPath = path;
    // A file that could not be read must not become the target of a later
    // save.
    if (!LoadScoreFile(CurrentPath)) CurrentPath.clear();
    ReleaseFreedMemory();
    return false;
  }
  // A running flag left by an instance that is still running is not a crash.
  const bool crashed = Sz(kRunningFlag) == 1 && !AnotherInstanceRunning();
  if (crashed && Sz(kAutosaveOff) == 0) {
    try {
      NewScore();
      std::string temp = AutosavePath();
      if (LoadScoreFile(temp)) {
        // Recovered work is not on disk under any name yet; its first save
        // proposes the path it had when it was autosaved.
        Sz(kScoreModified) = 1;
        RecoveredScorePath = LoadAutosaveOrigin();
      } else {
        // Nothing was autosaved before the run ended (or it cannot be read):
        // the empty score gets its bar lines as a new one does.
        LayNewScoreBars();
      }
      // The user learns that the last run ended abnormally in either case.
      MsgBox(MessageTexts(19), kOkOnly);
      RedrawWholePage();
    } catch (...) {
    }
    return false;
  }
  // The empty score made above, with its bar lines and line heights, is the
  // new one.
  return true;
}

}  // namespace

std::string CommandLineFromArgs(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

std::string CommandLinePath(const std::string& commandLine) {
  if (commandLine.size() >= 2 && commandLine.front() == '"' && commandLine.back() == '"')
    return commandLine.substr(1, commandLine.size() - 2);
  return commandLine;
}

bool IsDriveRoot(const std::string& folder) {
  if (folder == "/") return true;
  return folder.size() == 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
}

std::string AutosavePath() { return UserFile("temp.mus"); }

int Main(const std::string& commandLine) {
  ProgramEnding = false;
  ProgramExitCode = 0;
  InstallCommandTable();
  // What a write cut short left in the per-user folder.
  for (const char* name : {"temp.mus", "temppath.ini", "musj.ini", "savefilew.ini"}) RemoveLeftoverTempFiles(name);

  SetMessageTexts();
  TextFont = "宋体";
  DefaultNoteFont = "黑体";
  if (IsDriveRoot(ProgramDir())) MsgBox(MessageTexts(11), kOkOnly);
  // Asking the print system for a printer loads its driver layer: that waits
  // until the window shows its first page.
  if (WindowHost.AfterFirstPage) WindowHost.AfterFirstPage(ProbePrinter);
  else ProbePrinter();

  if (WindowHost.ShowSplash) WindowHost.ShowSplash();
  // A synthesizer without an audio device is open all the same: it takes
  // every message and plays unheard. Only an output that could not be opened
  // at all is worth the question.
  const int32_t midiOut = OpenMidiOut();
  if (midiOut != kMidiOutOk && midiOut != kMidiOutNoAudio) {
    if (MsgBox(MessageTexts(31), kYesNo + kExclamation + kDefaultButton2, "系统检测信息") != kYes) {
      CloseMidiOut();
      if (WindowHost.CloseSplash) WindowHost.CloseSplash();
      EndProgram(0);
      return ProgramExitCode;
    }
  }

  PrintMode = 1;
  PageOriginX = 0;
  PageOriginY = 0;
  SetLayoutConstants();
  CreateScoreGrid();
  Sz(kSongMarker) = 0;
  CursorSprite.OffsetX = 7;
  CursorSprite.OffsetY = 17;
  // The music glyphs come from the glyph layer's own font table: no font
  // files are added to the system here.
  LetPendingEventsRun();

  InitDefaults();
  LoadTipTexts();
  // The running flag read next is a crash only while no other instance holds
  // the lock.
  AcquireRunningLock();
  Loadini();

  // The main window is created here; its load runs completely (and may end
  // the program after registering the file type) before the voice-setup menu
  // is refreshed.
  if (!MainWindowLoaded) {
    if (WindowHost.Create) WindowHost.Create();
    else MainWindowLoad();
  }
  if (ProgramEnding) {
    if (WindowHost.CloseSplash) WindowHost.CloseSplash();
    ReleaseRunningLock();
    return ProgramExitCode;
  }
  XXSZ_Click();

  Saveini1();
  NewScore();
  LayNewScoreBars();

  if (WindowHost.Show) WindowHost.Show();
  if (WindowHost.CloseSplash) WindowHost.CloseSplash();
  Form1.Timer1Enabled = true;

  const bool newScore = OpenFirstScore(commandLine);
  // The first page shows the score that start-up ends with.
  RedrawWholePage();
  if (WindowHost.FirstPageReady) WindowHost.FirstPageReady();
  if (newScore) {
    // The wizard lays the still empty lines anew when it closes, as after
    // "开始新曲"; the page shows the heading it set.
    ShowWizard();
    RedrawWholePage();
  }
  return ProgramExitCode;
}
