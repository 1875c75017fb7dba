// The sender of the player's note messages. The player knows each chord's
// start and its note-offs ahead (its parts keep four chords queued), so it
// hands the messages with their times to the sender, which sends each one at
// its time from a thread of its own sleeping on the steady clock: a long
// redraw of the user-interface thread cannot hold a note back. The sender
// reads no score data; it sends through MidiOutShortMsg and so shares the
// output's lock with the echo of the MIDI input.
//
// Every message has an identity (its chord's serial number, entry and kind),
// so a message is never sent twice: the player itself also sends each message
// at the moment it starts the chord or ends its sound, and that send does
// nothing when the sender was in time.
//
// While the playback clock is a fake (tests), no thread runs: NoteSenderPump
// sends what is due at the fake time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TimedNote {
  double DueMs = 0;    // on the clock of MonotonicMs
  uint64_t Id = 0;     // the message's identity
  uint32_t Message = 0;
  int32_t Order = 0;   // among messages due at one time, the lower goes first
  bool operator==(const TimedNote&) const = default;
};

// Replaces the waiting messages with these (those already sent are left out).
void NoteSenderSchedule(std::vector<TimedNote> notes);
// Sends the message now unless it has been sent.
void NoteSenderSendNow(const TimedNote& note);
// Drops every waiting message and stops the thread (pause, stop, end).
void NoteSenderStop();
// Forgets the identities of sent messages below this one (of chords that
// can no longer be sent).
void NoteSenderForgetBelow(uint64_t id);
// Without the thread: sends every waiting message due at or before now.
void NoteSenderPump(double nowMs);
// The messages waiting (for tests).
std::vector<TimedNote> NoteSenderPending();

// Called for each message as it is sent, with its due time and the steady
// time it went out (milliseconds); for measuring the timing.
extern std::function<void(double dueMs, double sentMs, uint32_t message)> NoteSentProbe;
