// What the compilers leave in the bar-line cells of row kBarRow for the walkers.
//
//   Duration  the bar number (the bar's ChangeMarkTable entry)
//   Velocity  the bar-check flag (0 right, 1 wrong; 0 or 2 while printing)
//   yingl     241, 249: the repeat start's number; 242: the repeat end's
//             number; a column with a volta end: the volta end's number
//   音符头    241, 249: 0 while open, 1 once a repeat end took it; 242: the
//             number of the repeat start paired with it; a column with a
//             volta start: the volta start's number
//   MidiKey   249: its repeat end's number
//   SoundLength 249: the number of the repeat start paired with it
//
// An end-and-start repeat (249) keeps its two pairing numbers apart from its
// bar number and its bar-check flag, so its bar's change mark applies and the
// bar is judged like any other.
#pragma once

#include "model/score_grid.h"

// The last number PartStateTable keeps per kind and part.
inline constexpr int kMaxPartStateNumber = 66;

// The repeat end's own number (242 and 249).
inline int RepeatEndNumber(const ScoreCell& bar) { return bar.符号类别 == 249 ? bar.MidiKey : bar.yingl; }
inline void SetRepeatEndNumber(ScoreCell& bar, int m) { bar.MidiKey = static_cast<uint8_t>(m & 0xFF); }
// The number of the repeat start that the repeat end (242 and 249) was paired
// with; 0 when none (the part's start).
inline int PairedRepeatStart(const ScoreCell& bar) { return bar.符号类别 == 249 ? bar.SoundLength : bar.音符头; }
inline void SetPairedRepeatStart(ScoreCell& bar, int k) { bar.SoundLength = k; }
