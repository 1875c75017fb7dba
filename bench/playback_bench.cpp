// The compile of a long four-part score, and the timing of a long real-time
// playback with the main window (offscreen) following the music: for every
// note-on, how far from its scheduled time it went out.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "app/editor_window.h"
#include "model/bar_numbers.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_command.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/cell_routines.h"
#include "model/new_score.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/file_type_registration.h"
#include "platform/message_box.h"
#include "platform/midi_out.h"
#include "platform/monotonic_clock.h"
#include "playback/midi_file_writer.h"
#include "playback/midi_output.h"
#include "playback/note_sender.h"
#include "playback/player.h"
#include "playback/score_compiler.h"
#include "unattended_benchmarks.h"

namespace {

void Put(int column, int row, int line, int code, int value = 24) {
  ScoreCell& cell = Cells(column, row, line);
  if (cell.符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
  cell.符号类别 = static_cast<int16_t>(code);
  cell.增减时线 = static_cast<uint8_t>(value);
}

// Four parts (three staves and a numbered line per system) over `lines`
// grid lines: bars of eight eighths (sixteenths when `value` says so), every
// staff column a two-note chord, numbered digits in the fourth part, bar
// lines every nine columns.
void FillScore(int lines, int value) {
  Sz(451) = 4;
  GrowScoreLines(static_cast<Single>(lines - 1));
  Sz(62) = static_cast<Single>(lines - 1);
  for (int line = 0; line < lines; ++line) {
    ScoreCell& start = Cells(FirstColumn, 5, line);
    if (start.符号类别 == 0) Cells(FirstColumn, 46, line).符号类别 += 1;
    start.符号类别 = 19;
    start.音符头 = line % 4 == 2 ? 2 : 0;
    start.升降记号 = 1;
    for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
      if ((c - FirstNoteColumn) % 9 == 8) {
        Put(c, 45, line, 4);
        continue;
      }
      if (line % 4 == 3) {
        Put(c, 23, line, 1, value);
        Cells(c, 23, line).音符头 = static_cast<uint8_t>(1 << (c % 7));
      } else {
        Put(c, 20 + c % 6, line, 5, value);
        Put(c, 27 + c % 4, line, 5, value);
      }
    }
  }
  BuildLineMap();
}

// A new score filled with 200 lines of four parts, its bars numbered, the
// output recording.
void FreshScoreOf200Lines() {
  UseRecordingMidiOut();
  OpenMidiOut();
  CreateScoreGrid();
  NewScore();
  FillScore(200, 24);
  Sz(1137) = 0;
  NumberBars();
}

void BM_CompileFourPartScoreOf200Lines(benchmark::State& state) {
  FreshScoreOf200Lines();
  int notes = 0;
  for (int line = 0; line < 200; ++line)
    for (int c = FirstColumn; c < ColumnsPerRow; ++c)
      for (int r = -3; r <= 44; ++r) notes += IsCompiledNoteCode(Cells(c, r, line).符号类别) ? 1 : 0;
  for (auto _ : state) CompileScore();
  state.counters["notes"] = notes;
}
BENCHMARK(BM_CompileFourPartScoreOf200Lines)->Unit(benchmark::kMillisecond);

// The MIDI export of the same score: header, export compile, the walk of
// every part and the file written.
void BM_ExportFourPartScoreOf200Lines(benchmark::State& state) {
  FreshScoreOf200Lines();
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/bench.mid";
  for (auto _ : state) MakeMidiFile(path);
  state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_ExportFourPartScoreOf200Lines)->Unit(benchmark::kMillisecond);

// The seconds between two readings of a clock.
double Seconds(const timespec& from, const timespec& to) {
  return static_cast<double>(to.tv_sec - from.tv_sec) + 1e-9 * static_cast<double>(to.tv_nsec - from.tv_nsec);
}

// A long playback on the real clock and timer, in the window that the start
// routine builds, the cursor lines following and the page scrolling with
// the music; the second part falls silent halfway (its last note sounds
// while the others play on). Counters: the note-ons measured and the 50th
// and 99th percentiles and the largest of |sent - scheduled| in
// milliseconds; the share of a core the process used while the music
// played (its own CPU clock against the wall clock), and that of the
// window's thread alone.
void BM_LongPlaybackTiming(benchmark::State& state) {
  for (auto _ : state) {
    StartEditor("");
    MainWindow* window = EditorWindow();
    if (!window) {
      state.SkipWithError("no main window");
      return;
    }
    QCoreApplication::processEvents();
    FillScore(48, 48);  // 12 systems of sixteenths
    for (int line = 25; line < 48; line += 4)
      for (const GridPlace& at : Cells.Occupied(line, line, FirstNoteColumn, ColumnsPerRow - 1, 0, 44)) {
        if (at.Cell.符号类别 == 0) continue;
        at.Cell.符号类别 = 0;
        Cells(at.Column, 46, line).符号类别 -= 1;
      }
    Sz(980) = 0;        // the cursor lines follow
    Sz(kPageSwitching) = 0;
    std::mutex mutex;
    std::vector<double> lateness;
    NoteSentProbe = [&](double due, double sent, uint32_t message) {
      if ((message & 0xF0) != 0x90 || (message >> 16) == 0) return;
      std::lock_guard<std::mutex> lock(mutex);
      lateness.push_back(std::fabs(sent - due));
    };
    PlaySpeed = 8;  // twice the written tempo
    ToolbarCommand("a3", 0);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&loop] {
      if (!PlayerRunning()) loop.quit();
    });
    poll.start(50);
    timespec process[2], thread[2], wall[2];
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process[0]);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread[0]);
    clock_gettime(CLOCK_MONOTONIC, &wall[0]);
    loop.exec();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process[1]);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread[1]);
    clock_gettime(CLOCK_MONOTONIC, &wall[1]);
    const double played = Seconds(wall[0], wall[1]);
    state.counters["cpu_share"] = Seconds(process[0], process[1]) / played;
    state.counters["window_thread_cpu_share"] = Seconds(thread[0], thread[1]) / played;
    NoteSentProbe = nullptr;
    CloseEditor();
    std::sort(lateness.begin(), lateness.end());
    auto at = [&lateness](double q) {
      return lateness.empty() ? 0.0 : lateness[static_cast<size_t>(q * static_cast<double>(lateness.size() - 1))];
    };
    state.counters["note_ons"] = static_cast<double>(lateness.size());
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = lateness.empty() ? 0.0 : lateness.back();
  }
}
BENCHMARK(BM_LongPlaybackTiming)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Each benchmark starts the window it needs.
  UnattendedRun run;
  run.startEditor = false;
  return RunBenchmarksUnattended(argc, argv, run);
}
