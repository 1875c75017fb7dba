// One column inserted in all voices at the first system of a full-length
// score (1981 lines, four voices per system, every column of every line
// holding a note or a bar line): the shift flows through every later system.
// The insert runs in an undo step of its own, as a click of the insert tool
// makes it; the step is taken back between runs. Counters: the undo records
// of the step, and what the first insert added to the program's memory
// before its undo: resident (MB, as the system counts the pages in use) and
// the heap in use (MB, as the allocator counts it).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "editing/block_editor.h"
#include "model/option_settings.h"
#include "model/undo_rings.h"
#include "model/cell_routines.h"
#include "app/init_defaults.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"

namespace {

constexpr int kLastLine = 1981;

void BuildFullScore() {
  InitDefaults();
  NewScore();
  Sz(451) = 4;
  GrowScoreLines(kLastLine);
  for (int l = 0; l <= kLastLine; ++l) {
    ScoreCell& start = Cells(FirstColumn, 5, l);
    start.符号类别 = 19;
    start.音符头 = 2;
    Cells(FirstColumn, 46, l).符号类别 = 1;
    // The last system keeps its last column free: the insert needs it.
    const int last = l >= kLastLine - 1 ? ColumnsPerRow - 2 : ColumnsPerRow - 1;
    for (int c = FirstNoteColumn; c <= last; ++c) {
      if ((c - FirstColumn) % 14 == 12) {
        Cells(c, 45, l).符号类别 = 4;
      } else {
        ScoreCell& n = Cells(c, 17 + (c * 3 + l) % 12, l);
        n.符号类别 = 5;
        n.增减时线 = 24;
        n.共组合标 = static_cast<uint8_t>(1 + c % 3);
        n.共旋律号 = static_cast<uint8_t>(l % 4);
        if (c % 9 == 0) n.文本串 = "~圆滑头~0001~U~+5.95~0.38~+0.33~0.38";
      }
      Cells(c, 46, l).符号类别 = 1;
    }
  }
}

// Resident memory of the program, bytes.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Bytes handed out by the allocator, the large blocks it maps on their own
// included.
double HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

void BM_InsertColumnInAllVoices(benchmark::State& state) {
  BuildFullScore();
  double records = 0;
  bool first = true;
  for (auto _ : state) {
    const double residentBefore = ResidentBytes(), heapBefore = HeapBytes();
    Sz(kBlockStartColumn) = static_cast<Single>(FirstNoteColumn);
    Sz(kActColumn) = static_cast<Single>(FirstNoteColumn);
    Sz(kActRow) = 23;
    Sz(kActLine) = 0;
    Sz(kInsertDeleteAmount) = 1;
    Sz(kCopyCount) = Sz(451);
    BeginUndoStep();
    const bool done = BlockEditor->Yidongn();
    state.PauseTiming();
    if (!done) state.SkipWithError("the insert was refused");
    records = UndoRing[static_cast<size_t>(Sz(kUndoIndex))]->count;
    if (first) {
      state.counters["resident_MB"] = (ResidentBytes() - residentBefore) / 1048576.0;
      state.counters["heap_MB"] = (HeapBytes() - heapBefore) / 1048576.0;
      first = false;
    }
    UndoStep();
    state.ResumeTiming();
  }
  state.counters["undo_records"] = records;
  state.counters["last_line"] = Sz(62);
}
BENCHMARK(BM_InsertColumnInAllVoices)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
