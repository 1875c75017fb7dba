#include "editing/cell_popup_menu.h"
#include "editing/cursor_control.h"
#include "editing/entry_cursor.h"
#include "editing/tool_state.h"
#include "dialogs/line_dialogs.h"
#include "mainwindow/pointer_input.h"
#include "mainwindow/keyboard_entry.h"
#include "app_test_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <memory>
#include <vector>

#include "mainwindow/control_state.h"
#include "mainwindow/main_window_texts.h"
#include "model/message_texts.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_lifecycle.h"
#include "model/cell_routines.h"
#include "app/init_defaults.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/layout_values.h"
#include "platform/file_type_registration.h"
#include "platform/running_lock.h"
#include "platform/user_paths.h"
#include "scripted_file_dialogs.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"

namespace {
// Every test process gets a home folder of its own, so that test programs run
// side by side never share settings files or the running lock.
void UseOwnHomeFolder() {
  static QTemporaryDir home;
  static bool done = false;
  if (done) return;
  done = true;
  qputenv("HOME", home.path().toUtf8());
}
}  // namespace

void ResetAppState(bool typeRegistered) {
  UseOwnHomeFolder();
  // An exit that a test asked for while no event loop ran stays pending and
  // would end the next modal dialog at once: a loop of its own takes it.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  ReleaseRunningLock();
  for (const char* name : {"musj.ini", "savefilew.ini", "temp.mus", "temppath.ini", "running.lock", "Tvmark.mus"})
    QFile::remove(QString::fromStdString(UserFile(name)));
  QFile::remove(QString::fromStdString(ScoreDesktopEntryPath()));
  QFile::remove(QString::fromStdString(ScoreMimePackagePath()));
  if (typeRegistered) {
    QFile marker(QString::fromStdString(ScoreFileTypeMarkerPath()));
    marker.open(QIODevice::WriteOnly);
  }
  ResetRunState();
}

void ResetRunState() {
  // A fresh process ends at a write past the system's file-size limit: only
  // the editor's own start keeps it alive there, so every test that writes
  // under such a limit checks that start.
  std::signal(SIGXFSZ, SIG_DFL);
  WindowHost = {};
  WindowGeometry = {};
  MainWindowLoaded = false;
  Form1.Timer1Enabled = false;
  ProgramEnding = false;
  ProgramExitCode = 0;
  Controls = MainControlState{};
  MainWindowTexts = MainWindowTextTable{};
  SetMessageTexts();
  SetMainWindowTexts();
  FirstColumn = 2;
  ColumnsPerRow = 57;
  FirstNoteColumn = 3;
  // The staff style of a fresh run (the wizard's first), which a test that
  // chose the second would otherwise leave to the tests after it.
  StaffStyle = 0;
  // A fresh run starts with every setting and text at zero.
  Sz.Fill(0);
  StrSz.Fill("");
  CreateScoreGrid();
  InitDefaults();
  NewScore();
  CurrentPath.clear();
  Sz(793) = 0;
  // The keyboard entry's own state lives for a whole run.
  JianpuInputMode = 0;
  CursorColumn = CursorLine = 0;
  FarthestCursorColumn = 0;
  MidiStepMode = MidiStepValue = 0;
  OctaveCycleIndex = DurationCycleIndex = 0;
  // So does the entry state a run starts with and keeps while it goes on:
  // the melody of entered notes, the steps of the right and middle buttons,
  // and the text dialog's last text and font.
  MelodyNumber = 0;
  MouseValueCycle = 0;
  MiddleDegree = 0;
  // The cell's context menu is down in a fresh window; a test that chose an
  // item and pressed no left button after it leaves its flag up, which keeps
  // the next window's right and middle clicks from acting.
  CellPopupMenu() = 弹出菜单类{};
  Form10::Text1.clear();
  Form10::FontName.clear();
  Form10::FontBold = Form10::FontItalic = false;
  Form10::FontSize = 0;
  Form10::Accepted = false;
  InstallScriptedPrompter();
  InstallScriptedFileDialogs();
  InstallScriptedDialogs();
}

void WriteTestScore(const std::string& path, const std::string& title) {
  const std::string keepTitle = ScoreTitle;
  ScoreTitle = title;
  std::string p = path;
  SaveScoreFile(p);
  ScoreTitle = keepTitle;
}

std::string IniItem(int item) {
  QFile f(QString::fromStdString(UserFile("musj.ini")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList items = QString::fromUtf8(f.readAll()).trimmed().split(',');
  if (item < 1 || item > items.size()) return {};
  return items[item - 1].toStdString();
}

std::string TestFolder() {
  static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
  dirs.push_back(std::make_unique<QTemporaryDir>());
  return dirs.back()->path().toStdString() + "/";
}
