// The import of a Standard MIDI File of about a thousand notes in five
// tracks (tests/fixtures/midi/bench_five_tracks.mid), then a redraw of the
// page at every page position of the imported score, as paging through it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engraving/redraw_score.h"
#include "platform/surfaces.h"
#include "mainwindow/control_state.h"
#include "model/message_texts.h"
#include "midiin/midi_file_reader.h"
#include "midiin/midi_import_form.h"
#include "model/glyph_atlas.h"
#include "app/init_defaults.h"
#include "app/startup.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/message_box.h"

namespace {

class NoBoxes : public Prompter {
 public:
  int Show(const std::string&, int, const std::string&) override { return kOk; }
  bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
};

std::string FileBytes(const std::string& name = "bench_five_tracks.mid") {
  const std::string path = std::string(TONVALE_FIXTURES) + "/midi/" + name;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  InstallPrompter(std::make_shared<NoBoxes>());
  InstallMidiImportFormHost(ShowMidiImportFormAtDefaults);
  SetMessageTexts();
  SetLayoutConstants();
  InitDefaults();
  NewScore();
  Zoom = 1.0f;
  MainPicture.Resize(1100, 740);
  MainSurface = &MainPicture;
  BuildGlyphAtlas(0);
}

// The import and every page of its result; the counters say how many notes
// were written and how many pages drawn.
void BM_ImportAndPageThrough(benchmark::State& state) {
  SetUp();
  const std::string file = FileBytes();
  int pages = 0;
  for (auto _ : state) {
    if (!ReadMidiData(file)) state.SkipWithError("the file gave no score");
    BuildLineMap();
    ComputeLineHeights();
    pages = 0;
    // Every page down to the last, whose top may be the last scroll position.
    for (int first = 0; first <= Controls.ScrollMax; first += std::max(1, VisibleLineCount())) {
      Controls.ScrollValue = first;
      RedrawScore(0, 0, 0, 0);
      ++pages;
    }
    Controls.ScrollValue = 0;
  }
  int notes = 0;
  const ScoreGrid& grid = Cells;
  for (int l = 0; l <= Cells.LineHi(); ++l)
    for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c)
      for (int r = -3; r <= 44; ++r) notes += grid(c, r, l).符号类别 == 5 && grid(c, r, l).音符头 == 1;
  state.counters["notes"] = notes;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ImportAndPageThrough)->Unit(benchmark::kMillisecond);

void BM_ImportOnly(benchmark::State& state) {
  SetUp();
  const std::string file = FileBytes();
  for (auto _ : state) ReadMidiData(file);
}
BENCHMARK(BM_ImportOnly)->Unit(benchmark::kMillisecond);

// The import of the corpus's long file, seven parts of 18,757 notes; the
// counters say how many note heads were written and how many systems they
// fill.
void BM_ImportLongFile(benchmark::State& state, const char* name) {
  SetUp();
  const std::string file = FileBytes(name);
  for (auto _ : state)
    if (!ReadMidiData(file)) state.SkipWithError("the file gave no score");
  int notes = 0, last = 0;
  const ScoreGrid& grid = Cells;
  for (int l = 0; l <= Cells.LineHi(); ++l)
    for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c)
      for (int r = -3; r <= 44; ++r)
        if (grid(c, r, l).符号类别 == 5 && grid(c, r, l).音符头 == 1) {
          ++notes;
          last = l;
        }
  state.counters["notes"] = notes;
  state.counters["systems"] = last / std::max(1, static_cast<int>(Sz(kVoices))) + 1;
}
BENCHMARK_CAPTURE(BM_ImportLongFile, sequencer, "corpus/sequencer/seven_parts_d_flat.mid")
    ->Unit(benchmark::kMillisecond);

}  // namespace
