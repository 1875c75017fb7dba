// The number of voices per system: converting the score to more voices per
// system, setting the number directly (which removes the bar lines), and the
// whole-line row shifts of the toolbar.
#pragma once

#include <cstdint>

// Re-lays the score from old to new voices per system: every old system
// becomes the system of the same number, every voice keeps its index, the
// added voices get the bottom voice's bar lines and a line-start cell, the
// lyric texts move with their lines. The undo rings are emptied. Only more
// voices are taken: the same count changes nothing, fewer or a score that
// would pass the last line the tables allow are refused with a message.
void ConvertVoiceCount(float oldCount, float newCount);
// Sets the voices per system to n after the warning question (when n is not
// the current count; Yes removes every bar line and empties the undo rings),
// then opens the playback settings for the new voices.
void SetVoiceCount(int32_t& n);
// 1 when n is the current count (nothing asked); else asks the warning
// question: 2 for Yes, 0 for No.
int ConfirmVoiceChange(int32_t n);
// Removes every bar line and repeat sign of the score (one undo step).
void ClearBarLines();
// Every symbol of the line one row up (one undo step); a symbol on row -3
// leaves the rows in use.
void ShiftRowsUp(int32_t& line);
// Every symbol of the line one row down (one undo step); a symbol on row 44
// is lost.
void ShiftRowsDown(int32_t& line);
// Has the compiler write a rest into every empty bar, then redraws.
void AutoFillRests();
