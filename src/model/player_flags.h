// Indices in Sz of the player's flags and values. The player writes them;
// the toolbar commands, the editor and the page pass read them.
#pragma once

inline constexpr int kPlayMarkCount = 8;      // bookmarks decided since the play started
inline constexpr int kTimeBaseSet = 670;      // 1 once every part had a chord waiting
inline constexpr int kPlayMarkRequest = 970;  // 1: take a bookmark at the next cycle
inline constexpr int kPlayChordCount = 973;   // chords started in part 1 (while the cursor follows)
inline constexpr int kPlayMarkSlot = 975;     // the bookmark slot, 0 or 1
inline constexpr int kPlayMarkRestore = 977;  // 1: the next resume starts from the bookmark
inline constexpr int kPlayActive = 978;       // 1 while playing (also while paused)
inline constexpr int kFollowPlayback = 980;   // 0: the cursor lines follow the music
inline constexpr int kPauseState = 981;       // 0 running, 1 leave asked, 2 resume asked, 5 left
inline constexpr int kPlayState = 1002;       // 0 idle, 2 a run is under way, 1 the music has ended
inline constexpr int kPlayMarkInterval = 1105;  // chords of part 1 between two bookmarks
inline constexpr int kPageSwitching = 1108;   // 0: the page scrolls to the music
inline constexpr int kPlayRunFlag = 1141;     // 1 while the play command's run is under way
