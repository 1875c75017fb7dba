// The song player "快乐点歌台" as the rest of the program sees it: the folder
// it lists and the fifty song buttons of its board.
#pragma once

#include <array>
#include <string>

namespace Form2 {

extern bool Loaded;
extern std::array<std::string, 50> SongCaptions;  // button captions
extern std::array<std::string, 50> SongTags;      // button tags ("0".."49")
extern std::array<std::string, 50> SongFolders;   // folder of each button's song

// The folder list's change handler: records the drive and folder in
// StrSz(20) and StrSz(21) and puts the MIDI files of the folder on the board
// (loads the window, hidden, on first use).
void Dir1_Change();
// Unloads the window; its closing handler returns to the main window unless
// Sz(1109) is still 0.
void Unload();

}  // namespace Form2
