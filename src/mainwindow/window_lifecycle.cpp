#include "mainwindow/window_controls.h"
#include "mainwindow/window_lifecycle.h"

#include "mainwindow/tip_texts.h"
#include "mainwindow/window_links.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include "dialogs/playback_settings_state.h"
#include "engraving/redraw_score.h"
#include "mainwindow/status_bar.h"
#include "model/option_settings.h"
#include "model/player_flags.h"
#include "platform/surfaces.h"
#include "mainwindow/control_state.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/init_form.h"
#include "mainwindow/main_window_texts.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/palette_sets.h"
#include "mainwindow/pointer_input.h"
#include "model/message_texts.h"
#include "editing/tool_state.h"
#include "mainwindow/window_layout.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/settings_files.h"
#include "model/shared_routines.h"
#include "playback/midi_output.h"
#include "model/tip_texts.h"
#include "platform/file_type_registration.h"
#include "platform/message_box.h"
#include "platform/running_lock.h"
#include "platform/user_paths.h"
#include "drawing/pass_cell.h"

MainWindowHostHooks WindowHost;
MainWindowGeometryState WindowGeometry;
bool MainWindowLoaded = false;
std::string MainWindowIconPath;
bool ProgramEnding = false;
int ProgramExitCode = 0;

void LetPendingEventsRun() {
  if (WindowHost.ProcessEvents) WindowHost.ProcessEvents();
  else if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void EndProgram(int code) {
  ProgramEnding = true;
  ProgramExitCode = code;
  if (WindowHost.Quit) WindowHost.Quit(code);
}

void MainWindowLoad() {
  MainWindowLoaded = true;
  ScreenLineCount = WindowGeometry.Width < 15000 ? 4 : 6;
  MainWindowResize();
  SetMainWindowTexts();
  // The palette buttons get the pictures of the Chinese symbol set.
  UseExtendedFont().工具栏图标对应("中");
  // The window's text goes over the page without a background box.
  if (MainSurface) MainSurface->FontTransparent = true;
  // Not a 16-bit Windows 9x system: the bar lines keep their normal pen.
  SysInfoValue = 2;
  int32_t unused = 0;
  BuildGlyphAtlas(unused);
  if (WindowGeometry.TwipsPerPixelX != 15) MsgBox(MessageTexts(5), kOkOnly);

  // Menus that the tips switch on (a text fetched later does it on arrival).
  ShowTipSwitchedMenus();
  // "备用主页" is there once the user has set its site's address.
  if (!WebLinkAddress(kSecondSiteLine).empty()) Controls.MenuVisible["fwzy"] = true;

  Form1.Timer1Enabled = false;
  LetPendingEventsRun();

  // The entry tool: a quarter staff note.
  CurrentTool = 5;
  DegreeBit = 4;
  Controls.Button("a-3").Pressed = true;
  CursorSprite = {5, 17, 3, 55};
  CurrentGlyph = 120;
  LastTool.Key = "a-3";
  Sz(kEntryMode) = 0;
  NoteValueCode = 12;
  LastTool.Tool = 5;
  LastTool.Glyph = 120;
  LastTool.MelodyFlag1 = 0;
  LastTool.MelodyFlag2 = 0;
  Controls.Changed();

  UpdateStatusPanels();
  Savefilelist();
  Initform();
  // Tips that arrived while the program started.
  ShowMarqueeMenu();
  // The entry cursor is placed as a pointer move over the page places it, so
  // the first real move already shows it.
  Form1_MouseMove(0, 0, 1111, 1111);
  Form1.Timer1Enabled = true;
  CheckScoreFileType();
  if (ProgramEnding) return;
  MainWindowIconPath = StrSz(kProgramFolder) + "little.ico";
}

void MainWindowResize() {
  try {
    LayoutMainWindow();
    RedrawWholePage();
  } catch (...) {
  }
}

void MainWindowActivate() { RedrawWholePage(); }

void MainWindowQueryUnload(int16_t& cancel, int16_t /*reason*/) {
  if (Sz(kPickPointMode) == 1 || Sz(kPlayState) == 2 || Sz(kKeyboardPlayMode) == 1 || Sz(kMidiKeyInput) == 1) {
    cancel = 1;
    MsgBox(MessageTexts(7), kOkOnly);
    return;
  }
  // The score is discarded only when it was saved or the user let it go.
  if (!MayDiscardScore()) cancel = 1;
}

void MainWindowUnload(int16_t& /*cancel*/) {
  CloseMidiOut();
  if (Sz(kSettingsFrozen) != 0) {
    Single keep = Sz(kSettingsFrozen);
    Loadini();
    Sz(kSettingsFrozen) = keep;
  }
  // While another instance runs, the running flag in the file is its own.
  AcquireRunningLock();
  if (AnotherInstanceRunning()) Saveini1();
  else Saveini();
  ReleaseRunningLock();
  Sz(kExitFlag) = 1;
  // The settings, preview and page set-up windows go with the main window.
  for (const char* window : {"OpenDlg.Unload", "printshow.Unload", "SeZiWindow.Unload"}) RunCommand(window);
  MainWindowLoaded = false;
  Form1.Timer1Enabled = false;
  EndProgram(0);
}

void UnloadMainWindow() {
  if (WindowHost.Close) {
    WindowHost.Close();
    return;
  }
  int16_t cancel = 0;
  MainWindowQueryUnload(cancel, 0);
  if (cancel == 0) MainWindowUnload(cancel);
}

void CheckScoreFileType() {
  if (!QFileInfo::exists(QString::fromStdString(ScoreFileTypeMarkerPath()))) RegisterScoreFileType();
}

void RegisterScoreFileType() {
  std::string exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath().toStdString()
                                                 : ProgramDir() + "tonvale";
  // The desktop reads the entry and the file type as soon as they are
  // written: the start goes on to the score asked for, with no restart. When
  // nothing could be written the next start tries again.
  WriteScoreFileType(exe, ProgramDir() + "little.ico");
}
