/*
 * Keeps two alternating snapshots of the player's queues and places the cursor lines. A chord
 * start in part 1 only requests a snapshot; PlayerCycle takes it at the top of its next pass, once
 * StartChord has finished shifting the queue. On resume, PlayScore picks the slot before the
 * restore.
 */
#include "playback/play_cursor.h"

#include <algorithm>
#include <cmath>

#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/window_hooks.h"
#include "platform/vb.h"
#include "playback/change_marks.h"

std::array<PlayMark, 2> PlayMarks;

namespace {

int Slot() { return std::clamp(vb::CLng(Sz(kPlayMarkSlot)), 0, 1); }
int Parts() { return std::clamp(vb::CLng(Sz(kVoices)), 0, 16); }

void MoveCursorLine(int column, int line) {
  const int d = CursorLineIndex(line);
  if (d < 0 || d >= 4 || column == 0) return;
  Announce(WindowHooks.PlayCursorMoved, d, CursorX(std::max(column, FirstColumn), line));
}

}  // namespace

int CursorX(int column, int line) { return vb::CLng(XFromColumn(column, line)); }

// The result is also negative for lines above the first shown one, so callers must check the
// range.
int CursorLineIndex(int line) {
  if (!LineMapInverse.InRange(line)) return -1;
  return LineMapInverse(line) - vb::CLng(Sz(kFirstShown));
}

// With an interval of 8, chords 1, 9 and 17 request bookmarks in slots 0, 1 and 0.
void CountChordForBookmark() {
  Sz(kPlayChordCount) += 1;
  const int count = vb::CLng(Sz(kPlayChordCount));
  const int interval = vb::CLng(Sz(kPlayMarkInterval));
  if (interval < 1 || vb::Mod(count, interval) != 1) return;
  const int slot = vb::Mod(std::floor(static_cast<double>(count) / interval), 2);
  Sz(kPlayMarkSlot) = static_cast<Single>(slot);
  Sz(kPlayMarkRequest) = 1;
  Sz(kPlayMarkCount) += 1;
  PlayMarks[static_cast<size_t>(slot)].Clock = ClockLastPosition;
}

void SavePlayMark() {
  PlayMark& mark = PlayMarks[static_cast<size_t>(Slot())];
  mark.Saved = true;
  mark.Part = StepPart;
  mark.ChordCount = Sz(kPlayChordCount);
  for (int p = 1; p <= Parts(); ++p) {
    mark.Parts[static_cast<size_t>(p)] = PlayParts(p);
    mark.Channels[static_cast<size_t>(p)] = PartChannel(p);
  }
}

bool RestorePlayMark() {
  const PlayMark& mark = PlayMarks[static_cast<size_t>(Slot())];
  if (!mark.Saved) return false;
  const double now = PlayClock();
  StepPart = mark.Part;
  Sz(kPlayChordCount) = static_cast<Single>(mark.ChordCount);
  for (int p = 1; p <= Parts(); ++p) {
    PlayPartState& s = PlayParts(p);
    s = mark.Parts[static_cast<size_t>(p)];
    // Start times are absolute clock positions: with a bookmark at 5000 and now at 9000, a start
    // of 4990 becomes 8990.
    s.ChordStartTime += now - mark.Clock;
    PartChannel(p) = mark.Channels[static_cast<size_t>(p)];
    // The chords sound again: their messages get new names. The chord that
    // was sounding at the bookmark is not played again.
    for (QueuedChord& chord : s.Queue)
      if (chord.Serial != 0) chord.Serial = NewChordSerial();
    // Keeps SendNoteOffs from ending notes that were not started again.
    s.Slot(-1).OffsSent = true;
  }
  for (int p = 1; p <= Parts(); ++p) {
    const QueuedChord& sounding = PlayParts(p).Slot(-1);
    MoveCursorLine(sounding.Column, sounding.Line);
  }
  return true;
}

// Unlike RestorePlayMark, this uses the waiting chord, not the sounding one.
void MoveCursorLines() {
  if (Sz(kFollowPlayback) != 0) return;
  for (int p = 1; p <= Parts(); ++p) {
    const QueuedChord& next = PlayParts(p).Slot(0);
    MoveCursorLine(next.Column, next.Line);
  }
}

bool HasPlayMark() { return PlayMarks[0].Saved || PlayMarks[1].Saved; }

void ClearPlayMarks() {
  for (PlayMark& mark : PlayMarks) mark = PlayMark{};
}
