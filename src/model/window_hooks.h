// Where a score routine must also bring the windows and dialogs into step,
// it does its own part and then calls the hook for the rest, at the place in
// its steps where that rest belongs. The windows install the hooks once at
// start (InstallWindowHooks, run by InitDefaults); a hook left empty is
// skipped, so the model also runs without any window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct WindowHookTable {
  // The undo or the redo command becomes available or unavailable.
  std::function<void(bool)> UndoAvailable;
  std::function<void(bool)> RedoAvailable;
  // The scroll bar moves to the line; its change handler runs when the value
  // differs.
  std::function<void(int line)> ScrollTo;
  // The scroll bar gets a new maximum, without running its change handler;
  // with toTop its value becomes 0 first, and a value beyond the maximum is
  // pulled back to it.
  std::function<void(int max, bool toTop)> ScrollRange;
  // The scroll bar's maximum (no value without a window).
  std::function<int()> ScrollMaximum;
  // Undo or redo wrote cells back: the page shows them.
  std::function<void()> CellsRestored;
  // A new score drops the page layout: the page set-up zeroes its bars, the
  // beam drawing forgets its slopes, the page set-up loads again.
  std::function<void()> LayoutCleared;
  // A new score: the bar slider of the playback settings goes back to bar 0.
  std::function<void()> PlaybackSettingsCleared;
  // A loaded score's page values (StoredPageSettings) reach the page set-up.
  std::function<void()> PageSettingsLoaded;
  // The bars-per-line option Sz(kBarInterval) was settled outside its menu: the
  // menu's marks follow.
  std::function<void()> BarsPerLineSet;
  // The voices of the score may have changed: the voice menu follows.
  std::function<void()> VoicesChanged;
  // The voices per system were set anew: the playback settings open for the
  // new voices, the bar slider at bar 0, while the main window waits.
  std::function<void()> VoiceCountSet;
  // The line heights are known: the line controls follow them.
  std::function<void()> LinesPlaced;
  // The score names a background picture (empty: none).
  std::function<void(const std::string& path)> PictureChanged;
  // The page pass reaches the lyrics: the line text boxes follow the page.
  std::function<void()> LyricBoxesDue;
  // The page pass has drawn the staves: the playback cursor lines stay where
  // the player is.
  std::function<void()> StavesDrawn;
  // The page pass has drawn the page: the status bar shows the score summary.
  std::function<void()> PageDrawn;
  // A toolbar button (keyed as in Controls.Buttons) shows pressed or not.
  std::function<void(const std::string& key, bool pressed)> ButtonPressed;
  // A toolbar button becomes usable or unusable.
  std::function<void(const std::string& key, bool enabled)> ButtonEnabled;
  // A menu item (by its control name) is shown or hidden.
  std::function<void(const std::string& name, bool shown)> MenuItemShown;
  // The context menu of a cell is asked for: the window pops its menu
  // "弹出菜单" up at the pointer and returns when it has closed.
  std::function<void()> CellMenuOpened;
  // A click picked a point of the score for the window that waits for it:
  // the main window ends its modal mode.
  std::function<void()> PointPicked;
  // MIDI input failed: MIDI-keyboard entry is switched off.
  std::function<void()> MidiInputFailed;
  // The on-screen keyboard window closed: the main window's timer runs
  // again.
  std::function<void()> KeyboardClosed;
  // The main window's inner height in twips (no value without a window).
  std::function<int()> InnerHeight;
  // A panel (0..7) of the status bar shows the text.
  std::function<void(int panel, const std::string& text)> StatusText;
  // The recent-file list changed: its menu follows.
  std::function<void()> RecentFilesChanged;
  // The player reached a chord: the playback cursor line k (0..6) stretches
  // to x (twips).
  std::function<void(int k, int x)> PlayCursorMoved;
  // The playback cursor lines show or hide.
  std::function<void(bool shown)> PlayCursorsShown;
  // The page moved under the playback cursor lines: they go back to the
  // starts of the shown lines.
  std::function<void()> PlayCursorsReset;
  // The line at which playback starts, as the start-line box holds it
  // (counted from 1).
  std::function<std::string()> PlayStartLine;
  // A click of the grace-note tool marked the main note (Sz(kGraceNoteColumn),
  // Sz(kGraceNoteLine)): the grace-note dialog runs until it closes.
  std::function<void()> GraceNotesDue;
  // A click of the text tool: the text dialog runs with its top-left at
  // (x, y), twips from the main window's top-left; answers the text with its
  // font as a text cell keeps them ("text~font~bold~italic~size~"), empty
  // when the box was left empty.
  std::function<std::string(int x, int y)> TextDue;
  // A palette symbol (code 1000 or more) is about to be stored: answers the
  // code it is stored with, the offset of the symbol set active in the
  // window added.
  std::function<int32_t(int32_t code)> PaletteSymbolStored;
  // A print run or preview has put the screen's layout back: the main
  // window lays itself out again (page centring).
  std::function<void()> PrintEnded;
  // The text tool clicked a cell holding a free text: the text dialog's box
  // gets that text (cellText is the cell's whole stored text).
  std::function<void(const std::string& cellText)> TextPrefill;
  // The label the volta dialog built ("1.2."), empty when it was closed
  // without "确 定".
  std::function<std::string()> VoltaLabel;
};

extern WindowHookTable WindowHooks;

// The scroll bar's maximum; -1 without a window.
inline int ShownScrollMaximum() { return WindowHooks.ScrollMaximum ? WindowHooks.ScrollMaximum() : -1; }

// Calls the hook when it is installed.
template <class Hook, class... Args>
void Announce(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
