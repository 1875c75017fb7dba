// Saving and loading a full-length score: 1981 lines, four voices per system,
// every line filled with notes, bar lines and a lyric line.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/message_box.h"

namespace {

class SilentPrompter : public Prompter {
 public:
  int Show(const std::string&, int, const std::string&) override { return kNo; }
  bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
};

constexpr int kLastLine = 1981;

void BuildLongScore() {
  NewScore();
  ScoreTitle = "长曲";
  Sz(451) = 4;
  Sz(62) = kLastLine;
  Cells.ResizeLines(kLastLine + 17);
  for (int l = 0; l <= kLastLine; ++l) {
    ScoreCell& start = Cells(FirstColumn, 5, l);
    start.符号类别 = 19;
    start.音符头 = 2;
    Cells(FirstColumn, 46, l).符号类别 = 1;
    for (int c = FirstNoteColumn; c <= ColumnsPerRow - 1; ++c) {
      if ((c - FirstNoteColumn) % 18 == 17) {
        Cells(c, 45, l).符号类别 = 4;
      } else {
        ScoreCell& n = Cells(c, 17 + (c * 3 + l) % 12, l);
        n.符号类别 = 5;
        n.音符头 = 1;
        n.增减时线 = 24;
        n.共组合标 = static_cast<uint8_t>(1 + c % 3);
        n.共旋律号 = static_cast<uint8_t>(l % 4);
      }
      Cells(c, 46, l).符号类别 = 1;
    }
    LineTexts(l) = "一 二 三 四 五 六 七";
  }
}

std::unique_ptr<QTemporaryDir> g_dir;

std::string BenchPath() { return QDir(g_dir->path()).filePath("long.mus").toStdString(); }

void BM_SaveScoreFile(benchmark::State& state) {
  BuildLongScore();
  for (auto _ : state) benchmark::DoNotOptimize(SaveScoreFile(BenchPath()));
  state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(BenchPath())).size());
}
BENCHMARK(BM_SaveScoreFile)->Unit(benchmark::kMillisecond);

void BM_LoadScoreFile(benchmark::State& state) {
  BuildLongScore();
  SaveScoreFile(BenchPath());
  for (auto _ : state) {
    state.PauseTiming();
    NewScore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(LoadScoreFile(BenchPath()));
  }
}
BENCHMARK(BM_LoadScoreFile)->Unit(benchmark::kMillisecond);

// The reader alone: the grid already has the score's size, so the resize that
// follows a new score (most of the time above) costs nothing here.
void BM_LoadScoreFileGridReady(benchmark::State& state) {
  BuildLongScore();
  SaveScoreFile(BenchPath());
  for (auto _ : state) benchmark::DoNotOptimize(LoadScoreFile(BenchPath()));
}
BENCHMARK(BM_LoadScoreFileGridReady)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InstallPrompter(std::make_shared<SilentPrompter>());
  g_dir = std::make_unique<QTemporaryDir>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dir.reset();
  return 0;
}
