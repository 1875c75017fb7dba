// The player's bookmarks and the playback cursor lines of the main window.
//
// While the cursor lines follow the music, every PlayMarkInterval-th chord of
// part 1 decides a bookmark, which the next cycle writes into one of two
// slots: a copy of the player's whole state (every queued chord with every
// entry). While paused, the run-back command brings back a bookmark so the
// music resumes a little before the point it was paused; a second run-back
// goes to the older one.
#pragma once

#include <array>

#include "playback/player.h"

struct PlayMark {
  bool Saved = false;  // written by SavePlayMark since the play started
  int16_t Part = 0;
  double ChordCount = 0;
  double Clock = 0;    // PlayMarkClock: the clock at the chord that decided it
  std::array<PlayPartState, 17> Parts;  // parts 1..16
  std::array<int16_t, 17> Channels{};
};
extern std::array<PlayMark, 2> PlayMarks;

// Writes the player's state into PlayMarks(PlayMarkSlot).
void SavePlayMark();
// Brings back PlayMarks(PlayMarkSlot) with every chord time moved to the
// present, and moves the cursor lines of the parts it shows. Nothing happens
// when that slot holds no bookmark. True when one was brought back.
bool RestorePlayMark();
// Moves the cursor lines to the columns of the parts' next chords (while the
// cursor follows the music).
void MoveCursorLines();
// The bookmark count of a chord that starts in part 1.
void CountChordForBookmark();
// True when a bookmark has been written in this play.
bool HasPlayMark();
// Clears both bookmarks.
void ClearPlayMarks();

// The x of a column's cursor on a line: where the page draws that column.
int CursorX(int column, int line);
// The cursor line (0..6) of a grid line, counted from the first shown line.
int CursorLineIndex(int line);
