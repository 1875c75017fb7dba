// Load, resize, activate, close query and unload of the main window, as free
// routines that the Qt window calls from its own events. The Qt window also
// gives these routines its size and the few actions only it can perform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Index in StrSz of the program folder, set at start.
inline constexpr int kProgramFolder = 25;  // the program folder, with a trailing separator

// What the Qt window does when start-up or the exit asks for it. Each entry
// may be left empty: then nothing is shown (Create empty: the load runs
// without a window).
struct MainWindowHostHooks {
  std::function<void()> Create;         // builds the window; its construction calls MainWindowLoad
  std::function<void()> Show;           // shows it without waiting
  std::function<void()> Close;          // closes it: MainWindowQueryUnload, then MainWindowUnload
  std::function<void()> ShowSplash;     // the splash window, modeless
  std::function<void()> CloseSplash;
  std::function<void()> ProcessEvents;  // lets pending window events run once (default: Qt's)
  std::function<void(int)> Quit;        // ends the message loop with an exit code
  std::function<void()> FirstPageReady;  // the page shows the score start-up ends with
  // Runs a start-up step that need not hold up the window once the first page
  // has been painted (default: at once).
  std::function<void(std::function<void()>)> AfterFirstPage;
};
extern MainWindowHostHooks WindowHost;

// Size of the main window in twips, kept up to date by the Qt window.
struct MainWindowGeometryState {
  int32_t Width = 15360;         // outer width
  int32_t ScaleWidth = 15240;    // inner (client) width
  int32_t TwipsPerPixelX = 15;   // 15 on a 96 dpi screen
};
extern MainWindowGeometryState WindowGeometry;

extern bool MainWindowLoaded;          // true once the load has run
extern std::string MainWindowIconPath; // the window icon file

// Set once the program has been told to end (exit, a refused start, the
// file-type registration); the message loop must not run, or stops.
extern bool ProgramEnding;
extern int ProgramExitCode;
void EndProgram(int code);
// Lets pending window events run once.
void LetPendingEventsRun();

void MainWindowLoad();
void MainWindowResize();
void MainWindowActivate();
// cancel set non-zero refuses the close; the reason is not read.
void MainWindowQueryUnload(int16_t& cancel, int16_t reason);
// The cancel argument is not read.
void MainWindowUnload(int16_t& cancel);
// Unloads the main window: through the Qt window when there is one, else the
// close query and (when not refused) the unload run here.
void UnloadMainWindow();

// First start: registers the score file type unless it was registered before;
// the start then goes on as any other.
void CheckScoreFileType();
void RegisterScoreFileType();
