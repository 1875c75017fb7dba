// Small scores for the compiler and the player: an empty grid in the state a
// new score has, settings that make the numbers easy to follow, a recording
// MIDI output and a fake millisecond clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../model/grid_test_state.h"
#include "model/bar_numbers.h"
#include "model/cell_routines.h"
#include "model/new_score.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "platform/midi_out.h"
#include "platform/monotonic_clock.h"
#include "playback/change_marks.h"
#include "playback/midi_output.h"
#include "playback/note_sender.h"
#include "playback/play_cursor.h"
#include "playback/player.h"
#include "playback/score_compiler.h"

class PlaybackTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetGridForTest();
    now_ = 1000;
    SetMonotonicMs([this] { return now_; });
    ClockSpeed = 0;
    ClockBaseTime = 0;
    ClockBasePosition = 0;
    ClockLastPosition = 0;
    PlaySpeed = 4;
    rec = UseRecordingMidiOut();
    rec->SetClock([this] { return static_cast<uint32_t>(now_); });
    OpenMidiOut();
    PlaybackCompiler.State = CompilerState{};
    ExportCompiler.State = CompilerState{};
    ClefOffset = 0;
    LineTonic = 0;
    FillRestsFlag = 0;
    PrintCompileFlag = 0;
    ChangeMarkTable.Fill(ChangeMark{});
    DrumMap.Clear();
    Sz(451) = 1;
    Sz(62) = 3;
    Sz(299) = 120;
    Sz(412) = 4;
    Sz(413) = 4;
    Sz(380) = 0;
    Sz(400) = 1;
    Sz(782) = 1.1f;
    Sz(783) = 1.5f;
    Sz(923) = 7;
    Sz(924) = 0.875f;
    Sz(925) = 3;
    Sz(926) = 0.375f;
    Sz(1105) = 15;
    for (int k = 0; k <= 20; ++k) {
      Sz(320 + k) = 100;
      Sz(940 + k) = 120;
      Sz(360 + k) = 0;
    }
    Sz(380) = 0;
    BuildInitialChangeMark();
    WindowHooks = WindowHookTable{};
    rec->messages.clear();
  }

  void TearDown() override {
    NoteSenderStop();
    rec->SetClock(nullptr);  // the output outlives this fixture
    SetMonotonicMs(nullptr);
  }

  // Changes the tempo and metre of the score's start.
  void Settings(int tempo, int beats = 4, int unit = 4) {
    Sz(299) = static_cast<Single>(tempo);
    Sz(412) = static_cast<Single>(beats);
    Sz(413) = static_cast<Single>(unit);
    BuildInitialChangeMark();
  }

  // Puts a cell and counts it in its column's row-46 cell.
  ScoreCell& Put(int column, int row, int line, int code) {
    ScoreCell& cell = Cells(column, row, line);
    if (cell.符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
    cell.符号类别 = static_cast<int16_t>(code);
    return cell;
  }
  // A staff note (a rest with rest = true) of a note-value code.
  ScoreCell& Note(int column, int row, int line, int value = 12, int voice = 0, bool rest = false) {
    ScoreCell& cell = Put(column, row, line, 5);
    cell.增减时线 = static_cast<uint8_t>(value);
    cell.共旋律号 = static_cast<uint8_t>(voice);
    cell.音符头 = rest ? 2 : 0;
    return cell;
  }
  // A numbered digit of a degree bit (1 do .. 64 ti, 128 rest) in row 23.
  ScoreCell& Digit(int column, int line, int degree, int value = 12, int row = 23) {
    ScoreCell& cell = Put(column, row, line, 1);
    cell.音符头 = static_cast<uint8_t>(degree);
    cell.增减时线 = static_cast<uint8_t>(value);
    return cell;
  }
  // A bar line (or repeat kind) in row 45 with its bar number.
  ScoreCell& Bar(int column, int line, int kind = 4, int number = 0) {
    ScoreCell& cell = Put(column, 45, line, kind);
    cell.Duration = static_cast<float>(number);
    return cell;
  }
  // The line-start cell: clef and key.
  void LineStart(int line, int clef, int key) {
    ScoreCell& cell = Put(FirstColumn, 5, line, 19);
    cell.音符头 = static_cast<uint8_t>(clef);
    cell.升降记号 = static_cast<int16_t>(key);
  }

  // The player: moves the fake clock on a millisecond at a time, running a
  // cycle at each, until the run leaves or the time is up.
  void RunFor(int64_t ms) {
    const int64_t end = now_ + ms;
    while (now_ < end && PlayerRunning()) {
      ++now_;
      PlayerCycle();
    }
  }
  void RunToEnd(int64_t limit = 600000) { RunFor(limit); }

  // Starts a fresh play run as the play command does: the bars numbered by
  // the page pass, the score compiled.
  void Play() {
    Sz(1137) = 0;
    NumberBars();
    CompileScore();
    Sz(kPauseState) = 0;
    Sz(kPlayActive) = 1;
    Sz(kPlayState) = 2;
    PlayScore();
  }

  // Note-ons sent with a velocity above 0: (time, key).
  std::vector<std::pair<int64_t, int>> Sounded() const {
    std::vector<std::pair<int64_t, int>> out;
    for (const auto& e : rec->messages)
      if ((e.message & 0xF0) == 0x90 && (e.message >> 16) != 0)
        out.push_back({static_cast<int64_t>(e.timeMs), static_cast<int>((e.message >> 8) & 0x7F)});
    return out;
  }
  // Keys in the order they sounded.
  std::vector<int> SoundedKeys() const {
    std::vector<int> keys;
    for (const auto& s : Sounded()) keys.push_back(s.second);
    return keys;
  }
  // Every note message (status 0x9n) with its time.
  std::vector<RecordingMidiOut::Entry> NoteMessages() const {
    std::vector<RecordingMidiOut::Entry> out;
    for (const auto& e : rec->messages)
      if ((e.message & 0xF0) == 0x90) out.push_back(e);
    return out;
  }

  std::shared_ptr<RecordingMidiOut> rec;
  int64_t now_ = 1000;
};

// Packs a note-on as the player sends it.
inline uint32_t NoteOn(int channel, int key, int velocity) {
  return static_cast<uint32_t>(0x90 + channel + 256 * key + 65536 * velocity);
}
