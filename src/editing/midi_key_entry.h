// MIDI-keyboard entry: keys played on a MIDI keyboard, or on the computer
// keyboard acting as one, become staff notes at the entry cursor. Keys that
// come within 150 x SecondsPerBeat ms of the chord's first key form one
// chord; each key shows at once as a quarter note, and when the chord ends
// its notes get the value that the hold time gives (or, in single-step
// input, the value chosen with the digit keys) and the cursor moves on.
// Every event is handled on the user-interface thread; the time it carries
// was read where the event arose.
#pragma once

#include <array>
#include <cstdint>

struct ChordKey {
  uint8_t Key = 0;
  int64_t Time = 0;
};

// Record 0's time is the chord's start (0: no chord open); records
// 1..ChordKeyCount hold the keys in the order pressed.
extern std::array<ChordKey, 11> ChordKeys;
extern int32_t ChordHeld;      // keys of the chord still held down
extern int32_t ChordKeyCount;  // keys entered into the chord so far
extern float SecondsPerBeat;   // 60 / the keyboard's speed

inline constexpr int kKeyboardSpeed = 796;  // the on-screen keyboard's speed, beats a minute
inline constexpr int kKeyboardTonic = 384;  // semitones from C of the tonic of line 0's key

// One key event: time in ms (read where the event arose), MIDI key number,
// velocity (not used), direction +1 press, -1 release.
void MidiKeyEvent(int64_t time, int32_t key, int32_t velocity, int32_t direction);
// Writes ChordKeys(first..last) at the cursor; pressed is not 0 while a key
// is being pressed (the notes show as quarters, the cursor stays), 0 at the
// end of a chord, when heldTime (ms) gives the value.
void EnterMidiChord(int32_t first, int32_t last, int32_t pressed, int64_t heldTime);
// Prepares MIDI-keyboard entry: keyboard speed and key from the score, the
// part clefs, the cursor at the start of line 0, no chord open.
void StartMidiKeyInput();

// The value class (1, 2, 3, 4, 8, 16, 32) of a chord held heldTime ms at
// SecondsPerBeat f.
int32_t HoldValueClass(int64_t heldTime, float f);
