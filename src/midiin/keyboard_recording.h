// The on-screen keyboard's recordings and files: the melody and replay
// lists, recording files (".pan"), the recent-recordings list
// ("savefil2j.ini"), the keyboard settings ("dzqj.ini") and the key maps
// ("zdy1".."zdy4").
//
// Every file lives in the per-user folder except recordings (wherever the
// user keeps them) and the shipped key maps "zdy1" and "zdy2", which are
// read from the program's data folder unless the user folder holds its own.
// Every write goes through a temporary file: a failed write keeps the old
// file and is reported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Indices in Sz of the recording lists' counts and capacity steps.
inline constexpr int kMelodyEventCount = 233;    // entries of PianoMelodyEvents
inline constexpr int kReplayEventCount = 234;    // entries of PianoReplayEvents
inline constexpr int kMelodyCapacityStep = 788;  // capacity steps of PianoMelodyEvents
inline constexpr int kReplayCapacityStep = 789;  // capacity steps of PianoReplayEvents

// One recorded event.
struct PianoEvent {
  int16_t note = 0;     // MIDI key sounded
  int32_t time = 0;     // millisecond clock when recorded; 0 ends a list
  int16_t keyCode = 0;  // computer key that played it, 0 for the mouse
  int32_t message = 0;  // MIDI short message as sent
};

// A list of recorded events with indices -10..capacity; entries past the
// capacity read as empty events (time 0).
class PianoEventList {
 public:
  static constexpr int kFirst = -10;
  // Capacity for a capacity step: 3000 + 1000 x step.
  static int CapacityOf(int step) { return 3000 + 1000 * step; }
  // The largest capacity step a list may take (and a file may ask for).
  static constexpr int kMaxStep = 100;

  // Empties the list back to indices -10..3000.
  void Reset();
  // Grows to capacity step step (never shrinks), keeping the entries.
  void GrowToStep(int step);
  int Capacity() const { return static_cast<int>(entries_.size()) + kFirst - 1; }
  // Entry i; outside -10..capacity an empty event.
  const PianoEvent& At(int i) const;
  // Entry i for writing; i must lie within -10..capacity.
  PianoEvent& Set(int i);

 private:
  std::vector<PianoEvent> entries_;
};

// The melody list (count Sz(kMelodyEventCount), capacity step
// Sz(kMelodyCapacityStep)) and the replay list (count Sz(kReplayEventCount),
// capacity step Sz(kReplayCapacityStep)).
extern PianoEventList PianoMelodyEvents;
extern PianoEventList PianoReplayEvents;
// Path of the current recording file, "" for none.
extern std::string CurrentPianoFile;

// Creates both lists anew (the start routine and "重 新 记 录"): empty,
// counts and steps 0, no current file.
void NewPianoRecording();
// Appends to the melody list: count += 1, growing by one capacity step when
// full; the time is never 0 (1 at the least). False when the list is at its
// largest and the event was dropped.
bool AppendMelodyEvent(PianoEvent event);
// The same for the replay list.
bool AppendReplayEvent(int32_t time, int32_t message);

// Shows a run-time error's text in a warning box with an empty title.
void DOERROR(const std::string& text);

// Writes the recording file at path; a failure is shown and keeps the old
// file. True when written.
bool SAVEPIANO(const std::string& path);
// Reads the recording file at path into the lists. The file is read into
// temporaries and checked first: a file that cannot be read or is not a
// sound recording is shown and leaves the lists as they were. On success
// the path moves to the top of the recent list. True when read.
bool loadpiano(const std::string& path);

// Puts path at the top of the recent recordings and writes "savefil2j.ini".
void savefilechange2(const std::string& path);
// Reads "savefil2j.ini" into RecentPianoFiles(1..5) (a missing file changes
// nothing).
void loadfilelistdzq();
// True when "savefil2j.ini" is there.
bool HasRecentPianoList();

// Writes and reads the 16 keyboard settings of "dzqj.ini".
void saveinidzq();
void loadinidzq();

// Reads key map n (1..4) into Sz(kKeyMapFirst + 0..50): a missing file changes
// nothing, a short or broken one keeps the codes it does not hold.
void LoadKeyMap(int n);
// Writes Sz(kKeyMapFirst + 0..50) to key map n (3 or 4). True when written.
bool SaveKeyMap(int n);
