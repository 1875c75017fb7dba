/*
 * Runs a board of song buttons that shows a folder's MIDI files or one of the stored playlists,
 * and plays them. A listing gives each filled button a caption and a Tag, the index of its song in
 * SongFolders and SongFiles, and clicks and drags find the song through that Tag. A clicked song
 * plays on MMControl1; continuous play uses MidiAlias and is moved on by the polls of
 * Timer1_Timer. Page, source, marker and modes live in shared Sz slots, so the methods depend on
 * what earlier ones left there. A slide show of chosen pictures runs beside this from
 * Timer2_Timer.
 */
#include "dialogs/song_player_state.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/shared_routines.h"
#include "platform/file_dialogs.h"
#include "platform/file_replace.h"
#include "platform/message_box.h"
#include "platform/midi_file_player.h"
#include "platform/plain_file.h"
#include "platform/user_paths.h"
#include "playback/midi_output.h"

namespace Form2 {

bool Loaded = false;
std::string Caption;
std::array<SongButton, kButtons> mnusounds;
std::string Dir1Path;
bool Dir1Visible = true;
bool ChooserVisible = false;
int VScroll1Value = 0;
std::string SSPanel1Caption = "Disc 0";
bool SpeedZonesVisible = false;
bool Image1Visible = true, Image2Visible = true;
bool SlideBoxesVisible = false;
bool BoardVisible = true;
bool Maximised = false;
bool ContinuousPressed = false;
std::array<SlideBox, 2> Picture1;
int Revision = 0;

std::string PlaylistPath;
// One row per playlist, filled from index 0 up to the first entry with an empty File. The entry
// kDragSlot of the current row holds the song being dragged.
std::array<std::array<PlaylistEntry, 502>, kPlaylists> PlaylistTable;
// Runs parallel to SongFiles, and both are indexed by a button's Tag. KeepSong lets them grow
// together past 502.
std::vector<std::string> SongFolders(502);
std::vector<std::string> SongFiles(502);
std::string SongFolder;

// Slots 1 to 5 hold the chosen pictures, the newest in 1.
std::array<std::string, 7> PictureFiles;
int PictureCount = 0, PicturePos = 1;
// SlideMode is 0 before the show starts, 1 once the first picture is placed and 2 while the two
// boxes scroll. SlideFront and SlideBack are indexes into Picture1 that swap as pictures leave the
// top.
int SlideMode = 0, SlideFront = 0, SlideBack = 1;

// Plays a clicked song, while MidiAlias plays in continuous mode. Either may be null, and the code
// checks before it uses them.
SongDevice* MMControl1 = nullptr;
SongDevice* MidiAlias = nullptr;
std::function<void(bool, bool)> MainWindowState;

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr const char* kTitle = "快乐点歌台";

// The window's title names the song that plays.
void ShowPlaying(const std::string& path) { Caption = std::string(kTitle) + " - " + path; }

// The songs of the current source in order: the folder's MIDI files, or the
// entries of the playlist shown up to the first empty one.
std::vector<PlaylistEntry> ReadSource() {
  // Reads the folder or table afresh on each call, so files added or removed between two page
  // turns shift the indexes of the songs after them.
  std::vector<PlaylistEntry> songs;
  if (Sz(kBoardShowsPlaylist) == 0) {
    // SongFolder is empty for the root folder, and QDir would take an empty path as the current
    // folder.
    QDir dir(QString::fromStdString(SongFolder.empty() ? "/" : SongFolder));
    dir.setNameFilters({"*.mid"});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name);
    for (const QString& name : dir.entryList()) songs.push_back({SongFolder, name.toStdString()});
  } else {
    const auto& list = PlaylistTable[static_cast<size_t>(Sz(kPlaylistNumber))];
    for (int n = 0; n < kPlaylistSongs && !list[static_cast<size_t>(n)].File.empty(); ++n)
      songs.push_back(list[static_cast<size_t>(n)]);
  }
  return songs;
}

// Song index j takes its folder and file (the tables grow with the source).
void KeepSong(size_t j, const PlaylistEntry& song) {
  if (j >= SongFolders.size()) {
    SongFolders.resize(j + 1);
    SongFiles.resize(j + 1);
  }
  SongFolders[j] = song.Folder;
  SongFiles[j] = song.File;
}

// Caption and Tag are set together. TagOf depends on this, because std::stoul throws on an empty
// Tag.
void FillButton(int b, size_t j, const PlaylistEntry& song) {
  mnusounds[static_cast<size_t>(b)].Caption = SongCaption(song.File);
  mnusounds[static_cast<size_t>(b)].Tag = std::to_string(j);
}

// The Tags stay as they are; Filled goes by the caption, so a cleared button counts as empty.
void ClearCaptions(int from) {
  for (int b = from; b < kButtons; ++b) mnusounds[static_cast<size_t>(b)].Caption.clear();
}

bool Filled(int b) { return b >= 0 && b < kButtons && !mnusounds[static_cast<size_t>(b)].Caption.empty(); }

// Call it only for a button that Filled has accepted.
size_t TagOf(int b) { return static_cast<size_t>(std::stoul(mnusounds[static_cast<size_t>(b)].Tag)); }

// The path of the song on button b.
std::string SongPath(int b) {
  const size_t j = TagOf(b);
  // A Tag beyond the tables gives an empty path instead of an out-of-range read.
  if (j >= SongFolders.size()) return {};
  return SongFolders[j] + "/" + SongFiles[j];
}

// Callers pass stored Sz values unchecked, so an index outside the board is ignored.
void SetUnderline(int b, bool on) {
  if (b >= 0 && b < kButtons) mnusounds[static_cast<size_t>(b)].Underline = on;
}

int Marker() { return static_cast<int>(Sz(kSongMarker)); }

// Removes the underline, shows the next page and sets the marker to 0.
void TurnPage() {
  // The underline has to go first, while kUnderlinedSong still refers to the old page. A playlist
  // that fits on one page does not turn, so marker 0 then starts the same songs again.
  SetUnderline(static_cast<int>(Sz(kUnderlinedSong)), false);
  SSCommand2_Click();
  Sz(kSongMarker) = 0;
}

// Does nothing unless playbutton has opened a song, so it can be called at any time.
void StopAlias() {
  if (Sz(kSongOpen) == 1) {
    if (MidiAlias) {
      MidiAlias->Stop();
      MidiAlias->Close();
    }
    Sz(kSongOpen) = 0;
  }
}

// "status midi mode": the answer, and whether the alias is open at all.
SongDeviceMode AliasStatus(bool& aliasOpen) {
  const SongDeviceMode mode = MidiAlias ? MidiAlias->Mode() : SongDeviceMode::NotReady;
  // Both must agree: kSongOpen says a song was started here, and the device must not report
  // NotReady.
  aliasOpen = Sz(kSongOpen) == 1 && mode != SongDeviceMode::NotReady;
  return mode;
}

// Picture modes 0 and 3 show the disc images, the other modes the slide boxes.
void ShowDiscImagesOrBoxes() {
  const bool discs = Sz(kPictureMode) == 0 || Sz(kPictureMode) == 3;
  Image1Visible = discs;
  Image2Visible = discs;
  SlideBoxesVisible = !discs;
}

bool LoadBoxPicture(int box, const std::string& file) {
  QImage picture;
  // A file that cannot be read leaves the box with its old picture and name; an empty name clears
  // the box and counts as success.
  if (!file.empty() && ReadPictureFile(file, picture) != PictureRead::Read) return false;
  Picture1[static_cast<size_t>(box)].Picture = picture;
  Picture1[static_cast<size_t>(box)].File = file;
  return true;
}

// The height in twips: a picture 200 pixels high gives 3000.
int32_t BoxHeight(int box) { return Picture1[static_cast<size_t>(box)].Picture.height() * kTwipsPerPixel; }

void StepPicturePos() {
  ++PicturePos;
  // Goes back to 1 after slot 5 or at the first empty slot: with three pictures the positions run
  // 1, 2, 3, 1.
  if (PicturePos > 5 || PictureFiles[static_cast<size_t>(PicturePos)].empty()) PicturePos = 1;
}

// Strips the quotes of one field; false when it is not a quoted field.
bool QuotedField(const std::string& line, size_t& at, std::string& field) {
  // Moves at past the closing quote, so the next call can go on from there. In "a","b.mid" the
  // first call leaves at on the comma, index 3.
  if (at >= line.size() || line[at] != '"') return false;
  const size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return false;
  field = line.substr(at + 1, end - at - 1);
  at = end + 1;
  return true;
}

}  // namespace

std::string PlaylistFile(int n) { return UserFile("midi" + std::to_string(n)); }

std::string SongCaption(const std::string& fileName) {
  const size_t n = fileName.size();
  // "Song.MID" becomes "Song". A file named just ".mid" keeps its name, as its caption would
  // otherwise be empty and its button count as unfilled.
  if (n > 4 && QString::fromStdString(fileName.substr(n - 4)).compare(".mid", Qt::CaseInsensitive) == 0)
    return fileName.substr(0, n - 4);
  return fileName;
}

std::vector<PlaylistEntry> ReadPlaylistFile(const std::string& path) {
  std::vector<PlaylistEntry> songs;
  // What a write of this playlist that was cut short left beside it.
  RemoveLeftoverTempFilesOf(path);
  // A playlist at its largest (500 songs, each with a folder name as long as
  // the system allows) takes under 2.5 MB: a larger file is refused from its
  // size, before a byte of it is read.
  constexpr size_t kLargestPlaylistBytes = size_t{8} << 20;
  std::vector<char> bytes;
  // A file that is absent, too large or unreadable gives an empty list, without a message.
  if (ReadWholePlainFile(path, kLargestPlaylistBytes, bytes) != WholeFileRead::Read) return songs;
  // fromRawData does not copy, so bytes must stay unchanged for as long as the buffer is read.
  QByteArray held = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer file(&held);
  file.open(QIODevice::ReadOnly);
  while (!file.atEnd() && songs.size() < static_cast<size_t>(kPlaylistSongs)) {
    std::string line = file.readLine(4096).toStdString();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    PlaylistEntry song;
    size_t at = 0;
    // A line counts only if it is exactly two quoted fields with one comma between them and a file
    // name that is not empty. The folder may be empty, which stands for the root. Other lines are
    // skipped and the reading goes on.
    if (!QuotedField(line, at, song.Folder) || at >= line.size() || line[at] != ',') continue;
    ++at;
    if (!QuotedField(line, at, song.File) || at != line.size() || song.File.empty()) continue;
    songs.push_back(song);
  }
  return songs;
}

WriteFault WritePlaylistFile(const std::string& path, const std::vector<PlaylistEntry>& songs) {
  std::string bytes;
  for (const PlaylistEntry& song : songs) {
    // Callers may pass a whole table row with its unused entries, which are left out here.
    if (song.File.empty()) continue;
    bytes += "\"" + song.Folder + "\",\"" + song.File + "\"\r\n";
  }
  // The playlists are the program's own files in the per-user folder.
  return ReplaceFileContents(path, bytes, LinkQuestion::Quiet);
}

// The message for a playlist file that could not be written.
void ShowPlaylistWriteFailure(WriteFault fault) {
  MsgBox("金盘文件无法写入：" + PlaylistPath + "\n" + WriteFaultText(fault, PlaylistPath), kOkOnly + kExclamation, "");
}

// 1. Listing a folder.
void Dir1_Change() {
  // Form_Load sets Loaded before it calls back here, which is what ends the recursion.
  if (!Loaded) Form_Load();
  // The start-up load lists the folder current at program start.
  if (Dir1Path.empty() || Sz(kSongPlayerReturns) == 0) Dir1Path = QDir::currentPath().toStdString();
  StrSz(kShownDrive) = "/";
  StrSz(kShownFolder) = Dir1Path;
  Sz(kBoardPage) = 0;
  Sz(kBoardShowsPlaylist) = 0;
  ClearCaptions(0);
  SongFolder = Dir1Path;
  while (SongFolder.size() > 1 && SongFolder.back() == '/') SongFolder.pop_back();
  if (SongFolder == "/") SongFolder.clear();  // the root: paths are "" & "/" & name
  const std::vector<PlaylistEntry> songs = ReadSource();
  // Only the first page goes into the song tables here; SSCommand2_Click adds further songs as
  // their pages are shown.
  for (size_t b = 0; b < songs.size() && b < static_cast<size_t>(kButtons); ++b) {
    FillButton(static_cast<int>(b), b, songs[b]);
    KeepSong(b, songs[b]);
  }
  Changed();
}

void Dir1_Click() {
  // Returns from a playlist to the folder; when a folder is already listed, nothing is read again.
  if (Sz(kBoardShowsPlaylist) == 1) Dir1_Change();
}

// 2. Showing a playlist.
void VScroll1_Change() {
  // The number and path must be set before progmidi, which reads the file at PlaylistPath into the
  // row kPlaylistNumber.
  const int n = VScroll1Value;
  Sz(kBoardPage) = 0;
  Sz(kBoardShowsPlaylist) = 1;
  Sz(kPlaylistNumber) = static_cast<Single>(n);
  PlaylistPath = PlaylistFile(n);
  progmidi();
  SSPanel1Caption = "Disc " + std::to_string(n);
  Changed();
}

// Empties the entire row, the dragged song in kDragSlot included.
void clsdisc() {
  for (PlaylistEntry& e : PlaylistTable[static_cast<size_t>(Sz(kPlaylistNumber))]) e = {};
}

// Rebuilds the table row, the song tables and the first page from the file on disk, so it also
// serves to refresh the board after an edit.
void progmidi() {
  clsdisc();
  ClearCaptions(0);
  const std::vector<PlaylistEntry> songs = ReadPlaylistFile(PlaylistPath);
  auto& list = PlaylistTable[static_cast<size_t>(Sz(kPlaylistNumber))];
  for (size_t n = 0; n < songs.size(); ++n) {
    list[n] = songs[n];
    SongFolder = songs[n].Folder;
    KeepSong(n, songs[n]);
    Sz(kBoardPage) = 0;
    // The last song decides the paging state: up to 50 songs leave kBoardPage at -2, which makes
    // SSCommand2_Click do nothing, and a 51st leaves it at 0, so paging works. An empty list
    // leaves the value as it was.
    if (n <= 49) {
      Sz(kBoardPage) = -2;
      FillButton(static_cast<int>(n), n, songs[n]);
    }
  }
  Changed();
}

// 3. Paging.
void SSCommand2_Click() {
  // -2 means a playlist that fits on one page, -1 that the last page is shown and the next click
  // goes back to the first; 0 and up is the page on show.
  if (Sz(kBoardPage) == -2) return;
  if (Sz(kBoardPage) == -1) {
    caidanpage();
    return;
  }
  const int p = static_cast<int>(Sz(kBoardPage)) + 1;
  Sz(kBoardPage) = static_cast<Single>(p);
  const std::vector<PlaylistEntry> songs = ReadSource();
  // With 120 songs, page 2 starts at song 100, fills 20 buttons and stops at j = 120, where
  // kBoardPage becomes -1.
  const size_t first = static_cast<size_t>(50 * p);
  // No song on the page: the board keeps the last page (it is never shown
  // empty) and the next click shows the first page.
  if (songs.size() <= first) {
    Sz(kBoardPage) = -1;
    Changed();
    return;
  }
  ClearCaptions(0);
  for (size_t j = first; j < first + kButtons; ++j) {
    if (j >= songs.size()) {
      Sz(kBoardPage) = -1;
      break;
    }
    FillButton(static_cast<int>(j - first), j, songs[j]);
    // A playlist needs no KeepSong here, because progmidi has already stored all its songs.
    if (Sz(kBoardShowsPlaylist) == 0) KeepSong(j, songs[j]);
  }
  // A page that shows the last song is the last page, also when it is full.
  if (songs.size() <= first + kButtons) Sz(kBoardPage) = -1;
  Changed();
}

// Goes back to the first page after the last. The song tables are not refilled, as the first
// page's songs were stored when it was first listed.
void caidanpage() {
  ClearCaptions(1);
  const std::vector<PlaylistEntry> songs = ReadSource();
  if (songs.empty()) {
    Changed();
    return;
  }
  for (size_t j = 0; j < songs.size() && j < static_cast<size_t>(kButtons); ++j) FillButton(static_cast<int>(j), j, songs[j]);
  Sz(kBoardPage) = 0;
  Changed();
}

// 4. Playing a clicked song.
void mnusounds_Click(int b) {
  if (!Filled(b)) return;
  // In continuous mode a click only stops the song and moves the marker; the next Timer1_Timer
  // poll finds nothing playing and starts the song at the marker.
  if (Sz(kContinuousPlay) == 1) {
    StopAlias();
    Sz(kSongMarker) = static_cast<Single>(b);
    Changed();
    return;
  }
  Sz(kSongMarker) = static_cast<Single>(b);
  Caption = kTitle;
  if (MMControl1) MMControl1->Close();
  const std::string path = SongPath(b);
  // Without a device the result is NotAMidiFile, so the test below ends before it reaches
  // MMControl1->Play().
  const SongOpen opened = MMControl1 ? MMControl1->Open(path) : SongOpen::NotAMidiFile;
  if (opened != SongOpen::Opened || !MMControl1->Play()) {
    if (opened == SongOpen::TooLarge) {
      MsgBox("乐曲文件“" + path + "”太大（超过" + std::to_string(kLargestMidiFileBytes >> 20) +
                 "MB），不可能是一首乐曲，无法播放。",
             kOkOnly + kExclamation, "");
    } else {
      MciErrorNumber = kMciErrInvalidFilename;
      ShowMciError();
    }
    if (MainWindowState) MainWindowState(true, false);
    Changed();
    return;
  }
  Sz(kSongMarker) = static_cast<Single>(b);
  // Tells SSCommand3_Click to underline the clicked song instead of stepping past it.
  Sz(kMarkerJustSet) = 1;
  SSCommand3_Click();
  ShowPlaying(MMControl1->FileName());
  Changed();
}

// 5. Marker step.
void SSCommand3_Click() {
  // The flag uses up one step: after a click on button 4 the first call stays at 4 and the next
  // one goes to 5.
  if (Sz(kMarkerJustSet) == 1)
    Sz(kMarkerJustSet) = 0;
  else
    Sz(kSongMarker) = Sz(kSongMarker) + 1;
  if (Marker() >= kButtons) TurnPage();
  // An empty button means the songs of this page are used up, just like running past the last
  // button.
  if (!Filled(Marker())) TurnPage();
  SetUnderline(static_cast<int>(Sz(kUnderlinedSong)), false);
  SetUnderline(Marker(), true);
  Sz(kUnderlinedSong) = Sz(kSongMarker);
  Changed();
}

// 6. Continuous play.
void SSCommand5_Click() {
  if (MMControl1) MMControl1->Close();
  // Subtracting 1 and taking the absolute value switches between 0 and 1. Switching on starts
  // nothing by itself; the next Timer1_Timer poll does.
  Sz(kContinuousPlay) = std::fabs(Sz(kContinuousPlay) - 1);
  ContinuousPressed = Sz(kContinuousPlay) == 1;
  if (Sz(kContinuousPlay) == 0) StopAlias();
  // Whatever played has stopped.
  Caption = kTitle;
  Changed();
}

// Starts the song at the marker, turning the page first if the marker has run off the songs. It
// does not move the marker on; Timer1_Timer does that after the call.
void playbutton() {
  StopAlias();
  if (Marker() >= kButtons) TurnPage();
  if (!Filled(Marker())) TurnPage();
  SetUnderline(static_cast<int>(Sz(kUnderlinedSong)), false);
  SetUnderline(Marker(), true);
  Changed();
  // Still empty after turning the page, so there is nothing to play.
  if (!Filled(Marker())) {
    Sz(kUnderlinedSong) = Sz(kSongMarker);
    return;
  }
  const std::string path = SongPath(Marker());
  if (!QFileInfo(QString::fromStdString(path)).isReadable() || !MidiAlias ||
      MidiAlias->Open(path) != SongOpen::Opened) {
    // The song is skipped (one that cannot be read, or is too large to be a
    // song); the next poll starts the next one.
    Sz(kUnderlinedSong) = Sz(kSongMarker);
    return;
  }
  MidiAlias->Play();
  // Set only after a successful open, so that StopAlias closes the device and AliasStatus takes it
  // as open.
  Sz(kSongOpen) = 1;
  Sz(kUnderlinedSong) = Sz(kSongMarker);
  ShowPlaying(path);
  Changed();
}

void Timer1_Timer() {
  bool aliasOpen = false;
  SongDeviceMode mode = AliasStatus(aliasOpen);
  const bool playing = (MMControl1 && MMControl1->Mode() == SongDeviceMode::Playing) ||
                       (aliasOpen && mode == SongDeviceMode::Playing);
  if (playing) {
    // Each poll during play switches this between 0 and 1, and the two disc images take turns with
    // it.
    Sz(kDiscBlink) = std::fabs(Sz(kDiscBlink) - 1);
    if (Sz(kPictureMode) == 0 || Sz(kPictureMode) == 3) {
      Image1Visible = Sz(kDiscBlink) == 1;
      Image2Visible = !Image1Visible;
    }
    Changed();
  } else if (Caption != kTitle) {
    // The song has ended: the title names none.
    Caption = kTitle;
    Changed();
  }
  if (Sz(kContinuousPlay) == 0) return;
  mode = AliasStatus(aliasOpen);
  // Covers a song that has ended and one that failed to open. The check on button 0 keeps an empty
  // board from being polled into playbutton.
  if ((!aliasOpen || mode != SongDeviceMode::Playing) && Filled(0)) {
    playbutton();
    Sz(kSongMarker) = Sz(kSongMarker) + 1;
    // The marker already stands on the next song, so a following SSCommand3_Click must not step
    // over it.
    Sz(kMarkerJustSet) = 1;
  }
}

// 7. Editing playlists by drag and drop.
bool mnusounds_MouseDown(int b, bool leftButton) {
  // Only a button other than the left one drags a song. True means that the song is in kDragSlot
  // and its Tag in kDraggedSong, ready for either drop target.
  if (leftButton || !Filled(b)) return false;
  const size_t tag = TagOf(b);
  if (tag >= SongFolders.size()) return false;
  PlaylistEntry& slot = PlaylistTable[static_cast<size_t>(Sz(kPlaylistNumber))][kDragSlot];
  slot.Folder = SongFolders[tag];
  slot.File = SongFiles[tag];
  StrSz(kDraggedSong) = mnusounds[static_cast<size_t>(b)].Tag;
  return true;
}

void Image_DragDrop() {
  const PlaylistEntry slot = PlaylistTable[static_cast<size_t>(Sz(kPlaylistNumber))][kDragSlot];
  if (slot.File.empty()) return;
  if (PlaylistPath.empty()) PlaylistPath = PlaylistFile(0);
  // The song is added to the list as it stands on disk, not to the table in memory, which may not
  // have been loaded.
  std::vector<PlaylistEntry> songs = ReadPlaylistFile(PlaylistPath);
  if (songs.size() >= static_cast<size_t>(kPlaylistSongs)) {
    MsgBox("这张金盘已经存满500首乐曲，不能再添加。", kOkOnly + kExclamation, "");
    return;
  }
  // The file format has no escape for a quote, so such a name could not be read back.
  if (slot.Folder.find('"') != std::string::npos || slot.File.find('"') != std::string::npos) {
    MsgBox("乐曲的文件夹或文件名含有双引号，不能放进金盘。", kOkOnly + kExclamation, "");
    return;
  }
  songs.push_back(slot);
  if (const WriteFault fault = WritePlaylistFile(PlaylistPath, songs); fault != WriteFault::None) {
    ShowPlaylistWriteFailure(fault);
    return;
  }
  // The board is refreshed only while it shows a playlist; a folder listing is left alone.
  if (Sz(kBoardShowsPlaylist) == 1) progmidi();
}

void SSCommand4_DragDrop() {
  // Removes the dragged song, and only from a playlist on show, where a button's Tag is also the
  // song's index in the table row.
  if (Sz(kBoardShowsPlaylist) != 1 || StrSz(kDraggedSong).empty()) return;
  auto& list = PlaylistTable[static_cast<size_t>(Sz(kPlaylistNumber))];
  size_t k = 0;
  try {
    k = std::stoul(StrSz(kDraggedSong));
  } catch (...) {
    return;
  }
  if (k >= static_cast<size_t>(kPlaylistSongs)) return;
  // Closes the gap: removing index 2 moves 3 to 2, 4 to 3 and so on.
  for (size_t i = k; i < static_cast<size_t>(kPlaylistSongs); ++i) list[i] = list[i + 1];
  std::vector<PlaylistEntry> songs(list.begin(), list.begin() + kPlaylistSongs);
  if (const WriteFault fault = WritePlaylistFile(PlaylistPath, songs); fault != WriteFault::None)
    ShowPlaylistWriteFailure(fault);
  // Reads the file again even when the write failed, so the board shows what is on disk and a song
  // that was not removed comes back.
  progmidi();
}

// Opening and closing.
void Form_Load() {
  // Must be set before Dir1_Change below, which calls Form_Load while Loaded is false.
  Loaded = true;
  Caption = kTitle;
  if (!StrSz(kShownDrive).empty()) Dir1Path = StrSz(kShownFolder);
  PlaylistPath = PlaylistFile(0);
  ChooserVisible = false;
  for (int box = 0; box <= 1; ++box) {
    // The box pictures are loaded again from their remembered files; one that can no longer be
    // read becomes blank.
    SlideBox& b = Picture1[static_cast<size_t>(box)];
    if (b.File.empty() || !LoadBoxPicture(box, b.File)) b.Picture = QImage();
  }
  ShowDiscImagesOrBoxes();
  Dir1_Change();
}

void Form_QueryUnload() {
  // With kSongPlayerReturns at 0 all of this is skipped, though Unload still closes MMControl1.
  // Otherwise both players are stopped before the MIDI output is opened again.
  if (Sz(kSongPlayerReturns) == 0) return;
  StopAlias();
  if (MMControl1) MMControl1->Stop();
  OpenMidiOut();
  if (MainWindowState) MainWindowState(true, true);
  Sz(kBoardPage) = 0;
  Sz(kContinuousPlay) = 0;
  ContinuousPressed = false;
}

void Unload() {
  if (!Loaded) return;
  Form_QueryUnload();
  if (MMControl1) MMControl1->Close();
  Loaded = false;
  Changed();
}

void SSCommand1_Click() { Unload(); }

// Pictures and the slide show.
void SSCommand4_MouseUp(bool leftButton) {
  if (leftButton) {
    FileDialogRequest request;
    request.Title = MessageTexts(40);
    request.Filter = "Graphic Files (*.BMP;*.Gif;*.JPG)|*.BMP;*.GIF;*.JPG|All Files(*.*)|*.*";
    request.FilterIndex = 1;
    const std::optional<std::string> file = ShowFileDialog(request);
    if (!file) return;
    // A folder or a FIFO typed into the dialog is refused at once.
    if (QFileInfo::exists(QString::fromStdString(*file)) && !IsPlainFile(*file)) {
      MsgBox(std::string("无法调入图片：") + kNotAPlainFile + "\n" + *file, kOkOnly + kExclamation);
      return;
    }
    // A file that does not exist also ends here, without a message.
    if (!QFileInfo(QString::fromStdString(*file)).isReadable()) return;
    // The slide show reads its pictures again and again: one too large for a
    // picture is refused when it is chosen.
    QImage picture;
    if (ReadPictureFile(*file, picture) == PictureRead::TooLarge) {
      MsgBox(std::string("无法调入图片：") + kPictureFileTooLarge + "\n" + *file, kOkOnly + kExclamation);
      return;
    }
    // Runs from the top down so that no entry is overwritten before it has been copied; the oldest
    // picture, in slot 5, drops out.
    for (int i = 5; i >= 2; --i) PictureFiles[static_cast<size_t>(i)] = PictureFiles[static_cast<size_t>(i - 1)];
    PictureFiles[1] = *file;
    PictureCount = std::min(PictureCount + 1, 5);
    StepPicturePos();
    Sz(kPictureMode) = 1;
  } else {
    // The other button goes through modes 1, 2, 3 and back to 1. Mode 2 leaves the display as it
    // is, and since Timer2_Timer moves the pictures in mode 1 only, the slide show stands still.
    Sz(kPictureMode) = Sz(kPictureMode) + 1;
    if (Sz(kPictureMode) == 4) Sz(kPictureMode) = 1;
    if (Sz(kPictureMode) == 2) {
      Changed();
      return;
    }
  }
  ShowDiscImagesOrBoxes();
  Changed();
}

void Timer2_Timer() {
  if (Sz(kPictureMode) == 1) PicChange();
}

void PicChange() {
  // The stages follow one another within a single call, so with two or more pictures the first
  // tick already places both boxes and scrolls them.
  if (SlideMode == 0 && PictureCount >= 1) {
    PicturePos = 1;
    SlideFront = 0;
    SlideBack = 1;
    SlideMode = 1;
    Picture1[static_cast<size_t>(SlideFront)].Top = 0;
    Picture1[static_cast<size_t>(SlideFront)].Left = 0;
    Picture1[static_cast<size_t>(SlideBack)].Top = 9999;
    if (!LoadBoxPicture(0, PictureFiles[static_cast<size_t>(PicturePos)])) return;
    Changed();
  }
  if (PictureCount > 1 && SlideMode == 1) {
    SlideMode = 2;
    // The second box starts directly below the first, so the two scroll as one strip.
    Picture1[1].Top = BoxHeight(0) + Picture1[0].Top;
    Picture1[1].Left = 0;
    if (!LoadBoxPicture(1, PictureFiles[1])) return;
    Changed();
  }
  if (PictureCount > 1 && SlideMode == 2) {
    SlideBox& front = Picture1[static_cast<size_t>(SlideFront)];
    SlideBox& back = Picture1[static_cast<size_t>(SlideBack)];
    const int32_t frontHeight = BoxHeight(SlideFront);
    // The step grows with the picture's height: 3000 twips move by 38 a tick at divisor 1 and by 4
    // at divisor 10.
    const int32_t d = static_cast<int32_t>(std::lround(frontHeight / (Sz(kSlideDivisor) * 80)));
    back.Top -= d;
    front.Top -= d;
    // The front box has moved out at the top. It takes the next picture and goes below the other
    // box, overlapping it by 25 twips, and then the two swap roles.
    if (frontHeight + front.Top <= 0) {
      StepPicturePos();
      front.Top = BoxHeight(SlideBack) + back.Top - 25;
      front.Left = 0;
      if (!LoadBoxPicture(SlideFront, PictureFiles[static_cast<size_t>(PicturePos)])) {
        Changed();
        return;
      }
      std::swap(SlideFront, SlideBack);
    }
    Changed();
  }
}

void Label1_Click(int index) {
  // A larger divisor makes the scrolling slower. The lower limit of 1 keeps it from reaching 0, by
  // which PicChange would divide.
  if (index == 0) Sz(kSlideDivisor) = std::min<Single>(Sz(kSlideDivisor) + 1, 10);
  if (index == 1) Sz(kSlideDivisor) = std::max<Single>(Sz(kSlideDivisor) - 1, 1);
}

// Hidden zones: every bound is exclusive.
void Form_MouseMove(int x, int y) {
  Dir1Visible = x > 10 && x < 1200 && y > 5200 && y < 6400;
  const bool chooser = x > 7020 && x < 7200 && y > 5300 && y < 6400;
  ChooserVisible = chooser;
  // Runs on every mouse move within the zone, so the playlist file is read again each time and the
  // board switches to that playlist.
  if (chooser) VScroll1_Change();
  SpeedZonesVisible = y > 0 && y < 200 && ((x > 10 && x < 600) || (x > 6700 && x < 7200));
  Changed();
}

// The hidden picture-only view.
void Form_KeyDown(int keyCode) {
  // The view switches when the first key is pressed exactly twice and then the second. A third
  // press takes the sum past 2 * kHiddenFirstKey, so the second key then only resets it, as any
  // other key does.
  if (keyCode == kHiddenFirstKey) {
    Sz(kHiddenKeySum) = Sz(kHiddenKeySum) + static_cast<Single>(keyCode);
  } else if (keyCode == kHiddenSecondKey && Sz(kHiddenKeySum) == 2 * kHiddenFirstKey) {
    Sz(kPictureOnlyView) = std::fabs(Sz(kPictureOnlyView) - 1);
    Sz(kHiddenKeySum) = 0;
  } else {
    Sz(kHiddenKeySum) = 0;
  }
  const bool pictureOnly = Sz(kPictureOnlyView) == 1;
  BoardVisible = !pictureOnly;
  Maximised = pictureOnly;
  Changed();
}

}  // namespace Form2
