// The player: plays the compiled score through the MIDI output in real time
// while cursor lines follow the music.
//
// PlayScore starts a run (or resumes a paused one) and returns at once; the
// run is then driven by a precise timer on the user-interface thread. Each
// cycle reads the play clock, ends and starts the chords whose time has come
// (PlayPart), walks every part one column on in performance order while it
// has fewer than four chords waiting, and queues the chord found there
// (ScheduleChord). The note messages of the waiting chords are handed ahead
// to the note sender (note_sender.h), which sends each at its time. The
// toolbar reaches the run through the flags in Sz (model/player_flags.h);
// after changing them it calls WakePlayer so that the run sees them at once.
// When the run ends, pauses or stops, the function given to PlayScore runs.
// The cursor lines, the scroll bar and the start-line box are the window's:
// the player reaches them through WindowHooks.
//
// While the playback clock is a fake (tests), no timer runs: the caller
// drives the run with PlayerCycle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/player_flags.h"
#include "platform/vb_array.h"
#include "playback/performance_walk.h"

// The most entries a chord of one column can have (rows kTopPitchRow..kBarRow).
inline constexpr int kMaxChordEntries = 49;

// One queued chord.
struct QueuedChord {
  int16_t NoteCount = 0;
  // Entries 1..NoteCount: a note-on 0x90 + channel + 256 x key + 65536 x
  // velocity, and its note-off (a note-on of velocity 0).
  std::array<int32_t, kMaxChordEntries + 1> NoteOn{}, NoteOff{};
  double Duration = 0;      // clock ms from the chord's start to the next chord's
  int32_t SoundLength = 0;  // clock ms from the chord's start to its note-offs
  int32_t Column = 0, Line = 0;
  bool ChangeMark = false;  // the bar's change mark applies when the chord starts
  uint32_t Serial = 0;      // names the chord's messages to the note sender
  bool OffsSent = false;    // its note-offs have gone out
};

// The player's state of one part.
struct PlayPartState {
  WalkPosition Walk;        // PlayColumn, PlaySystemLine, PlayLine, PlayDone
  int16_t QueuedChords = 0; // chords waiting, 0..4
  double ChordStartTime = 0;
  // Slot -1 (index 0) holds the chord sounding or sounded last, slots 0..3
  // (indices 1..4) the waiting chords, slot 4 (index 5) stays empty.
  std::array<QueuedChord, 6> Queue;
  QueuedChord& Slot(int s) { return Queue[static_cast<size_t>(s + 1)]; }
  const QueuedChord& Slot(int s) const { return Queue[static_cast<size_t>(s + 1)]; }
};

// Parts 0..20; part 0 is not used and at most 16 parts play.
extern VbArray<PlayPartState, 0, 20> PlayParts;
extern int16_t StepPart;   // the part the cycle works on
extern int16_t PlayEnded;  // 1 once every part has ended

// Play clock state; kept for the whole run of the program.
extern int32_t ClockSpeed;
extern int64_t ClockBaseTime;
extern double ClockBasePosition;
extern double ClockLastPosition;
// The play clock read in the latest cycle; a resume measures the paused time
// from it.
extern double PlayPosition;

// The clock position now: milliseconds of the monotonic clock scaled by
// PlaySpeed / 4 (4 is the written tempo). A speed change continues from the
// position reached at that moment.
double PlayClock();
// The monotonic-clock time of a clock position at the present speed.
double RealTimeOfPosition(double position);

// Plays from the start line, or resumes when PauseState is 2. whenLeft runs
// when the run ends, pauses or stops.
void PlayScore(std::function<void()> whenLeft = {});
// Clears the player's state; every part starts before the first column of
// the system that holds the line typed in the start-line box.
void ResetPlayer();
// Queues the chord at the part's position.
void ScheduleChord(int part);
// Ends and starts the chords of StepPart and of the other parts, and
// detects the end of the music.
void PlayPart();

// One cycle of the run (the timer's; tests call it after moving the fake
// clock on).
void PlayerCycle();
// True while a run is under way (between PlayScore and the run's leaving).
bool PlayerRunning();
// The wait (ms) the last cycle asked for before the next: until the next
// chord start, sound end or end of the music, at most 100 ms; what the
// cycle timer waits (and what a test moves the fake clock on by).
int PlayerNextCycleMs();
// Lets the run see a changed flag or speed at once.
void WakePlayer();
// A new serial number for a chord's messages.
uint32_t NewChordSerial();
