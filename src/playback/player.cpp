#include "playback/player.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "platform/monotonic_clock.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/midi_output.h"
#include "playback/note_sender.h"
#include "playback/play_cursor.h"
#include "playback/score_compiler.h"

VbArray<PlayPartState, 0, 20> PlayParts;
int16_t StepPart = 0;
int16_t PlayEnded = 0;
int32_t ClockSpeed = 0;
int64_t ClockBaseTime = 0;
double ClockBasePosition = 0;
double ClockLastPosition = 0;
double PlayPosition = 0;

namespace {

constexpr int kMaxParts = 16;
// The longest a cycle waits for its next event; a flag change wakes it at
// once anyway.
constexpr int kLongestWaitMs = 100;
// Walk steps a cycle takes at most before it lets other events in.
constexpr int kMostStepsPerCycle = 4096;

bool g_running = false;
std::function<void()> g_whenLeft;
uint32_t g_serial = 0;
std::vector<TimedNote> g_scheduled;

int PartCount() { return std::clamp(vb::CLng(Sz(kVoices)), 0, kMaxParts); }

PlayPartState& Part(int p) { return PlayParts(p); }

QTimer* CycleTimer() {
  static QTimer* timer = [] {
    auto* t = new QTimer;
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, [] { PlayerCycle(); });
    return t;
  }();
  return timer;
}

bool ManualCycles() { return !MonotonicMsIsReal(); }

// The wait the last cycle asked for (PlayerNextCycleMs).
int g_nextCycleMs = 0;

void ArmCycle(int ms) {
  g_nextCycleMs = std::max(0, ms);
  if (ManualCycles() || !g_running) return;
  CycleTimer()->start(g_nextCycleMs);
}

uint64_t MessageId(uint32_t serial, int entry, bool off) {
  return (static_cast<uint64_t>(serial) << 7) | (static_cast<uint64_t>(entry) << 1) | (off ? 1u : 0u);
}

int32_t MessageOrder(int part, int entry, bool off) { return (off ? 0 : 100000) + part * 100 + entry; }

// Note-offs of a chord: once, for the entries that sound (velocity 1 or more).
void SendNoteOffs(int part, QueuedChord& chord, double dueClock) {
  if (chord.OffsSent) return;
  chord.OffsSent = true;
  for (int k = 1; k <= chord.NoteCount; ++k)
    if (chord.NoteOn[static_cast<size_t>(k)] >= 65536)
      NoteSenderSendNow({RealTimeOfPosition(dueClock), MessageId(chord.Serial, k, true),
                         static_cast<uint32_t>(chord.NoteOff[static_cast<size_t>(k)]), MessageOrder(part, k, true)});
}

double SoundEnd(const PlayPartState& s) { return s.ChordStartTime + s.Slot(-1).SoundLength; }
double NextStart(const PlayPartState& s) { return s.ChordStartTime + s.Slot(-1).Duration; }

bool Finished(int j) { return Part(j).Walk.Done == 1 && Part(j).QueuedChords == 0; }

// The cursor follows the chord that has just started in part j: its cursor
// line stretches to the chord's column, and the page scrolls to the music
// when it leaves the shown systems.
void FollowChord(int j) {
  const QueuedChord& chord = Part(j).Slot(-1);
  const int c = chord.Column, l = chord.Line;
  if (!LineMapInverse.InRange(l) || !Cells.Contains(c, kBarRow, l)) return;
  const int n = std::max(1, vb::CLng(Sz(kVoices)));
  const int first = vb::CLng(Sz(kFirstShown));
  const int k = LineMapInverse(l) - first;
  const bool barEmpty = Cells.Read(c, kBarRow, l).符号类别 == 0;
  const bool normalLine = LineStyleTable.InRange(l) && LineStyleTable.Read(l).LineKind == 0;
  auto moveLine = [&](int index) {
    if (c != 0 && normalLine && barEmpty) Announce(WindowHooks.PlayCursorMoved, index, CursorX(c, l));
  };
  if (k >= 0 && k < VisibleLineCount()) {
    moveLine(k);
    return;
  }
  if (Sz(kPageSwitching) != 0 || !barEmpty || !LineMap.InRange(first)) return;
  const int s1 = static_cast<int>(std::trunc(static_cast<double>(first) / n)) * n;
  const int s2 = static_cast<int>(std::trunc(static_cast<double>(LineMap(first)) / n)) * n;
  const bool outside = LineMapInverse(l) - s1 < 0 || l - s2 >= n;
  const int page = static_cast<int>(std::floor(static_cast<double>(LineMapInverse(l) - s1) / n)) * n;
  if (!outside || page == 0) return;
  const int target = static_cast<int>(std::floor(static_cast<double>(l - s2) / n)) * n + LineMap(first);
  if (!LineMapInverse.InRange(target)) return;
  Announce(WindowHooks.ScrollTo, LineMapInverse(target));
  Announce(WindowHooks.PlayCursorsReset);
  moveLine(0);
}

// Starts the waiting chord of part j (slot 0).
void StartChord(int j) {
  PlayPartState& s = Part(j);
  QueuedChord& next = s.Slot(0);
  if (next.ChangeMark) ApplyChangeMark(next.Column, kBarRow, next.Line, 0);
  const double start = NextStart(s);
  for (int k = 1; k <= next.NoteCount; ++k)
    NoteSenderSendNow({RealTimeOfPosition(start), MessageId(next.Serial, k, false),
                       static_cast<uint32_t>(next.NoteOn[static_cast<size_t>(k)]), MessageOrder(j, k, false)});
  s.ChordStartTime += s.Slot(-1).Duration;
  for (int slot = -1; slot <= 3; ++slot) s.Slot(slot) = s.Slot(slot + 1);
  s.Slot(4) = QueuedChord{};
  if (Sz(kFollowPlayback) == 0) {
    FollowChord(j);
    if (j == 1) CountChordForBookmark();
  }
  s.QueuedChords = static_cast<int16_t>(s.QueuedChords - 1);
}

// The messages of the chords already queued, with their times, as far as
// they are sure to start then: up to the start of the last waiting chord of
// the part that will run out first, and not past a chord that applies a
// change mark (its program changes must go first) or one whose sound
// outlasts its duration.
std::vector<TimedNote> Projection() {
  std::vector<TimedNote> out;
  if (Sz(kTimeBaseSet) != 1 || ClockSpeed <= 0) return out;
  const int parts = PartCount();
  double horizon = std::numeric_limits<double>::infinity();
  for (int m = 1; m <= parts; ++m) {
    const PlayPartState& s = Part(m);
    if (s.Walk.Done == 1) continue;
    if (s.QueuedChords == 0) return out;
    double t = s.ChordStartTime;
    for (int i = 0; i < s.QueuedChords; ++i) t += s.Slot(i - 1).Duration;
    horizon = std::min(horizon, t);
  }
  auto add = [&out](int part, const QueuedChord& chord, double at, bool off) {
    for (int k = 1; k <= chord.NoteCount; ++k) {
      const int32_t on = chord.NoteOn[static_cast<size_t>(k)];
      if (off && on < 65536) continue;
      out.push_back({RealTimeOfPosition(at), MessageId(chord.Serial, k, off),
                     static_cast<uint32_t>(off ? chord.NoteOff[static_cast<size_t>(k)] : on),
                     MessageOrder(part, k, off)});
    }
  };
  for (int p = 1; p <= parts; ++p) {
    const PlayPartState& s = Part(p);
    if (!s.Slot(-1).OffsSent && s.Slot(-1).SoundLength <= s.Slot(-1).Duration) add(p, s.Slot(-1), SoundEnd(s), true);
    double t = s.ChordStartTime;
    for (int i = 0; i < s.QueuedChords; ++i) {
      const QueuedChord& before = s.Slot(i - 1);
      const QueuedChord& chord = s.Slot(i);
      if (before.SoundLength > before.Duration) break;
      t += before.Duration;
      if (t > horizon || chord.ChangeMark) break;
      add(p, chord, t, false);
      if (chord.SoundLength <= chord.Duration) add(p, chord, t + chord.SoundLength, true);
    }
  }
  return out;
}

// The lowest message identity still in the queues.
uint64_t LowestLiveId() {
  uint32_t lowest = g_serial + 1;
  for (int p = 1; p <= PartCount(); ++p)
    for (const QueuedChord& chord : Part(p).Queue)
      if (chord.Serial != 0) lowest = std::min(lowest, chord.Serial);
  return MessageId(lowest, 0, false);
}

// When the part's music is over, as the end of the music reads it: at the
// start its next chord would have had (a part of the second playing style)
// or when its last sound ends.
double PartEnd(int j) {
  const PlayPartState& s = Part(j);
  return Sz(kPlayStyleBase - 1 + j) == 1 ? NextStart(s) : SoundEnd(s);
}

// The clock time of the next thing the run has to do: a sound to end, a
// waiting chord to start and, once every part has finished, the end of the
// music (the last part's end). A part that finished before the others waits
// for nothing of its own: its end has passed while they play on, and a
// cycle timed by it would come again at once until the music ends.
double NextEventClock() {
  double next = std::numeric_limits<double>::infinity();
  double musicEnd = -std::numeric_limits<double>::infinity();
  bool allFinished = true;
  for (int p = 1; p <= PartCount(); ++p) {
    const PlayPartState& s = Part(p);
    if (!s.Slot(-1).OffsSent) next = std::min(next, SoundEnd(s));
    if (s.QueuedChords > 0) next = std::min(next, std::max(NextStart(s), SoundEnd(s)));
    if (Finished(p)) musicEnd = std::max(musicEnd, PartEnd(p));
    else allFinished = false;
  }
  return allFinished ? std::min(next, musicEnd) : next;
}

// The wait (ms) before the next cycle: until the next event, at most
// kLongestWaitMs.
int NextCycleWait() {
  const double next = NextEventClock();
  if (!std::isfinite(next) || ClockSpeed <= 0) return kLongestWaitMs;
  const double real = RealTimeOfPosition(next) - static_cast<double>(MonotonicMs());
  return std::clamp(static_cast<int>(std::ceil(real)), 0, kLongestWaitMs);
}

void Leave() {
  g_running = false;
  CycleTimer()->stop();
  NoteSenderStop();
  g_scheduled.clear();
  if (auto whenLeft = std::move(g_whenLeft)) {
    g_whenLeft = nullptr;
    whenLeft();
  }
}

void LeaveForPause() {
  Sz(kPauseState) = 5;
  NoteSenderStop();
  CloseMidiOut();
  OpenMidiOut();
  Leave();
}

void LeaveAtEnd() {
  NoteSenderStop();
  CloseMidiOut();
  OpenMidiOut();
  Announce(WindowHooks.PlayCursorsShown, false);
  Sz(kPlayState) = 1;
  Leave();
}

// The number at the start of a text (0 when it starts with no digit).
int LeadingNumber(const std::string& text) {
  int64_t v = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 100000; ++i) v = v * 10 + (text[i] - '0');
  return static_cast<int>(v);
}

}  // namespace

double PlayClock() {
  const int64_t now = MonotonicMs();
  if (ClockSpeed != 0 && ClockSpeed != PlaySpeed) {
    ClockBasePosition += (ClockSpeed / 4.0) * static_cast<double>(now - ClockBaseTime);
    ClockBaseTime = now;
  }
  ClockSpeed = PlaySpeed;
  return ClockBasePosition + (PlaySpeed / 4.0) * static_cast<double>(now - ClockBaseTime);
}

double RealTimeOfPosition(double position) {
  if (ClockSpeed <= 0) return static_cast<double>(MonotonicMs());
  return static_cast<double>(ClockBaseTime) + (position - ClockBasePosition) * 4.0 / ClockSpeed;
}

void ResetPlayer() {
  for (PlayPartState& s : PlayParts) s = PlayPartState{};
  ClearPlayMarks();
  StepPart = 0;
  PlayEnded = 0;
  PartChannel.Fill(0);
  const int n = std::max(1, vb::CLng(Sz(kVoices)));
  const int v = LeadingNumber(WindowHooks.PlayStartLine ? WindowHooks.PlayStartLine() : std::string("1"));
  const int systemLine = n * vb::IntDiv(v - 1, n);
  for (int p = 0; p <= 20; ++p) {
    PlayParts(p).Walk.Column = FirstColumn - 1;
    PlayParts(p).Walk.SystemLine = systemLine;
  }
}

void ScheduleChord(int part) {
  PlayPartState& s = Part(part);
  const int q = s.QueuedChords;
  if (q < 0 || q > 3) return;
  QueuedChord& chord = s.Slot(q);
  chord = QueuedChord{};
  const int column = s.Walk.Column, line = s.Walk.Line;
  if (!Cells.Contains(column, kCountRow, line) || Cells.Read(column, kCountRow, line).符号类别 == 0) return;
  const bool barHasCode = Cells.Read(column, kBarRow, line).符号类别 != 0;
  const int16_t channel = PartChannel(std::clamp(part, 0, 20));
  bool taken = false;
  for (int row = -3; row <= kBarRow; ++row) {
    const ScoreCell& cell = Cells.Read(column, row, line);
    if (cell.符号类别 == 0) continue;
    const bool note = IsCompiledNoteCode(cell.符号类别) && row != kBarRow;
    if (!barHasCode && !note) continue;
    if (!taken) {
      chord.Duration = cell.Duration;
      chord.SoundLength = cell.SoundLength;
    }
    taken = true;
    chord.Column = column;
    chord.Line = line;
    // Only notes are sent; a bar cell or a mark in a bar column is no note.
    if (note && chord.NoteCount < kMaxChordEntries) {
      const int n = ++chord.NoteCount;
      chord.NoteOff[static_cast<size_t>(n)] = 0x90 + channel + 256 * cell.MidiKey;
      chord.NoteOn[static_cast<size_t>(n)] = chord.NoteOff[static_cast<size_t>(n)] + 65536 * cell.Velocity;
    }
    if (row != kBarRow) continue;
    // The bar's chord takes no time; the part's next notes are queued on the
    // channel of the instrument in force at the bar.
    chord.Duration = 0;
    chord.SoundLength = 0;
    const int b = vb::CLng(cell.Duration);
    const int v = part - 1;
    if (b < 0 || b > 5000 || v < 0 || v > 20) continue;
    const ChangeMark& mark = ChangeMarkTable.Read(b);
    const int e = mark.Used == 1 ? b : mark.MarkInForce;
    if (e < 0 || e > 5000) continue;
    const ChangeMark& inForce = ChangeMarkTable.Read(e);
    Sz(kInstrumentBase + v) = static_cast<Single>(inForce.Instrument[static_cast<size_t>(v)]);
    Sz(kDrumFlagBase + v) = static_cast<Single>(inForce.DrumFlag[static_cast<size_t>(v)]);
    ChannelOfPart(std::min(v, 15));
    if (mark.Used == 1) chord.ChangeMark = true;
  }
  if (!taken) return;
  chord.Serial = NewChordSerial();
  s.QueuedChords = static_cast<int16_t>(q + 1);
}

void PlayPart() {
  const int parts = PartCount();
  const int p = StepPart;
  ClockLastPosition = PlayClock();
  const double now = ClockLastPosition;
  PlayPartState& s = Part(p);
  // 2. The part's chord is still sounding. (A time counts as come when the
  // clock has reached it.)
  if (SoundEnd(s) > now) return;
  // 3.
  SendNoteOffs(p, s.Slot(-1), SoundEnd(s));
  // 4. Parts that have finished end their last sound.
  bool allFinished = true;
  for (int j = 1; j <= parts; ++j) {
    if (!Finished(j)) {
      allFinished = false;
      continue;
    }
    if (SoundEnd(Part(j)) <= now) SendNoteOffs(j, Part(j).Slot(-1), SoundEnd(Part(j)));
  }
  // 5. The end of the music.
  if (allFinished) {
    bool ended = true;
    for (int j = 1; j <= parts; ++j)
      if (PartEnd(j) > now) ended = false;
    if (ended) {
      Sz(kPlayActive) = 0;
      SetupChannels(1);
      PlayEnded = 1;
      return;
    }
  }
  // 6.
  if (NextStart(s) > now || s.QueuedChords == 0) return;
  // 7. Chords start only while every part has one waiting or has finished.
  for (int j = 1; j <= parts; ++j)
    if (Part(j).QueuedChords == 0 && Part(j).Walk.Done != 1) return;
  // 8. The time base: the first chords start from now.
  if (Sz(kTimeBaseSet) == 0) {
    Sz(kTimeBaseSet) = 1;
    for (int j = 1; j <= parts; ++j) Part(j).ChordStartTime = now;
  }
  // 9. and 10.
  std::vector<int> starting;
  for (int j = 1; j <= parts; ++j)
    if (Part(j).QueuedChords != 0 && NextStart(Part(j)) <= now) starting.push_back(j);
  for (int j : starting) SendNoteOffs(j, Part(j).Slot(-1), std::min(SoundEnd(Part(j)), NextStart(Part(j))));
  for (int j : starting) StartChord(j);
}

void PlayScore(std::function<void()> whenLeft) {
  g_whenLeft = std::move(whenLeft);
  if (Sz(kPauseState) == 2) {
    SetupChannels(1);
    const double now = PlayClock();
    for (int p = 1; p <= PartCount(); ++p) Part(p).ChordStartTime += now - PlayPosition;
    if (Sz(kPlayMarkRestore) == 1) {
      Sz(kPlayMarkRestore) = 0;
      if (Sz(kPlayMarkCount) != 1) Sz(kPlayMarkSlot) = std::fabs(Sz(kPlayMarkSlot) - 1);
      RestorePlayMark();
    }
    Sz(kPauseState) = 0;
  } else {
    ResetPlayer();
    Sz(kTimeBaseSet) = 0;
    ApplyInitialMidiSettings(0);
  }
  g_scheduled.clear();
  g_running = true;
  if (ManualCycles())
    PlayerCycle();
  else
    ArmCycle(0);
}

void PlayerCycle() {
  if (!g_running) return;
  if (ManualCycles()) NoteSenderPump(static_cast<double>(MonotonicMs()));
  const int parts = PartCount();
  for (int steps = 0;;) {
    // 1. A bookmark decided at the last chord start.
    if (Sz(kPlayMarkRequest) == 1) {
      Sz(kPlayMarkRequest) = 0;
      SavePlayMark();
    }
    // 3.
    PlayPosition = PlayClock();
    // 4.
    if (Sz(kPauseState) == 1) {
      LeaveForPause();
      return;
    }
    // 5.
    bool walked = false;
    for (StepPart = 1; StepPart <= parts; ++StepPart) {
      PlayPart();
      if (PlayEnded == 1) {
        LeaveAtEnd();
        return;
      }
      PlayPartState& s = Part(StepPart);
      if (s.QueuedChords <= 3 && s.Walk.Done != 1) {
        WalkStep(StepPart, s.Walk);
        ScheduleChord(StepPart);
        walked = true;
        ++steps;
      }
    }
    if (parts == 0) {
      // A score without parts has nothing to play.
      Sz(kPlayActive) = 0;
      PlayEnded = 1;
      LeaveAtEnd();
      return;
    }
    if (!walked) break;
    if (steps >= kMostStepsPerCycle) {
      ArmCycle(0);
      return;
    }
  }
  // The waiting chords' messages go to the sender with their times.
  std::vector<TimedNote> ahead = Projection();
  if (ahead != g_scheduled) {
    g_scheduled = ahead;
    NoteSenderSchedule(std::move(ahead));
  }
  NoteSenderForgetBelow(LowestLiveId());
  if (ManualCycles()) NoteSenderPump(static_cast<double>(MonotonicMs()));
  ArmCycle(NextCycleWait());
}

bool PlayerRunning() { return g_running; }

int PlayerNextCycleMs() { return g_nextCycleMs; }

uint32_t NewChordSerial() { return ++g_serial; }

void WakePlayer() {
  if (!g_running) return;
  if (ManualCycles())
    PlayerCycle();
  else
    ArmCycle(0);
}
