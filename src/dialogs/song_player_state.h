// The song player "快乐点歌台": a board of 50 song buttons showing the MIDI
// files of a folder or one of ten playlists ("midi0".."midi9" in the per-user
// folder), played singly or one after another, with a slide show of chosen
// pictures, pointer zones that reveal hidden controls and a hidden
// picture-only view. The plain state of the window's controls lives here;
// the Qt window (song_player_window.h) mirrors it and sends its events here.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_replace.h"

// Indices in Sz and StrSz of the song player's state (none of it is saved).
inline constexpr int kSongClickMode = 2;         // the song player's click-sound mode
inline constexpr int kBoardPage = 3;             // board page shown; -1 past the last page, -2 only one page
inline constexpr int kSongMarker = 231;          // board position of the song continuous play starts next
inline constexpr int kSongOpen = 232;            // 1 while a song is open
inline constexpr int kContinuousPlay = 300;      // 1: continuous play is on
inline constexpr int kPictureOnlyView = 786;     // 1: the picture-only view is on
inline constexpr int kHiddenKeySum = 787;        // key codes of the hidden key sequence so far
inline constexpr int kSlideDivisor = 791;        // divisor of the slide show's step, 1..10
inline constexpr int kPictureMode = 792;         // 0 no picture yet, 1 slide show running, 2 held, 3 pictures hidden
inline constexpr int kMarkerJustSet = 917;       // 1: a start of play has just set the song marker
inline constexpr int kDiscBlink = 918;           // blink phase of the disc images, 0 or 1
inline constexpr int kUnderlinedSong = 920;      // board position of the underlined song
inline constexpr int kBoardShowsPlaylist = 995;  // 1 while the board shows a playlist, 0 a folder
inline constexpr int kPlaylistNumber = 996;      // the current playlist, 0..9
inline constexpr int kSongPlayerReturns = 1109;  // 1: closing the song player returns to the main window
// In StrSz:
inline constexpr int kDraggedSong = 7;   // song index of the song being dragged
inline constexpr int kShownDrive = 20;   // the drive last shown
inline constexpr int kShownFolder = 21;  // the folder last shown

class SongDevice;

namespace Form2 {

// The window is 7305 x 6690 twips; positions below are twips.
constexpr int kWidth = 7305, kHeight = 6690;
constexpr int kButtons = 50;
constexpr int kPlaylists = 10;
constexpr int kPlaylistSongs = 500;  // entries 0..499 of a playlist
constexpr int kDragSlot = 501;
constexpr int kPollMs = 500;         // Timer1
constexpr int kSlideMs = 56;         // Timer2

struct SongButton {
  std::string Caption;  // the song's name without its extension; empty: no song
  std::string Tag;      // the song's index in the current source
  bool Underline = false;
};

// One song of a playlist: its folder and its real file name.
struct PlaylistEntry {
  std::string Folder;
  std::string File;
};

// A slide box: top and left (twips) and its picture.
struct SlideBox {
  int32_t Top = 0, Left = 0;
  std::string File;
  QImage Picture;
};

// Controls.
extern bool Loaded;
extern std::string Caption;
extern std::array<SongButton, kButtons> mnusounds;
extern std::string Dir1Path;           // the folder list's folder
extern bool Dir1Visible;               // Drive1 and Dir1
extern bool ChooserVisible;            // VScroll1 and SSPanel1
extern int VScroll1Value;              // 0..9
extern std::string SSPanel1Caption;
extern bool SpeedZonesVisible;         // Label1(0), Label1(1)
extern bool Image1Visible, Image2Visible;
extern bool SlideBoxesVisible;
extern bool BoardVisible;              // SSCommand4, Picture2 and the song buttons
extern bool Maximised;
extern bool ContinuousPressed;         // SSCommand5 shown pressed
extern std::array<SlideBox, 2> Picture1;
extern int Revision;                   // bumped on every change the window must mirror
inline void Changed() { ++Revision; }

// Player state; lives for the whole run.
extern std::string PlaylistPath;
extern std::array<std::array<PlaylistEntry, 502>, kPlaylists> PlaylistTable;
// Folder and real file name of the song with each song index (grows with the
// folder listed).
extern std::vector<std::string> SongFolders;
extern std::vector<std::string> SongFiles;
extern std::string SongFolder;

// Slide show.
extern std::array<std::string, 7> PictureFiles;  // 1..5 used, 1 the newest
extern int PictureCount, PicturePos;
extern int SlideMode, SlideFront, SlideBack;

// The two devices: the player bar (MMControl1) and the song list played in
// a loop (the alias "midi"). The window installs FluidSynth devices, tests
// their own.
extern SongDevice* MMControl1;
extern SongDevice* MidiAlias;
// Shows or hides, enables or disables the main window and switches its
// timer (installed by the start routine).
extern std::function<void(bool shown, bool enabled)> MainWindowState;

// The playlist file of disc n in the per-user folder.
std::string PlaylistFile(int n);
// The board caption of a file name: the name without its ".mid" extension.
std::string SongCaption(const std::string& fileName);
// The songs of a playlist file, at most 500; damaged lines are skipped.
std::vector<PlaylistEntry> ReadPlaylistFile(const std::string& path);
// Writes songs as the playlist file path through a temporary file; what
// went wrong when the file could not be written (the old one is then kept).
WriteFault WritePlaylistFile(const std::string& path, const std::vector<PlaylistEntry>& songs);

// Events and members.
void Form_Load();
void Form_QueryUnload();
// Lists the folder Dir1Path (the current folder when empty); on first use it
// loads the window, hidden, whose load lists it as well. Records the drive
// and folder in StrSz(kShownDrive) and StrSz(kShownFolder).
void Dir1_Change();
void Dir1_Click();
void VScroll1_Change();
void mnusounds_Click(int b);
// A press of a button other than the left one on song button b starts a
// drag; true when it did.
bool mnusounds_MouseDown(int b, bool leftButton);
void Image_DragDrop();      // Image1 and Image2: add the dragged song
void SSCommand4_DragDrop(); // remove the dragged song from the playlist shown
void SSCommand1_Click();    // "退出"
void SSCommand2_Click();    // next 50 songs
void SSCommand3_Click();    // marker step
void SSCommand5_Click();    // "循环"
void Timer1_Timer();
void Timer2_Timer();
void caidanpage();
void playbutton();
void progmidi();
void clsdisc();
void PicChange();
// Pictures and hidden views.
void Form_MouseMove(int x, int y);
void Form_KeyDown(int keyCode);
void SSCommand4_MouseUp(bool leftButton);
void Label1_Click(int index);

// The two digit keys of the hidden picture-only view: the first pressed
// twice, then the second.
constexpr int kHiddenFirstKey = '5';
constexpr int kHiddenSecondKey = '2';

// Unloads the window (its closing handler runs).
void Unload();

}  // namespace Form2
